// A learner's name as the record keeps it: 1 to 40 characters in UTF-8,
// with no control character and no space at either end. A name given
// for a new drill or a report must be more: nothing a spreadsheet takes
// for a formula or a value, nothing invisible, no space but the ordinary
// one (given_name_fault).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/console.h"

inline constexpr std::size_t NAME_MAX_CHARACTERS = 40;
inline constexpr std::size_t NAME_MAX_BYTES = NAME_MAX_CHARACTERS * 4;

struct learner_name {
    std::array<char, NAME_MAX_BYTES + 1> utf8;  // NUL-terminated
    std::size_t size;

    [[nodiscard]] std::string_view text() const { return {utf8.data(), size}; }
};

// The name as the command line gave it, in encoding, made UTF-8; nothing
// if it is not a name, or not valid in encoding. The record's rows are
// read by this rule alone, so that names it once took still read.
std::optional<learner_name> learner_name_of(std::string_view given,
                                            text_encoding encoding);

// A name as a record a spreadsheet saved in GBK holds it, made UTF-8.
std::optional<learner_name> learner_name_of_gbk_record(std::string_view held);

enum class name_fault {
    none,
    // Begins with =, +, - or @: a spreadsheet that opens the record runs
    // it as a formula (=cmd|' /C calc'!A0).
    formula,
    // Holds a format character (zero-width space, byte order mark, bidi
    // controls, a soft hyphen), a line or paragraph separator, a character
    // a font draws as nothing (a variation selector, a Hangul filler, the
    // blank Braille pattern), or nothing that shows: two names that look
    // the same would be two learners.
    invisible,
    // Holds a space other than U+0020 (no-break, ideographic, em, thin):
    // it looks like the ordinary one, and "王　小红" would not be "王 小红".
    other_space,
    // What a spreadsheet opening the record takes for a number, a date, a
    // time, a percentage, an amount of money or TRUE/FALSE (007, (3),
    // 1/2, Jan 5, 1e5, 12:30, 50%, $5): saved, the row holds 7, -3 or a
    // date, the learner's history moves to that name, and "-3" could
    // never be given again.
    spreadsheet_value,
};

// What keeps a name, well formed, from being given for a drill or a
// report.
name_fault given_name_fault(const learner_name& name);
