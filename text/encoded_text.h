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

#include "platform/console.h"
#include "platform/utf8.h"
#include "text/gbk_chars.h"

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

// A string literal taken as a template argument: the template parameter
// object, of static storage, is the UTF-8 form, and names the GBK form
// made from it.
template <std::size_t N>
struct utf8_literal {
    // Not explicit: a string literal is taken as one. (A reference to a
    // C array is how a literal is taken whole.)
    // cppcheck-suppress noExplicitConstructor
    consteval utf8_literal(const char (&text)[N])  // NOLINT(modernize-avoid-c-arrays)
    {
        for (std::size_t k = 0; k < N; ++k)
            bytes[k] = text[k];
    }
    std::array<char, N> bytes{};
};

// The GBK form is never longer than the UTF-8 one: ASCII stays one byte,
// and every character GBK has takes two bytes there and two or more in
// UTF-8. Zero-filled past its end.
template <std::size_t N>
struct gbk_conversion {
    std::array<char, N> bytes{};
    bool complete = true;  // false if a character is not in GBK_CHARS
};

// The row of the character in GBK_CHARS, or GBK_CHARS.size() if it has
// none. An index rather than a pointer: a sanitizer's build does not take
// a pointer's comparison with null for a constant expression.
constexpr std::size_t gbk_row_of(char32_t code_point)
{
    std::size_t row = 0;
    while (row < GBK_CHARS.size() && GBK_CHARS[row].code_point != code_point)
        ++row;
    return row;
}

template <std::size_t N>
constexpr gbk_conversion<N> to_gbk(const std::array<char, N>& utf8)
{
    gbk_conversion<N> out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < N && utf8[k] != '\0';) {
        const utf8_char c = decode_utf8(utf8.data() + k, N - k);
        k += c.length;
        if (c.code_point != 0 && c.code_point < 0x80) {
            out.bytes[at++] = static_cast<char>(c.code_point);
            continue;
        }
        const std::size_t row = gbk_row_of(c.code_point);
        if (row == GBK_CHARS.size()) {
            out.complete = false;
            continue;
        }
        out.bytes[at++] = static_cast<char>(GBK_CHARS[row].lead);
        out.bytes[at++] = static_cast<char>(GBK_CHARS[row].trail);
    }
    return out;
}

template <utf8_literal TEXT>
consteval std::array<char, TEXT.bytes.size()> gbk_form()
{
    constexpr gbk_conversion<TEXT.bytes.size()> gbk = to_gbk(TEXT.bytes);
    static_assert(gbk.complete,
                  "a character of this text is missing from GBK_CHARS "
                  "(text/gbk_chars.h): add its row");
    return gbk.bytes;
}

template <utf8_literal TEXT>
inline constexpr std::array<char, TEXT.bytes.size()> GBK_FORM = gbk_form<TEXT>();

template <utf8_literal TEXT>
consteval encoded_text both_encodings()
{
    return {TEXT.bytes.data(), GBK_FORM<TEXT>.data()};
}
