// What both shims of the record's locks need: which fcntl commands take or
// give up a lock, and fcntl defined by each of the C library's names for
// it (on 64-bit offsets, and with a 64-bit time_t on a 32-bit target), each
// handing its call to through(name, fd, command, argument).
#pragma once

#include <cstdarg>

#include <fcntl.h>

inline bool is_lock(int command)
{
    return command == F_SETLK || command == F_SETLKW
#if defined(F_SETLK64) && F_SETLK64 != F_SETLK
           // A 32-bit program's, with 64-bit offsets.
           || command == F_SETLK64 || command == F_SETLKW64
#endif
#ifdef F_OFD_SETLK
           || command == F_OFD_SETLK || command == F_OFD_SETLKW
#endif
        ;
}

// Every command's argument is an int or a pointer, which a pointer carries.
#define DRILL_FCNTL_NAMED(name, through)                               \
    extern "C" int name(int fd, int command, ...);                     \
    extern "C" int name(int fd, int command, ...)                      \
    {                                                                  \
        va_list arguments;                                             \
        va_start(arguments, command);                                  \
        void* argument = va_arg(arguments, void*);                     \
        va_end(arguments);                                             \
        return through(#name, fd, command, argument);                  \
    }

#define DRILL_EVERY_FCNTL(through)                                     \
    DRILL_FCNTL_NAMED(fcntl, through)                                  \
    DRILL_FCNTL_NAMED(fcntl64, through)                                \
    DRILL_FCNTL_NAMED(__fcntl_time64, through)
