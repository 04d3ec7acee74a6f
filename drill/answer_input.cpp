#include "drill/answer_input.h"

#include <limits>
#include <string_view>

#include "platform/utf8.h"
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

void note_end(answer_stream& in)
{
    in.ended = true;
    in.failed = stream_failed(in.file);
}

// Every byte of the file comes through here: inline, as it is a byte at a
// time.
inline int file_byte(answer_stream& in)
{
    const int c = stream_getc(in.file);
    if (c == EOF) [[unlikely]]
        note_end(in);
    return c;
}

// Every byte comes through these two, so that a byte given back is read
// again before the file goes on.
int next_byte(answer_stream& in)
{
    if (in.held_count > 0)
        return in.held[--in.held_count];
    return file_byte(in);
}

void give_back(answer_stream& in, int c)
{
    in.held[in.held_count++] = c;
}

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
unit read_gbk_unit(answer_stream& in, int lead)
{
    const int trail = next_byte(in);
    if (!is_gbk_trail(trail)) {
        give_back(in, trail);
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

// Takes the continuation bytes that follow, up to the length the lead
// byte announces; the first byte that is not one starts the next character.
unit read_utf8_unit(answer_stream& in, int lead)
{
    const std::size_t length = utf8_length(static_cast<unsigned>(lead));
    int second = 0;
    int third = 0;
    for (std::size_t n = 1; n < length; ++n) {
        const int c = next_byte(in);
        if (c == EOF || !is_utf8_continuation(static_cast<unsigned>(c))) {
            give_back(in, c);
            return OTHER;
        }
        (n == 1 ? second : third) = c;
    }
    return length == 3 ? utf8_unit(lead, second, third) : OTHER;
}

// U+FF01..FF5E are the fullwidth forms of ASCII, U+3000 the ideographic
// space; a surrogate is a character of its own kind, never a digit.
unit utf16_unit(int code)
{
    if (code < 0x80)
        return ascii_unit(code);
    if (code == 0x3000)
        return SPACE;
    if (code >= 0xff01 && code <= 0xff5e)
        return ascii_unit(code - 0xfee0);
    return OTHER;
}

// One code unit of two bytes; a byte left over at the end is no character.
unit read_utf16_unit(answer_stream& in, input_form form)
{
    const int first = next_byte(in);
    if (first == EOF)
        return END;
    const int second = next_byte(in);
    if (second == EOF)
        return END;
    return utf16_unit(form == input_form::utf16be ? (first << 8) | second
                                                  : (second << 8) | first);
}

unit read_byte_unit(answer_stream& in, input_form form)
{
    const int c = next_byte(in);
    if (c == EOF)
        return END;
    if (c < 0x80)
        return ascii_unit(c);
    if (form == input_form::utf8)
        return read_utf8_unit(in, c);
    if (c >= 0x81 && c <= 0xfe)
        return read_gbk_unit(in, c);
    return OTHER;
}

unit read_unit(answer_stream& in)
{
    const input_form form = in.form.value_or(input_form::gbk);
    switch (form) {
    case input_form::gbk:
    case input_form::utf8: return read_byte_unit(in, form);
    case input_form::utf16le:
    case input_form::utf16be: return read_utf16_unit(in, form);
    }
    return END;
}

struct byte_order_mark {
    std::string_view bytes;
    input_form form;
};

constexpr std::array<byte_order_mark, 3> MARKS = {{
    {"\xef\xbb\xbf", input_form::utf8},
    {"\xff\xfe", input_form::utf16le},
    {"\xfe\xff", input_form::utf16be},
}};

// The first bytes of the input, read only as far as a mark needs them.
struct input_start {
    answer_stream& in;
    std::array<int, 3> bytes{};
    std::size_t count = 0;

    bool has(std::size_t at, char expected)
    {
        if (at == count)
            bytes[count++] = file_byte(in);
        return bytes[at] == static_cast<unsigned char>(expected);
    }
};

bool starts_with(input_start& start, std::string_view mark)
{
    for (std::size_t k = 0; k < mark.size(); ++k) {
        if (!start.has(k, mark[k]))
            return false;
    }
    return true;
}

// Takes a mark off the start of the input; without one, every byte looked
// at is given back, to be read as if nobody had looked.
input_form take_form(answer_stream& in, input_form otherwise)
{
    input_start start{in};
    for (const byte_order_mark& mark : MARKS) {
        if (starts_with(start, mark.bytes))
            return mark.form;
    }
    while (start.count > 0)
        give_back(in, start.bytes[--start.count]);
    return otherwise;
}

unit skip_space(answer_stream& in)
{
    unit u = read_unit(in);
    while (u.kind == unit_kind::space)
        u = read_unit(in);
    return u;
}

// Drops the rest of the token that u belongs to, and the white space that
// ends it.
void discard_token(answer_stream& in, unit u)
{
    while (u.kind != unit_kind::space && u.kind != unit_kind::end)
        u = read_unit(in);
}

bool nothing_left(const answer_stream& in)
{
    return in.held_count == 0 && in.ended;
}

}  // namespace

attempt read_attempt(answer_stream& in, text_encoding encoding)
{
    if (nothing_left(in))
        return {false, std::nullopt};
    if (!in.form)
        in.form = take_form(in, encoding == text_encoding::utf8
                                    ? input_form::utf8
                                    : input_form::gbk);
    unit u = skip_space(in);
    if (u.kind == unit_kind::end)
        return {false, std::nullopt};

    const bool negative = u.kind == unit_kind::minus;
    if (u.kind == unit_kind::plus || u.kind == unit_kind::minus)
        u = read_unit(in);
    if (u.kind != unit_kind::digit) {
        discard_token(in, u);
        return {true, std::nullopt};
    }

    // The magnitude stops growing once it is past every int, so however
    // many digits come it neither overflows nor wraps.
    constexpr long long LIMIT = -static_cast<long long>(
        std::numeric_limits<int>::min());
    long long magnitude = 0;
    for (; u.kind == unit_kind::digit; u = read_unit(in)) {
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + u.digit;
    }
    discard_token(in, u);

    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return {true, std::nullopt};
    return {true, static_cast<int>(value)};
}

std::optional<int> read_answer(answer_stream& in, text_encoding encoding)
{
    return read_attempt(in, encoding).number;
}
