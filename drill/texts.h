// The learner-facing texts in the encoding chosen for this run.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/console.h"

struct drill_texts {
    std::string_view enter_result;     // after the question
    std::string_view correct;          // any attempt
    std::string_view wrong_try_again;  // after a first or second miss
    std::string_view wrong_answer_is;  // after the third miss, then the result
};

const drill_texts& texts_for(text_encoding encoding);

// Writes text and one line feed, as puts does but to any stream.
void write_line(std::FILE* out, std::string_view text);

// The same for one of the texts above, the way the console takes them.
void write_text_line(const console_output& output, std::FILE* out,
                     std::string_view text);
