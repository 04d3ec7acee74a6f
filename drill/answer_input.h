// Reading one answer as a learner types it, in ASCII or through a Chinese
// input method, without scanf's undefined behaviour on overflow and without
// sticking on text that is not a number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "platform/console.h"

// The form the answers come in. A byte order mark at the start of the input
// names it (as Notepad and PowerShell write one); without a mark the
// answers are in the encoding the texts are written in.
enum class input_form { gbk, utf8, utf16le, utf16be };

// The learner's input, and what reading it has found so far: a run reads
// all its answers through one of these, made from the file alone
// ({file}). The start of the input is looked at by the first read, not
// before, so that the first question is shown before anything waits.
struct answer_stream {
    std::FILE* file;
    std::optional<input_form> form{};
    // What was read from the file and given back, the next one last: the
    // start of the input when it only began like a mark, or the byte that
    // cut a character short. stdio promises only one byte of ungetc.
    std::array<int, 3> held{};
    std::size_t held_count = 0;
    // Whether the file has given EOF, and whether that was a read error:
    // it gives nothing more after it (stdio's indicators stay set), so the
    // drill asks these rather than the stream at every attempt.
    bool ended = false;
    bool failed = false;
};

// An answer is one token: a run of characters up to white space (line ends
// and the ideographic space included). Skips the white space before it and
// takes the whole token, so each token is exactly one attempt:
//  - a token that starts with a number (an optional sign, then digits)
//    answers with that number, whatever is glued on behind it;
//  - any other token answers nothing;
//  - a number that does not fit in an int answers nothing (it must never
//    wrap round to match).
// Fullwidth digits and signs count as digits and signs, in the form the
// input is in. Returns nothing at once at the end of the input or after a
// read error; in UTF-16 an odd byte at the end is the end.
std::optional<int> read_answer(answer_stream& in, text_encoding encoding);

// One attempt as read: whether a token was read at all (not at the end of
// the input, nor after a read error), and the number it answers with.
struct attempt {
    bool read;
    std::optional<int> number;
};

// read_answer, telling a token that is no number from no token.
attempt read_attempt(answer_stream& in, text_encoding encoding);
