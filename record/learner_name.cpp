#include "record/learner_name.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/charset.h"
#include "platform/utf8.h"

namespace {

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// A surrogate, or past the last code point (F4 90 80 80 decodes to one).
bool is_no_character(char32_t c)
{
    return (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
}

// The ASCII space, the no-break space and the ideographic space that a
// Chinese input method types.
bool is_space(char32_t c)
{
    return c == U' ' || c == 0xa0 || c == 0x3000;
}

struct code_range {
    char32_t first;
    char32_t last;
};

// Unicode's format characters (general category Cf, Unicode 15), and the
// line and paragraph separators.
constexpr std::array<code_range, 21> FORMAT_CHARACTERS = {{
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},
    {0x06dd, 0x06dd},   {0x070f, 0x070f},   {0x0890, 0x0891},
    {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},
    {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
    {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f},
}};

// Characters that show nothing by themselves: every space, the Hangul
// fillers, the blank Braille pattern, and the combining marks and
// variation selectors that only change the character before them.
constexpr std::array<code_range, 17> BLANK_CHARACTERS = {{
    {0x0020, 0x0020}, {0x00a0, 0x00a0}, {0x1680, 0x1680}, {0x2000, 0x200a},
    {0x202f, 0x202f}, {0x205f, 0x205f}, {0x3000, 0x3000}, {0x115f, 0x1160},
    {0x3164, 0x3164}, {0xffa0, 0xffa0}, {0x2800, 0x2800}, {0x0300, 0x036f},
    {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff}, {0x20d0, 0x20ff}, {0xfe00, 0xfe0f},
    {0xe0100, 0xe01ef},
}};

template <std::size_t N>
bool in_ranges(const std::array<code_range, N>& ranges, char32_t c)
{
    return std::ranges::any_of(ranges, [c](const code_range& r) {
        return c >= r.first && c <= r.last;
    });
}

bool well_formed(std::string_view utf8)
{
    std::size_t characters = 0;
    char32_t last = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const utf8_char c = decode_utf8(utf8.data() + at, utf8.size() - at);
        if (c.code_point == 0 || is_control(c.code_point) ||
            is_no_character(c.code_point))
            return false;
        if (characters == 0 && is_space(c.code_point))
            return false;
        last = c.code_point;
        ++characters;
        at += c.length;
    }
    return characters >= 1 && characters <= NAME_MAX_CHARACTERS &&
           !is_space(last);
}

}  // namespace

name_fault given_name_fault(const learner_name& name)
{
    const std::string_view text = name.text();
    constexpr std::string_view FORMULA_STARTS = "=+-@";
    if (!text.empty() && FORMULA_STARTS.find(text.front()) != std::string_view::npos)
        return name_fault::formula;
    bool shows = false;
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = decode_utf8(text.data() + at, text.size() - at);
        if (in_ranges(FORMAT_CHARACTERS, c.code_point))
            return name_fault::invisible;
        shows = shows || !in_ranges(BLANK_CHARACTERS, c.code_point);
        at += c.length;
    }
    return shows ? name_fault::none : name_fault::invisible;
}

namespace {

using to_utf8 = long long (*)(std::string_view text, char* out, std::size_t size);

// The name text makes through convert, if it is one.
std::optional<learner_name> name_through(std::string_view text, to_utf8 convert)
{
    learner_name name{};
    if (text.size() > NAME_MAX_BYTES)
        return std::nullopt;
    const long long size = convert(text, name.utf8.data(), NAME_MAX_BYTES);
    if (size < 0)
        return std::nullopt;
    name.size = static_cast<std::size_t>(size);
    if (!well_formed(name.text()))
        return std::nullopt;
    return name;
}

long long as_it_is(std::string_view text, char* out, std::size_t /*size*/)
{
    std::memcpy(out, text.data(), text.size());
    return static_cast<long long>(text.size());
}

}  // namespace

std::optional<learner_name> learner_name_of_gbk_record(std::string_view held)
{
    return name_through(held, record_gbk_to_utf8);
}

std::optional<learner_name> learner_name_of(std::string_view given,
                                            text_encoding encoding)
{
    return name_through(given, encoding == text_encoding::utf8 ? as_it_is : gbk_to_utf8);
}
