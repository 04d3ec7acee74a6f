// Character input and output on a stream without taking its lock on every
// call: the program has one thread, and reads its answers a character at
// a time.
#pragma once

#include <cstdio>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

inline int stream_getc(std::FILE* in) { return _getc_nolock(in); }
inline int stream_putc(int c, std::FILE* out) { return _putc_nolock(c, out); }
inline bool stream_failed(std::FILE* s) { return std::ferror(s) != 0; }
inline int stream_flush(std::FILE* out) { return std::fflush(out); }

// A file or pipe as the bytes that were sent. Read as text, the runtime
// would end it at a byte 1A, which in UTF-16 is half of many a character
// (the fullwidth colon FF1A, 业 4E1A); its other change, CR LF to LF, the
// answers do not need. A console is left as it is: it sends no UTF-16, and
// there Ctrl-Z is how a user ends the input.
inline void stream_read_bytes(std::FILE* in)
{
    if (_isatty(_fileno(in)) == 0)
        _setmode(_fileno(in), _O_BINARY);
}

#else

#include <cerrno>

#include <poll.h>

// getc_unlocked and putc_unlocked are POSIX; the other calls are few (one
// a question), and POSIX has no unlocked forms of them.
inline bool stream_failed(std::FILE* s) { return std::ferror(s) != 0; }
inline int stream_flush(std::FILE* out) { return std::fflush(out); }

// A descriptor that another program left non-blocking fails with EAGAIN
// when nothing has been typed yet: wait for input rather than fail.
inline int stream_getc(std::FILE* in)
{
    for (;;) {
        const int c = getc_unlocked(in);
        if (c != EOF || !stream_failed(in) ||
            (errno != EAGAIN && errno != EWOULDBLOCK))
            return c;
        std::clearerr(in);
        pollfd ready{fileno(in), POLLIN, 0};
        poll(&ready, 1, -1);
    }
}
inline int stream_putc(int c, std::FILE* out) { return putc_unlocked(c, out); }

inline void stream_read_bytes(std::FILE* /*in*/) {}

#endif
