// Whole numbers as decimal text, for the record's rows, its messages and
// the report: values a record may hold need the whole of long long.
#pragma once

#include <array>
#include <string_view>

using number_text = std::array<char, 24>;

// value's digits, '-' before them if it is negative, at the end of text.
inline std::string_view decimal(number_text& text, long long value)
{
    std::size_t n = text.size();
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value)
                 : static_cast<unsigned long long>(value);
    do {
        text[--n] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        text[--n] = '-';
    return {text.data() + n, text.size() - n};
}
