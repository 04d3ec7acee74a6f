// UTF-8 as the texts (at compile time), the answers and the closing key
// take it: how many bytes a character's first byte announces, and the
// character a whole one stands for.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// 0 for a byte that cannot begin a character: a continuation byte, or the
// lead of a form that would be overlong (C0, C1) or past U+10FFFF.
constexpr std::size_t utf8_length(unsigned lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

constexpr bool is_utf8_continuation(unsigned byte)
{
    return (byte & 0xc0U) == 0x80U;
}

struct utf8_char {
    char32_t code_point;  // 0 if the bytes at hand are not UTF-8
    std::size_t length;   // the bytes taken: up to the first that is not
};

// The smallest code point a character of each length may stand for: one
// below it would have fitted fewer bytes, and an overlong form is no UTF-8
// (E0 80 B0 is not a way to write '0').
constexpr std::array<char32_t, 5> UTF8_SMALLEST = {0, 0, 0x80, 0x800, 0x10000};

constexpr utf8_char decode_utf8(const char* text, std::size_t size)
{
    const auto byte = [&](std::size_t k) {
        return k < size ? static_cast<unsigned char>(text[k]) : 0U;
    };
    const unsigned lead = byte(0);
    const std::size_t length = utf8_length(lead);
    if (length == 0)
        return {0, 1};
    char32_t code_point = length == 1 ? lead : lead & (0x7fU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(byte(k)))
            return {0, k};
        code_point = (code_point << 6U) | (byte(k) & 0x3fU);
    }
    if (code_point < UTF8_SMALLEST[length])
        return {0, length};
    return {code_point, length};
}

// Whether every character of text is UTF-8 (no byte order mark needed).
constexpr bool is_utf8_text(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80U) {
            ++at;
            continue;
        }
        const utf8_char c = decode_utf8(text.data() + at, text.size() - at);
        if (c.code_point == 0)
            return false;
        at += c.length;
    }
    return true;
}
