// Preloaded into a program under test to stand for a file system that
// keeps no locks, as some network mounts are: every fcntl lock fails with
// ENOLCK, every other fcntl call goes through.
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

using fcntl_function = int (*)(int, int, ...);

bool is_lock(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK
#if defined(F_SETLK64) && F_SETLK64 != F_SETLK
           // A 32-bit program's, with 64-bit offsets.
           || command == F_SETLK64 || command == F_SETLKW64
#endif
#ifdef F_OFD_SETLK
           || command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK
#endif
        ;
}

// Every command's argument is an int or a pointer, which a pointer carries.
int fcntl_through(const char* name, int fd, int command, void* argument)
{
    if (is_lock(command)) {
        errno = ENOLCK;
        return -1;
    }
    const auto real = reinterpret_cast<fcntl_function>(dlsym(RTLD_NEXT, name));
    return real(fd, command, argument);
}

}  // namespace

// fcntl by each of the C library's names for it: on 64-bit offsets, and
// with a 64-bit time_t on a 32-bit target.
#define DRILL_NO_LOCKS(name)                                         \
    extern "C" int name(int fd, int command, ...);                   \
    extern "C" int name(int fd, int command, ...)                    \
    {                                                                \
        va_list arguments;                                           \
        va_start(arguments, command);                                \
        void* argument = va_arg(arguments, void*);                   \
        va_end(arguments);                                           \
        return fcntl_through(#name, fd, command, argument);          \
    }

DRILL_NO_LOCKS(fcntl)
DRILL_NO_LOCKS(fcntl64)
DRILL_NO_LOCKS(__fcntl_time64)
