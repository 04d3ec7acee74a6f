#include "platform/browser.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using whole_path = std::array<char, std::size_t{2} * PATH_MAX>;

// The path from the root: xdg-open takes a relative "-x.html" for an
// option and "a:b.html" for a URL. Returns 0 or errno.
int from_the_root(const char* path, whole_path& whole)
{
    const std::size_t size = std::strlen(path);
    if (path[0] == '/') {
        if (size >= whole.size())
            return ENAMETOOLONG;
        std::memcpy(whole.data(), path, size + 1);
        return 0;
    }
    if (getcwd(whole.data(), PATH_MAX) == nullptr)
        return errno;
    const std::size_t folder = std::strlen(whole.data());
    if (folder + 1 + size >= whole.size())
        return ENAMETOOLONG;
    whole[folder] = '/';
    std::memcpy(whole.data() + folder + 1, path, size + 1);
    return 0;
}

}  // namespace

int open_in_browser(const char* path)
{
    whole_path whole{};
    if (const int error = from_the_root(path, whole))
        return error;
    std::array<char, 9> opener = {"xdg-open"};
    std::array<char*, 3> argv = {opener.data(), whole.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the opener up in PATH, as a shell would, and
    // hands the path over as it is, no shell reading it.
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
