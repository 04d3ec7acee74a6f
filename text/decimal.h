// Whole numbers as decimal text: the one formatter for the questions, the
// record's rows, the messages and the report. Written by hand, since
// printf would be most of the cost of a whole drill.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Room for any long long, its sign included.
using number_text = std::array<char, 24>;

// The digits of magnitude at `at`, and the end: counted first, then
// written in place from the last. The questions' numbers take the
// narrower form, which is the cheaper.
template <typename Unsigned>
constexpr char* put_digits(char* at, Unsigned magnitude)
{
    std::size_t count = 1;
    for (Unsigned rest = magnitude / 10; rest != 0; rest /= 10)
        ++count;
    char* const end = at + count;
    for (char* digit = end; digit != at; magnitude /= 10)
        *--digit = static_cast<char>('0' + magnitude % 10);
    return end;
}

// Writes value in decimal at `at`, as "%lld" would, and returns the end;
// adds no NUL. Needs room for 20 characters.
constexpr char* put_decimal(char* at, long long value)
{
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                  : static_cast<unsigned long long>(value);
    if (value < 0)
        *at++ = '-';
    if (magnitude <= 0xffffffffULL)
        return put_digits(at, static_cast<unsigned>(magnitude));
    return put_digits(at, magnitude);
}

// value in decimal, held in text.
constexpr std::string_view decimal(number_text& text, long long value)
{
    const char* const end = put_decimal(text.data(), value);
    return {text.data(), static_cast<std::size_t>(end - text.data())};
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
