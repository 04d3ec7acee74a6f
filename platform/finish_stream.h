// Shared by both sides' record_file: the end of a stream written whole.
#pragma once

#include <cerrno>
#include <cstdio>

// Flushes out, has the system put its data on the disk (sync on its
// descriptor: fsync, or _commit), and closes it, closed whatever fails.
// Returns 0 or the first errno.
inline int finish_stream(std::FILE* out, int (*descriptor)(std::FILE*), int (*sync)(int))
{
    int error = 0;
    if (std::fflush(out) != 0)
        error = errno;
    else if (std::ferror(out) != 0)
        error = EIO;
    if (error == 0 && sync(descriptor(out)) != 0)
        error = errno;
    if (std::fclose(out) != 0 && error == 0)
        error = errno;
    return error;
}
