// The learner-facing texts in the encoding chosen for this run. Each is
// held once, in both encodings (see encoded_text.h).
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/console.h"

// NUL-terminated, as every text is held (see encoded_text.h).
struct drill_texts {
    const char* enter_result;     // after the question
    const char* correct;          // any attempt
    const char* wrong_try_again;  // after a first or second miss
    const char* wrong_answer_is;  // after the third miss, then the result
};

drill_texts texts_for(text_encoding encoding);

// Writes value in decimal at `at`, as "%d" would, and returns the end;
// adds no NUL. Needs room for 11 characters.
char* put_decimal(char* at, int value);

// Writes text and one line feed, as puts does but to any stream.
void write_line(std::FILE* out, const char* text);

// The same for one of the texts above, the way the console takes them.
void write_text_line(const console_output& output, std::FILE* out,
                     std::string_view text);
