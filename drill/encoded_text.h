// A text in both of the drill's encodings, written once as it reads:
//
//     constexpr encoded_text CORRECT = both_encodings<"回答正确!">();
//
// The source is UTF-8, so the literal is the UTF-8 form; the GBK form is
// made from it at compile time through GBK_CHARS. Both are NUL-terminated
// arrays of static storage: nothing is converted, allocated or copied at
// run time.
#pragma once

#include <array>
#include <cstddef>

#include "drill/gbk_chars.h"
#include "platform/console.h"

struct encoded_text {
    const char* utf8;
    const char* gbk;
};

// The form to write in the given encoding. A console whose character set
// is neither still gets the GBK bytes: there is no better choice for
// Chinese, and the C locale's console is a GBK one.
constexpr const char* in_encoding(const encoded_text& text,
                                  text_encoding encoding)
{
    return encoding == text_encoding::utf8 ? text.utf8 : text.gbk;
}

// A string literal as a template argument, so that each text is one
// object the compiler keeps for its whole run.
template <std::size_t N>
struct utf8_literal {
    consteval utf8_literal(const char (&text)[N])
    {
        for (std::size_t k = 0; k < N; ++k)
            bytes[k] = text[k];
    }
    char bytes[N]{};
};

// The GBK form is never longer than the UTF-8 one: ASCII stays one byte,
// and every character GBK has takes two bytes there and two or more in
// UTF-8. Zero-filled past its end.
template <std::size_t N>
struct gbk_conversion {
    std::array<char, N> bytes{};
    bool complete = true;  // false if a character is not in GBK_CHARS
};

struct utf8_char {
    char32_t code_point;  // 0 if the bytes at hand are not UTF-8
    std::size_t length;
};

constexpr utf8_char decode_utf8(const char* text, std::size_t size)
{
    const auto byte = [&](std::size_t k) {
        return k < size ? static_cast<unsigned char>(text[k]) : 0U;
    };
    const unsigned lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2
        : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0)
        return {0, 1};
    char32_t code_point = length == 1 ? lead : lead & (0x7fU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xc0U) != 0x80U)
            return {0, k};
        code_point = (code_point << 6U) | (byte(k) & 0x3fU);
    }
    return {code_point, length};
}

constexpr const gbk_char* gbk_char_of(char32_t code_point)
{
    for (const gbk_char& c : GBK_CHARS) {
        if (c.code_point == code_point)
            return &c;
    }
    return nullptr;
}

template <std::size_t N>
constexpr gbk_conversion<N> to_gbk(const char (&utf8)[N])
{
    gbk_conversion<N> out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < N && utf8[k] != '\0';) {
        const utf8_char c = decode_utf8(utf8 + k, N - k);
        k += c.length;
        if (c.code_point != 0 && c.code_point < 0x80) {
            out.bytes[at++] = static_cast<char>(c.code_point);
            continue;
        }
        const gbk_char* found = gbk_char_of(c.code_point);
        if (found == nullptr) {
            out.complete = false;
            continue;
        }
        out.bytes[at++] = static_cast<char>(found->lead);
        out.bytes[at++] = static_cast<char>(found->trail);
    }
    return out;
}

template <utf8_literal TEXT>
consteval std::array<char, sizeof TEXT.bytes> gbk_form()
{
    constexpr gbk_conversion<sizeof TEXT.bytes> gbk = to_gbk(TEXT.bytes);
    static_assert(gbk.complete,
                  "a character of this text is missing from GBK_CHARS "
                  "(drill/gbk_chars.h): add its row");
    return gbk.bytes;
}

template <utf8_literal TEXT>
inline constexpr std::array<char, sizeof TEXT.bytes> GBK_FORM = gbk_form<TEXT>();

template <utf8_literal TEXT>
consteval encoded_text both_encodings()
{
    return {TEXT.bytes, GBK_FORM<TEXT>.data()};
}
