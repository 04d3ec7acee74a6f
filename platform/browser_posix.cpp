#include "platform/browser.h"

#include <array>
#include <cerrno>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int open_in_browser(const char* path)
{
    std::array<char, 9> opener = {"xdg-open"};
    std::array<char*, 3> argv = {opener.data(), const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the opener up in PATH, as a shell would, and
    // hands path over as it is.
    if (const int error = posix_spawnp(&pid, opener.data(), nullptr, nullptr, argv.data(), environ);
        error != 0)
        return error;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : PAGE_NOT_OPENED;
}
