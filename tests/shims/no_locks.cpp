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
#ifdef F_OFD_SETLK
           || command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK
#endif
        ;
}

}  // namespace

// Every command's argument is an int or a pointer, which a long carries.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (is_lock(command)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto real = reinterpret_cast<fcntl_function>(dlsym(RTLD_NEXT, "fcntl"));
    return real(fd, command, argument);
}

// glibc's own name for it on 64-bit offsets.
extern "C" int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (is_lock(command)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto real = reinterpret_cast<fcntl_function>(dlsym(RTLD_NEXT, "fcntl64"));
    return real(fd, command, argument);
}
