// The learner-facing texts of the drill, in the encoding chosen for this
// run. Each is held once, in both encodings (see encoded_text.h).
#pragma once

#include "platform/console.h"

// NUL-terminated, as every text is held (see encoded_text.h).
struct drill_texts {
    const char* enter_result;     // after the question
    const char* correct;          // any attempt
    const char* wrong_try_again;  // after a first or second miss
    const char* wrong_answer_is;  // after the third miss, then the result
};

drill_texts texts_for(text_encoding encoding);
