// What the programs say, from the templates of help_texts.h: written the
// way the console takes texts, in the user's language.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/console.h"

// What a template's %p, %o, %v, %n, %s and %l stand for.
struct template_values {
    std::string_view program;
    std::string_view option;
    std::string_view value;
    std::string_view number;
    std::string_view reason;  // the system's
    std::string_view line{};  // a line of a file, by its number
};

// The template's own text and the reason (in the texts' encoding) go out
// the way the console takes texts, the other values the way it takes the
// values the user gave.
void write_template(const console_output& output, std::FILE* out,
                    std::string_view text, const template_values& values);

enum class stream_failure { reading_input, writing_output };

// Says on err that the program could not read its input or write its
// output, and why: error is errno as the failing call left it. Chinese
// where the user's language is, the system's reason too where the
// console's encoding can carry it.
void say_stream_failure(const char* program, const console_output& output,
                        std::FILE* err, stream_failure failure, int error);

// Flushes out and tells whether everything written to it arrived; if not,
// says so on err, with the reason the failing write or flush left.
bool output_delivered(const char* program, const console_output& output,
                      std::FILE* out, std::FILE* err);
