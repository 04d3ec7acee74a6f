// Whole numbers as decimal text: the one formatter for the questions, the
// record's rows, the messages and the report. Written by hand, since
// printf would be most of the cost of a whole drill.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

// Room for any long long, its sign included.
using number_text = std::array<char, 24>;

// value's digits, '-' before them if it is negative, at the end of text.
constexpr std::string_view decimal(number_text& text, long long value)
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

// Writes value in decimal at `at`, as "%lld" would, and returns the end;
// adds no NUL. Needs room for 20 characters.
inline char* put_decimal(char* at, long long value)
{
    number_text text{};
    const std::string_view digits = decimal(text, value);
    std::memcpy(at, digits.data(), digits.size());
    return at + digits.size();
}

// Room for tenths of any long long: its digits and the point.
using tenths_text = std::array<char, 26>;

// Tenths of a second, not negative, as seconds to a tenth: 34 is 3.4.
inline std::string_view tenths_decimal(tenths_text& text, long long tenths)
{
    char* at = put_decimal(text.data(), tenths / 10);
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
    return {text.data(), static_cast<std::size_t>(at - text.data())};
}
