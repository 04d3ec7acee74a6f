// The command line as the program reads it: on POSIX argv as the system
// gave it, in the console's encoding; on Windows the wide command line,
// made UTF-8, so that a Chinese name or folder arrives whole whatever the
// console's code page.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console.h"

// Converts text from the GB code the console speaks (GBK, or the locale's
// GB18030 or GB2312) to UTF-8, at most size bytes of it into out. Returns
// the bytes written, or -1 if text is not valid there or does not fit.
long long gbk_to_utf8(std::string_view text, char* out, std::size_t size);

// Converts UTF-8 text to GBK, at most size bytes of it into out, a
// character GBK does not have as '?' (every character past ASCII, where
// the C library has no converter). Returns the bytes written, or -1 if
// text is not UTF-8.
long long utf8_to_gbk(std::string_view text, char* out, std::size_t size);

#ifdef _WIN32

// Replaces argc and argv with the wide command line's arguments in UTF-8
// (argv[0] stays as it was); leaves them as they are if that fails.
void use_wide_arguments(int& argc, char**& argv);

// The encoding the arguments are in.
inline text_encoding arguments_encoding(text_encoding /*console*/)
{
    return text_encoding::utf8;
}

#else

inline void use_wide_arguments(int& /*argc*/, char**& /*argv*/) {}

// Where the console speaks neither UTF-8 nor a GB code, the drill speaks
// GBK, and so takes a name typed there for GBK.
inline text_encoding arguments_encoding(text_encoding console)
{
    return console == text_encoding::utf8 ? text_encoding::utf8
                                          : text_encoding::gbk;
}

#endif
