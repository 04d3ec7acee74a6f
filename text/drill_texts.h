// The learner-facing texts of the drill, in the encoding chosen for this
// run. Each is held once, in both encodings (see encoded_text.h).
#pragma once

#include <string_view>

#include "platform/console.h"

// NUL-terminated, as every text is held (see encoded_text.h); as views, so
// that their lengths are known when the program is built, not counted at
// every question.
struct drill_texts {
    std::string_view enter_result;     // after the question
    std::string_view correct;          // any attempt
    std::string_view wrong_try_again;  // after a first or second miss
    std::string_view wrong_answer_is;  // after the third miss, then the result
};

const drill_texts& texts_for(text_encoding encoding);
