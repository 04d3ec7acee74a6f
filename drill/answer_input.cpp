#include "drill/answer_input.h"

#include <limits>

#include "platform/stream.h"

namespace {

// One character of the input, classified; several bytes for a character
// of a multi-byte encoding.
enum class unit_kind { space, digit, plus, minus, other, end };

struct unit {
    unit_kind kind;
    int digit;
};

constexpr unit END = {unit_kind::end, 0};
constexpr unit OTHER = {unit_kind::other, 0};
constexpr unit SPACE = {unit_kind::space, 0};

// The C locale's white space, whatever locale the program runs in.
bool is_ascii_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
}

unit ascii_unit(int c)
{
    if (is_ascii_space(c))
        return SPACE;
    if (c >= '0' && c <= '9')
        return {unit_kind::digit, c - '0'};
    if (c == '+')
        return {unit_kind::plus, 0};
    if (c == '-')
        return {unit_kind::minus, 0};
    return OTHER;
}

// The fullwidth forms share their last byte's low bits with ASCII: in GBK
// A3 B0..B9 are the digits, A3 AB and A3 AD the signs, A1 A1 the
// ideographic space.
unit gbk_unit(int lead, int trail)
{
    if (lead == 0xa1 && trail == 0xa1)
        return SPACE;
    if (lead == 0xa3 && trail >= 0xa1 && trail <= 0xfe)
        return ascii_unit(trail - 0x80);
    return OTHER;
}

bool is_gbk_trail(int c)
{
    return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfe);
}

// A lead byte takes the byte after it as its trail; a byte that cannot be
// one is left to start the next character, so no white space is lost.
unit read_gbk_unit(std::FILE* in, int lead)
{
    const int trail = stream_getc(in);
    if (!is_gbk_trail(trail)) {
        if (trail != EOF)
            std::ungetc(trail, in);
        return OTHER;
    }
    return gbk_unit(lead, trail);
}

// In UTF-8 EF BC 90..99 are the digits, EF BC 8B and 8D the signs, and
// E3 80 80 the ideographic space.
unit utf8_unit(int lead, int second, int third)
{
    if (lead == 0xe3 && second == 0x80 && third == 0x80)
        return SPACE;
    if (lead == 0xef && second == 0xbc && third >= 0x81 && third <= 0xbf)
        return ascii_unit(third - 0x60);
    return OTHER;
}

int utf8_length(int lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

// Takes the continuation bytes that follow, up to the length the lead
// byte announces; the first byte that is not one starts the next character.
unit read_utf8_unit(std::FILE* in, int lead)
{
    const int length = utf8_length(lead);
    int second = 0;
    int third = 0;
    for (int n = 1; n < length; ++n) {
        const int c = stream_getc(in);
        if (c < 0x80 || c > 0xbf) {
            if (c != EOF)
                std::ungetc(c, in);
            return OTHER;
        }
        (n == 1 ? second : third) = c;
    }
    return length == 3 ? utf8_unit(lead, second, third) : OTHER;
}

unit read_unit(std::FILE* in, text_encoding encoding)
{
    const int c = stream_getc(in);
    if (c == EOF)
        return END;
    if (c < 0x80)
        return ascii_unit(c);
    if (encoding == text_encoding::utf8)
        return read_utf8_unit(in, c);
    if (c >= 0x81 && c <= 0xfe)
        return read_gbk_unit(in, c);
    return OTHER;
}

unit skip_space(std::FILE* in, text_encoding encoding)
{
    unit u = read_unit(in, encoding);
    while (u.kind == unit_kind::space)
        u = read_unit(in, encoding);
    return u;
}

// Drops the rest of the token that u belongs to, and the white space that
// ends it.
void discard_token(std::FILE* in, text_encoding encoding, unit u)
{
    while (u.kind != unit_kind::space && u.kind != unit_kind::end)
        u = read_unit(in, encoding);
}

}  // namespace

std::optional<int> read_answer(std::FILE* in, text_encoding encoding)
{
    if (stream_at_end(in) || stream_failed(in))
        return std::nullopt;
    unit u = skip_space(in, encoding);
    if (u.kind == unit_kind::end)
        return std::nullopt;

    const bool negative = u.kind == unit_kind::minus;
    if (u.kind == unit_kind::plus || u.kind == unit_kind::minus)
        u = read_unit(in, encoding);
    if (u.kind != unit_kind::digit) {
        discard_token(in, encoding, u);
        return std::nullopt;
    }

    // The magnitude stops growing once it is past every int, so however
    // many digits come it neither overflows nor wraps.
    constexpr long long LIMIT = -static_cast<long long>(
        std::numeric_limits<int>::min());
    long long magnitude = 0;
    for (; u.kind == unit_kind::digit; u = read_unit(in, encoding)) {
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + u.digit;
    }
    discard_token(in, encoding, u);

    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}
