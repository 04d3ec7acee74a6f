// The command line as the platform gives it: on POSIX argv as the system
// gave it, in the console's encoding; on Windows the wide command line,
// made UTF-8, so that a Chinese name or folder arrives whole whatever the
// console's code page. Call use_wide_arguments first, before argv is read.
#pragma once

#include "platform/console.h"

#ifdef _WIN32

// Replaces argc and argv with the wide command line's arguments in UTF-8
// (argv[0] stays as it was); leaves them as they are if that fails.
void use_wide_arguments(int& argc, char**& argv);

// The encoding the arguments are in.
inline text_encoding arguments_encoding(text_encoding /*console*/)
{
    return text_encoding::utf8;
}

// Windows programs take /? for a request for help.
inline constexpr bool SLASH_QUESTION_IS_HELP = true;

#else

inline void use_wide_arguments(int& /*argc*/, char**& /*argv*/) {}

// Where the console speaks neither UTF-8 nor a GB code, the drill speaks
// GBK, and so takes a name typed there for GBK.
inline text_encoding arguments_encoding(text_encoding console)
{
    return console == text_encoding::utf8 ? text_encoding::utf8
                                          : text_encoding::gbk;
}

// On POSIX /? is a path like any other.
inline constexpr bool SLASH_QUESTION_IS_HELP = false;

#endif
