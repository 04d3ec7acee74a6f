// Preloaded into a program under test to make one system call on the
// practice record fail with EIO, as a disk or a network mount may:
//   DRILL_FAIL_CALL   pread, read, write, fsync, close, or lock (an fcntl
//                     that takes or gives up a lock);
//   DRILL_FAIL_AT     which of those calls on the record fails, from 1;
//   DRILL_FAIL_PATH   the record's path, as the descriptors name it (or a
//                     folder's, for the fsync that flushes its entries);
//   DRILL_FAIL_ERROR  the errno it fails with, if not EIO (4 for EINTR);
//   DRILL_FAIL_REMOVE set: the failing call also removes the record's
//                     path, as a disk taken out at that moment would;
//   DRILL_FAIL_SIGNAL a signal's number: the write does not fail, but the
//                     program is sent that signal as the write begins, as
//                     a user who closes the window at that moment sends it.
// Calls on other files go straight through. A close that fails still
// closes, as close does on Linux, EINTR too.
//
// DRILL_FAIL_CALL=iconv_open stands for a C library with no converters
// (a minimal system without its gconv modules): every iconv_open fails
// with EINVAL, as it does there.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <iconv.h>
#include <sys/types.h>
#include <unistd.h>

#include "fcntl_locks.h"

namespace {

bool on_the_record(int fd)
{
    const char* path = std::getenv("DRILL_FAIL_PATH");
    if (path == nullptr)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 0)
        return false;
    target[n] = '\0';
    return std::strcmp(target, path) == 0;
}

// Whether this call of `name` on fd is the one to fail.
bool fails(const char* name, int fd)
{
    const char* call = std::getenv("DRILL_FAIL_CALL");
    if (call == nullptr || std::strcmp(call, name) != 0 || !on_the_record(fd))
        return false;
    static int calls = 0;
    const char* at = std::getenv("DRILL_FAIL_AT");
    return ++calls == (at != nullptr ? std::atoi(at) : 1);
}

int failure()
{
    const char* error = std::getenv("DRILL_FAIL_ERROR");
    return error != nullptr ? std::atoi(error) : EIO;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}


int fcntl_through(const char* name, int fd, int command, void* argument)
{
    using fcntl_function = int (*)(int, int, ...);
    if (is_lock(command) && fails("lock", fd)) {
        errno = failure();
        return -1;
    }
    return real<fcntl_function>(name)(fd, command, argument);
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* bytes, size_t size, off_t offset)
{
    if (fails("pread", fd)) {
        errno = failure();
        return -1;
    }
    return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, bytes, size, offset);
}

ssize_t pread64(int fd, void* bytes, size_t size, off64_t offset)
{
    if (fails("pread", fd)) {
        errno = failure();
        return -1;
    }
    return real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, bytes, size, offset);
}

ssize_t read(int fd, void* bytes, size_t size)
{
    if (fails("read", fd)) {
        errno = failure();
        return -1;
    }
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, bytes, size);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    if (fails("write", fd)) {
        if (const char* signal_number = std::getenv("DRILL_FAIL_SIGNAL"))
            return raise(std::atoi(signal_number)) == 0
                       ? real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, size)
                       : -1;
        errno = failure();
        return -1;
    }
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, size);
}

int fsync(int fd)
{
    if (fails("fsync", fd)) {
        errno = failure();
        return -1;
    }
    return real<int (*)(int)>("fsync")(fd);
}

int close(int fd)
{
    const bool fail = fails("close", fd);
    const int result = real<int (*)(int)>("close")(fd);
    if (fail && std::getenv("DRILL_FAIL_REMOVE") != nullptr)
        unlink(std::getenv("DRILL_FAIL_PATH"));
    if (fail) {
        errno = failure();
        return -1;
    }
    return result;
}

iconv_t iconv_open(const char* to, const char* from)
{
    const char* call = std::getenv("DRILL_FAIL_CALL");
    if (call != nullptr && std::strcmp(call, "iconv_open") == 0) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    }
    return real<iconv_t (*)(const char*, const char*)>("iconv_open")(to, from);
}

}  // extern "C"

DRILL_EVERY_FCNTL(fcntl_through)
