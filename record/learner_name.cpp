#include "record/learner_name.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// The combining marks and variation selectors, which only change the
// character before them.
constexpr std::array<code_range, 6> COMBINING_MARKS = {{
    {0x0300, 0x036f}, {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff},
    {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xe0100, 0xe01ef},
}};

// Unicode's default-ignorable code points (DerivedCoreProperties): what
// a font draws as nothing where it has no glyph, variation selectors and
// the Hangul fillers among them.
constexpr std::array<code_range, 17> DEFAULT_IGNORABLE = {{
    {0x00ad, 0x00ad},   {0x034f, 0x034f},   {0x061c, 0x061c},
    {0x115f, 0x1160},   {0x17b4, 0x17b5},   {0x180b, 0x180f},
    {0x200b, 0x200f},   {0x202a, 0x202e},   {0x2060, 0x206f},
    {0x3164, 0x3164},   {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},
    {0xffa0, 0xffa0},   {0xfff0, 0xfff8},   {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff},
}};

// Letters to Unicode that are drawn blank: the Hangul fillers and the
// blank Braille pattern, which passes for a space.
constexpr std::array<code_range, 4> BLANK_LETTERS = {{
    {0x115f, 0x1160}, {0x2800, 0x2800}, {0x3164, 0x3164}, {0xffa0, 0xffa0},
}};

// Unicode's spaces (general category Zs) but U+0020.
constexpr std::array<code_range, 6> OTHER_SPACES = {{
    {0x00a0, 0x00a0}, {0x1680, 0x1680}, {0x2000, 0x200a},
    {0x202f, 0x202f}, {0x205f, 0x205f}, {0x3000, 0x3000},
}};

template <std::size_t N>
bool in_ranges(const std::array<code_range, N>& ranges, char32_t c)
{
    return std::ranges::any_of(ranges, [c](const code_range& r) {
        return c >= r.first && c <= r.last;
    });
}

// Characters that show nothing by themselves: every space, the blank
// letters, and the marks.
bool shows_nothing(char32_t c)
{
    return c == U' ' || in_ranges(OTHER_SPACES, c) || in_ranges(BLANK_LETTERS, c) ||
           in_ranges(COMBINING_MARKS, c);
}

bool hides(char32_t c)
{
    return in_ranges(FORMAT_CHARACTERS, c) || in_ranges(DEFAULT_IGNORABLE, c) ||
           in_ranges(BLANK_LETTERS, c);
}

// Decodes one character at a time; code point 0 covers both broken bytes and a NUL, and either
// refuses the name. The upper limit is on characters, so 40 Chinese characters pass at 120 bytes.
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

// The fault of a character of the name, or of the name's having none that
// shows.
name_fault character_fault(std::string_view text)
{
    bool shows = false;
    bool other_space = false;
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = decode_utf8(text.data() + at, text.size() - at);
        if (hides(c.code_point))
            return name_fault::invisible;
        other_space = other_space || in_ranges(OTHER_SPACES, c.code_point);
        shows = shows || !shows_nothing(c.code_point);
        at += c.length;
    }
    if (!shows)
        return name_fault::invisible;
    return other_space ? name_fault::other_space : name_fault::none;
}

// What a spreadsheet takes for a value rather than text, as LibreOffice
// Calc and Excel read a CSV file with their default options, in English
// and in Chinese: each form below read whole, after folding. A form of
// digits and signs alone that neither converts (1,5,7) is taken too: it
// is nobody's name, and a spreadsheet in another language may convert it.

// The name as a spreadsheet reads its digits: full-width forms as the
// ASCII they stand for, the digits of other scripts as ASCII ones.
struct folded_name {
    std::array<char32_t, NAME_MAX_CHARACTERS> text;
    std::size_t size;
};

// The zero of each run of ten digits that Calc reads as 0 to 9: Arabic,
// Persian, Devanagari, Bengali, Gurmukhi, Gujarati, Tamil, Telugu,
// Kannada, Thai, Lao, Tibetan, Myanmar, Khmer, Mongolian.
constexpr std::array<char32_t, 15> DIGIT_ZEROS = {
    0x0660, 0x06f0, 0x0966, 0x09e6, 0x0a66, 0x0ae6, 0x0be6, 0x0c66,
    0x0ce6, 0x0e50, 0x0ed0, 0x0f20, 0x1040, 0x17e0, 0x1810,
};

char32_t folded(char32_t c)
{
    if (c >= 0xff01 && c <= 0xff5e)  // ！ to ～
        return c - 0xfee0;
    if (c == 0xffe1)  // ￡
        return U'£';
    if (c == 0xffe5)  // ￥
        return U'¥';
    for (const char32_t zero : DIGIT_ZEROS)
        if (c >= zero && c <= zero + 9)
            return U'0' + (c - zero);
    return c;
}

// A name is at most NAME_MAX_CHARACTERS long (well_formed).
folded_name folded(std::string_view text)
{
    folded_name name{};
    for (std::size_t at = 0; at < text.size() && name.size < name.text.size();) {
        const utf8_char c = decode_utf8(text.data() + at, text.size() - at);
        name.text[name.size++] = folded(c.code_point);
        at += c.length;
    }
    return name;
}

// What is left of the name to read. Each form's reader takes what it
// reads from the front; a reader that fails may have taken some, so an
// optional part is read through attempt.
struct reading {
    const char32_t* at;
    const char32_t* end;

    [[nodiscard]] bool done() const { return at == end; }
};

bool take(reading& r, char32_t c)
{
    if (r.done() || *r.at != c)
        return false;
    ++r.at;
    return true;
}

bool take_one_of(reading& r, std::u32string_view set)
{
    if (r.done() || set.find(*r.at) == std::u32string_view::npos)
        return false;
    ++r.at;
    return true;
}

bool take_digits(reading& r)
{
    const char32_t* const from = r.at;
    while (!r.done() && *r.at >= U'0' && *r.at <= U'9')
        ++r.at;
    return r.at != from;
}

bool take_spaces(reading& r)
{
    const char32_t* const from = r.at;
    while (take(r, U' ')) {
    }
    return r.at != from;
}

char32_t lower_ascii(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// Whether the next word, the ASCII letters up to the first other
// character, is one of words in any case: "May" in "May 5", not in
// "Mayday".
template <std::size_t N>
bool take_word(reading& r, const std::array<std::string_view, N>& words)
{
    const char32_t* end = r.at;
    while (end != r.end && lower_ascii(*end) >= U'a' && lower_ascii(*end) <= U'z')
        ++end;
    const std::u32string_view word(r.at, static_cast<std::size_t>(end - r.at));
    const bool found = std::ranges::any_of(words, [word](std::string_view known) {
        return std::ranges::equal(known, word, [](char k, char32_t c) {
            return static_cast<char32_t>(k) == lower_ascii(c);
        });
    });
    if (found)
        r.at = end;
    return found;
}

using reader = bool (*)(reading&);

// Takes what read reads, or nothing if it does not read.
bool attempt(reading& r, reader read)
{
    reading ahead = r;
    if (!read(ahead))
        return false;
    r = ahead;
    return true;
}

// e5, E-3, e+10.
bool exponent(reading& r)
{
    if (!take_one_of(r, U"eE"))
        return false;
    take_one_of(r, U"+-");
    return take_digits(r);
}

bool separated_digits(reading& r)
{
    return take_one_of(r, U".,") && take_digits(r);
}

// 7, 007, 1,000, 12,345.67, 1,5 (a decimal comma), .5, 5., 1e5, 1.5E-3.
bool number(reading& r)
{
    if (take(r, U'.')) {
        if (!take_digits(r))
            return false;
    } else if (take_digits(r)) {
        while (attempt(r, separated_digits)) {
        }
        take(r, U'.');
    } else {
        return false;
    }
    attempt(r, exponent);
    return true;
}

// A currency, a percent sign or a sign, before or after a number: $5,
// $ 5, $-5, 5€, 50%, 50 %, 5-, 5 -.
constexpr std::u32string_view NUMBER_MARKS = U"$¥€£%+-";

bool mark_before(reading& r)
{
    if (!take_one_of(r, NUMBER_MARKS))
        return false;
    take(r, U' ');
    return true;
}

bool mark_after(reading& r)
{
    take(r, U' ');
    return take_one_of(r, NUMBER_MARKS);
}

// A number and its marks, in parentheses for a negative one: (3), ($3).
bool amount(reading& r)
{
    const bool bracketed = take(r, U'(');
    while (attempt(r, mark_before)) {
    }
    if (!number(r))
        return false;
    while (attempt(r, mark_after)) {
    }
    return !bracketed || take(r, U')');
}

bool whole_and_space(reading& r)
{
    return take_digits(r) && take(r, U' ');
}

// 1/2, 1 1/2.
bool fraction(reading& r)
{
    attempt(r, whole_and_space);
    return take_digits(r) && take(r, U'/') && take_digits(r);
}

// 1/2, 1/2/2027, 2027-01-05, 1-2, 2027.1.5, 5.1.: two or three runs of
// digits, one separator between them.
bool numeric_date(reading& r)
{
    if (!take_digits(r) || r.done())
        return false;
    const char32_t separator = *r.at;
    if (!take_one_of(r, U"/-.") || !take_digits(r))
        return false;
    reading year = r;
    if (take(year, separator) && take_digits(year))
        r = year;
    if (separator == U'.')
        take(r, U'.');
    return true;
}

constexpr std::array<std::string_view, 24> MONTHS = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept",
    "oct", "nov", "dec", "january", "february", "march", "april", "june",
    "july", "august", "september", "october", "november", "december",
};

// What stands between a month's name and a number: Jan 5, Jan-5, Jan/5,
// Jan.5, Jan. 5, January 5, 2027.
bool date_gap(reading& r)
{
    const bool mark = take_one_of(r, U"-/.,");
    return take_spaces(r) || mark;
}

bool gap_and_number(reading& r)
{
    return date_gap(r) && take_digits(r);
}

bool gap_and_month(reading& r)
{
    return date_gap(r) && take_word(r, MONTHS);
}

// Jan 5, JAN 05, Sept 5, January 2027, Jan 5 2027, January 5, 2027, 5 Jan,
// 5-Jan, 5-Jan-2027; not Jan5, nor a month alone.
bool month_date(reading& r)
{
    if (take_word(r, MONTHS)) {
        if (!gap_and_number(r))
            return false;
    } else if (!take_digits(r) || !gap_and_month(r)) {
        return false;
    }
    attempt(r, gap_and_number);
    return true;
}

bool day_of_month(reading& r)
{
    return take_digits(r) && take(r, U'日');
}

// 2027年1月5日, 2027年1月, 1月5日; not 1月 alone, nor 5日.
bool chinese_date(reading& r)
{
    if (!take_digits(r))
        return false;
    if (!take(r, U'年'))
        return take(r, U'月') && day_of_month(r);
    if (!take_digits(r) || !take(r, U'月'))
        return false;
    attempt(r, day_of_month);
    return true;
}

// 上午, 下午.
bool chinese_meridiem(reading& r)
{
    return (take(r, U'上') || take(r, U'下')) && take(r, U'午');
}

bool dotted_meridiem(reading& r)  // a.m., P.M.
{
    return take_one_of(r, U"aApP") && take(r, U'.') && take_one_of(r, U"mM") &&
           take(r, U'.');
}

constexpr std::array<std::string_view, 2> MERIDIEMS = {"am", "pm"};
constexpr std::array<std::string_view, 4> MERIDIEMS_OR_LETTERS = {"am", "pm", "a", "p"};

// After an hour alone: 9 am, 9pm, 9 a.m., 9上午.
bool meridiem(reading& r)
{
    take(r, U' ');
    return chinese_meridiem(r) || attempt(r, dotted_meridiem) || take_word(r, MERIDIEMS);
}

// After a clock's time, a and p too: 9:30 a.
bool clock_meridiem(reading& r)
{
    take(r, U' ');
    return chinese_meridiem(r) || attempt(r, dotted_meridiem) ||
           take_word(r, MERIDIEMS_OR_LETTERS);
}

bool fraction_of_second(reading& r)
{
    return take(r, U'.') && take_digits(r);
}

bool seconds(reading& r)
{
    if (!take(r, U':') || !take_digits(r))
        return false;
    attempt(r, fraction_of_second);
    return true;
}

bool minutes(reading& r)
{
    if (!take_digits(r))
        return false;
    attempt(r, seconds);
    return true;
}

bool chinese_meridiem_before(reading& r)
{
    if (!chinese_meridiem(r))
        return false;
    take(r, U' ');
    return true;
}

// 12:30, 11:, 12:30:15, 12:30:15.5, 9:30 am, 12:30 PM, 9 am, 9pm, 9:30上午,
// 下午3:00.
bool time_of_day(reading& r)
{
    attempt(r, chinese_meridiem_before);
    if (!take_digits(r))
        return false;
    if (!take(r, U':'))
        return meridiem(r);
    attempt(r, minutes);
    attempt(r, clock_meridiem);
    return true;
}

bool space_and_time(reading& r)
{
    return take(r, U' ') && time_of_day(r);
}

constexpr std::array<std::string_view, 14> WEEKDAYS = {
    "mon", "tue", "wed", "thu", "fri", "sat", "sun", "monday", "tuesday",
    "wednesday", "thursday", "friday", "saturday", "sunday",
};

bool weekday_and_gap(reading& r)
{
    return take_word(r, WEEKDAYS) && date_gap(r);
}

// A date, the day of the week before it, and a time of that day after a
// space: 2027-01-05 12:30, Mon Jan 5, Sun Jun 2 (a second Sun Jun).
bool date_and_time(reading& r)
{
    attempt(r, weekday_and_gap);
    if (!attempt(r, numeric_date) && !attempt(r, month_date) && !attempt(r, chinese_date))
        return false;
    attempt(r, space_and_time);
    return true;
}

constexpr std::array<std::string_view, 2> TRUTH_VALUES = {"true", "false"};

bool truth_value(reading& r)
{
    return take_word(r, TRUTH_VALUES);
}

bool reads_as_value(std::string_view text)
{
    const folded_name name = folded(text);
    const reading whole = {name.text.data(), name.text.data() + name.size};
    constexpr std::array<reader, 5> FORMS = {truth_value, amount, fraction,
                                             date_and_time, time_of_day};
    return std::ranges::any_of(FORMS, [whole](reader form) {
        reading r = whole;
        return form(r) && r.done();
    });
}

}  // namespace

name_fault given_name_fault(const learner_name& name)
{
    const std::string_view text = name.text();
    constexpr std::string_view FORMULA_STARTS = "=+-@";
    if (!text.empty() && FORMULA_STARTS.find(text.front()) != std::string_view::npos)
        return name_fault::formula;
    const name_fault fault = character_fault(text);
    if (fault != name_fault::none)
        return fault;
    return reads_as_value(text) ? name_fault::spreadsheet_value : name_fault::none;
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
