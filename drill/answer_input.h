// Reading one answer the way scanf("%d") would, without its undefined
// behaviour on overflow and without sticking on text that is not a number.
#pragma once

#include <cstdio>
#include <optional>

// Skips white space (line ends included), then takes an optional sign and
// decimal digits, leaving whatever follows for the next read. Returns
// nothing, having used the input up, when
//  - the input is at its end (or fails);
//  - the next token is not a number: it is discarded up to the next white
//    space, so that the next read waits for fresh input;
//  - the number does not fit in an int (it must never wrap round to match).
std::optional<int> read_answer(std::FILE* in);
