// Reading one answer as a learner types it, in ASCII or through a Chinese
// input method, without scanf's undefined behaviour on overflow and without
// sticking on text that is not a number.
#pragma once

#include <cstdio>
#include <optional>

#include "platform/console.h"

// An answer is one token: a run of characters up to white space (line ends
// and the ideographic space included). Skips the white space before it and
// takes the whole token, so each token is exactly one attempt:
//  - a token that starts with a number (an optional sign, then digits)
//    answers with that number, whatever is glued on behind it;
//  - any other token answers nothing;
//  - a number that does not fit in an int answers nothing (it must never
//    wrap round to match).
// Fullwidth digits and signs count as digits and signs, in the encoding
// the texts are written in. Returns nothing at once at the end of the
// input or after a read error.
std::optional<int> read_answer(std::FILE* in, text_encoding encoding);
