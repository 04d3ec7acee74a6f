// Preloaded into a program under test to stand for a file system that
// keeps no locks, as some network mounts are: every fcntl lock fails with
// ENOLCK, every other fcntl call goes through.
#include <cerrno>

#include <dlfcn.h>

#include "fcntl_locks.h"

namespace {

using fcntl_function = int (*)(int, int, ...);

// Asking after a lock fails too, as it does there.
bool asks_after_a_lock(int command)
{
#ifdef F_OFD_GETLK
    if (command == F_OFD_GETLK)
        return true;
#endif
    return command == F_GETLK;
}

int fcntl_through(const char* name, int fd, int command, void* argument)
{
    if (is_lock(command) || asks_after_a_lock(command)) {
        errno = ENOLCK;
        return -1;
    }
    const auto real = reinterpret_cast<fcntl_function>(dlsym(RTLD_NEXT, name));
    return real(fd, command, argument);
}

}  // namespace

DRILL_EVERY_FCNTL(fcntl_through)
