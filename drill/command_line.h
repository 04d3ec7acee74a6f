// The programs' command line, as console programs have it: --help,
// --version, and a usage error (status 2) for anything else.
#pragma once

#include <cstdio>

#include "platform/console.h"

enum class program_action { drill, help, version, usage_error };

enum class usage_complaint { none, unknown_option, operand };

struct command_line {
    program_action action;
    usage_complaint complaint;
    const char* argument;  // the one complained of
};

command_line parse_command_line(int argc, const char* const* argv);

// Carries out every action but the drill itself: the usage on out (help)
// or after a one-line complaint on err, or the version on out. Returns the
// exit status. The texts are Chinese where the user's language is, in the
// encoding of the drill's own texts.
int answer_command_line(const command_line& cmd, const char* program,
                        const console_output& output, std::FILE* out,
                        std::FILE* err);
