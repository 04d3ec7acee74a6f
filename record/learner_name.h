// A learner's name as the record keeps it: 1 to 40 characters in UTF-8,
// with no control character and no space at either end.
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
// if it is not a name, or not valid in encoding.
std::optional<learner_name> learner_name_of(std::string_view given,
                                            text_encoding encoding);
