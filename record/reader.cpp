#include "record/reader.h"

#include <cstring>

#include "record/csv.h"

namespace {

enum class line_result { line, too_long, torn, end, unreadable };

// More of the file after the bytes not yet cut, which move to the front.
// false when nothing more came: the end of the file, or a failure.
bool read_block(record_reader& r)
{
    const std::size_t kept = r.end - r.begin;
    std::memmove(r.block.data(), r.block.data() + r.begin, kept);
    r.begin = 0;
    r.end = kept;
    const std::size_t got =
        std::fread(r.block.data() + kept, 1, r.block.size() - kept, r.in);
    r.end += got;
    if (got == 0)
        r.file_ended = true;
    return got != 0;
}

// The rest of a line longer than any row is passed over.
line_result pass_long_line(record_reader& r)
{
    for (;;) {
        const auto* const line_end = static_cast<const char*>(
            std::memchr(r.block.data() + r.begin, '\n', r.end - r.begin));
        if (line_end != nullptr) {
            r.begin = static_cast<std::size_t>(line_end - r.block.data()) + 1;
            return line_result::too_long;
        }
        r.begin = r.end;
        if (!read_block(r)) {
            r.at_end = true;
            return std::ferror(r.in) != 0 ? line_result::unreadable
                                          : line_result::torn;
        }
    }
}

// The next line, without its line end, in r.line.
line_result read_line(record_reader& r)
{
    if (r.at_end)
        return line_result::end;
    for (;;) {
        char* const first = r.block.data() + r.begin;
        const std::size_t unread = r.end - r.begin;
        auto* const line_end = static_cast<char*>(std::memchr(first, '\n', unread));
        if (line_end != nullptr || unread > RECORD_LINE_MAX || r.file_ended) {
            if (unread == 0) {
                r.at_end = true;
                return std::ferror(r.in) != 0 ? line_result::unreadable
                                              : line_result::end;
            }
            ++r.line_no;
            r.line = first;
            r.line_size = line_end != nullptr
                              ? static_cast<std::size_t>(line_end - first)
                              : unread;
            if (r.line_size > RECORD_LINE_MAX) {
                if (line_end != nullptr) {
                    r.begin += r.line_size + 1;
                    return line_result::too_long;
                }
                return pass_long_line(r);
            }
            if (line_end == nullptr) {
                r.begin = r.end;
                r.at_end = true;
                return std::ferror(r.in) != 0 ? line_result::unreadable
                                              : line_result::torn;
            }
            r.begin += r.line_size + 1;
            if (r.line_size > 0 && first[r.line_size - 1] == '\r')
                --r.line_size;
            return line_result::line;
        }
        read_block(r);
    }
}

using fields = record_fields;

// The fields every row of a drill shares: started, learner, program,
// range and ops.
constexpr std::size_t SHARED_FIELDS = 5;

// Splits text, from field n on, into its fields, unquoting each in place
// (a field is never longer unquoted); rest is where the field after the
// shared ones begins. false for too few or too many, or a quote that does
// not close where its field does.
bool split(char* at, char* const end, std::size_t n, fields& out, char*& rest)
{
    for (;; ++n) {
        if (n == out.size())
            return false;
        char* const start = at;
        if (at < end && *at == '"') {
            char* put = at;
            ++at;
            for (;;) {
                if (at == end)
                    return false;
                if (*at == '"') {
                    if (at + 1 < end && at[1] == '"') {
                        *put++ = '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                *put++ = *at++;
            }
            out[n] = {start, static_cast<std::size_t>(put - start)};
            if (at < end && *at != ',')
                return false;
        } else {
            while (at < end && *at != ',')
                ++at;
            out[n] = {start, static_cast<std::size_t>(at - start)};
        }
        if (at == end)
            return n + 1 == out.size();
        ++at;  // the comma
        if (n + 1 == SHARED_FIELDS)
            rest = at;
    }
}

// substr without its bounds check, whose exception would bring in the C++
// runtime: n at most text.size() for from.
std::string_view up_to(std::string_view text, std::size_t n)
{
    return {text.data(), n < text.size() ? n : text.size()};
}
std::string_view from(std::string_view text, std::size_t n)
{
    return {text.data() + n, text.size() - n};
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits alone, at most 10 of them: a number up to 9,999,999,999.
bool unsigned_number(std::string_view text, long long& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool number_between(std::string_view text, long long low, long long high,
                    long long& value)
{
    return unsigned_number(text, value) && value >= low && value <= high;
}

bool signed_number(std::string_view text, long long& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (!unsigned_number(text, value))
        return false;
    if (negative)
        value = -value;
    return true;
}

bool two_digits(std::string_view text, std::size_t at, int low, int high, int& value)
{
    if (!is_digit(text[at]) || !is_digit(text[at + 1]))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value >= low && value <= high;
}

// 2026-12-23T09:30:05+08:00.
bool read_started(std::string_view text, record_row& row)
{
    constexpr std::string_view FORM = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (text.size() != FORM.size())
        return false;
    for (std::size_t k = 0; k < FORM.size(); ++k) {
        const bool ok = FORM[k] == 'd'   ? is_digit(text[k])
                        : FORM[k] == '+' ? text[k] == '+' || text[k] == '-'
                                         : text[k] == FORM[k];
        if (!ok)
            return false;
    }
    int year = 0;
    int century = 0;
    int month = 0;
    int day = 0;
    int unused = 0;
    if (!two_digits(text, 0, 0, 99, century) || !two_digits(text, 2, 0, 99, year) ||
        !two_digits(text, 5, 1, 12, month) || !two_digits(text, 8, 1, 31, day) ||
        !two_digits(text, 11, 0, 23, unused) || !two_digits(text, 14, 0, 59, unused) ||
        !two_digits(text, 17, 0, 60, unused) || !two_digits(text, 20, 0, 23, unused) ||
        !two_digits(text, 23, 0, 59, unused))
        return false;
    year += century * 100;
    // A day the month does not have is no date.
    const civil_date back = date_of(day_of(year, month, day));
    if (back.month != month || back.day != day)
        return false;
    row.day = day_of(year, month, day);
    std::memcpy(row.started.data(), text.data(), text.size());
    row.started[text.size()] = '\0';
    return true;
}

bool read_ops(std::string_view text, record_row& row)
{
    if (!valid_ops(text))
        return false;
    row.kinds = {};
    for (const char c : text)
        row.kinds[static_cast<std::size_t>(*kind_of(c))] = true;
    row.settings.ops = text;
    return true;
}

constexpr std::array<std::string_view, OP_KIND_COUNT> SIGNS = {
    " + ", " - ", " \u00d7 ", " \u00f7 "};

// A s B, as the drill writes it: digits, a sign, digits.
bool read_question(std::string_view text, fact& f)
{
    std::size_t digits = 0;
    while (digits < text.size() && is_digit(text[digits]))
        ++digits;
    const std::string_view rest = from(text, digits);
    for (std::size_t k = 0; k < SIGNS.size(); ++k) {
        if (!rest.starts_with(SIGNS[k]))
            continue;
        long long left = 0;
        long long right = 0;
        if (!number_between(up_to(text, digits), 0, 2147483647, left) ||
            !number_between(from(rest, SIGNS[k].size()), 0, 2147483647, right))
            return false;
        f = {static_cast<int>(left), static_cast<op_kind>(k), static_cast<int>(right)};
        return true;
    }
    return false;
}

// Up to three attempts, each a number or ?, single-spaced.
bool read_attempts(std::string_view text, int& count)
{
    count = 0;
    if (text.empty())
        return true;
    for (;;) {
        const std::size_t space = text.find(' ');
        const std::string_view one = up_to(text, space);
        long long unused = 0;
        if (count == MAX_ATTEMPTS || (one != "?" && !signed_number(one, unused)))
            return false;
        ++count;
        if (space == std::string_view::npos)
            return true;
        text.remove_prefix(space + 1);
    }
}

bool read_points(std::string_view text, int& points)
{
    long long value = -1;
    if (text.size() > 2 || !unsigned_number(text, value))
        return false;
    if (value != 10 && value != 7 && value != 5 && value != 0)
        return false;
    points = static_cast<int>(value);
    return true;
}

// Empty, or a decimal: 3.4, 3, 3.45 (to the nearest tenth).
bool read_seconds(std::string_view text, int& tenths)
{
    tenths = -1;
    if (text.empty())
        return true;
    const std::size_t dot = text.find('.');
    long long whole = 0;
    if (!number_between(up_to(text, dot), 0, 100000000, whole))
        return false;
    long long hundredths = 0;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = from(text, dot + 1);
        if (fraction.empty() || fraction.size() > 9)
            return false;
        long long value = 0;
        if (!unsigned_number(fraction, value))
            return false;
        // The first two digits, to round to tenths.
        const char first = fraction[0];
        const char second = fraction.size() > 1 ? fraction[1] : '0';
        hundredths = (first - '0') * 10 + (second - '0');
    }
    tenths = static_cast<int>(whole * 10 + (hundredths + 5) / 10);
    return true;
}

// started, learner, range and ops (the program is anything).
bool read_shared(const fields& f, record_row& row)
{
    long long range = 0;
    const std::optional<learner_name> name = learner_name_of(f[1], text_encoding::utf8);
    if (!read_started(f[0], row) || !name ||
        !number_between(f[3], RANGE_MIN, RANGE_MAX, range) || !read_ops(f[4], row))
        return false;
    row.learner = *name;
    row.settings.range = static_cast<int>(range);
    return true;
}

bool read_own(const fields& f, record_row& row)
{
    long long question_no = 0;
    if (!number_between(f[5], 1, QUESTION_COUNT, question_no) ||
        !read_question(f[6], row.question) || !signed_number(f[7], row.answer) ||
        !read_attempts(f[8], row.attempt_count) || !read_points(f[9], row.points) ||
        !read_seconds(f[10], row.tenths))
        return false;
    row.question_no = static_cast<int>(question_no);
    return true;
}

void take_shared(const record_row& from_row, record_row& row)
{
    row.day = from_row.day;
    row.learner = from_row.learner;
    row.settings = from_row.settings;
    row.kinds = from_row.kinds;
    row.started = from_row.started;
}

bool begins_as_known(const record_reader& r)
{
    const known_prefix& known = r.prefix;
    return known.raw_size != 0 && r.line_size >= known.raw_size &&
           std::memcmp(r.line, known.raw.data(), known.raw_size) == 0;
}

// A row that begins with the same bytes as the last one checked has the
// same first fields: they are checked once a drill, not once a row.
bool read_fields(record_reader& r, record_row& row)
{
    known_prefix& known = r.prefix;
    char* const end = r.line + r.line_size;
    char* rest = nullptr;
    fields& f = r.fields;
    if (begins_as_known(r)) {
        if (!split(r.line + known.raw_size, end, SHARED_FIELDS, f, rest))
            return false;
        take_shared(known.row, row);
        return read_own(f, row);
    }
    known.raw_size = 0;
    const std::size_t kept = r.line_size < RECORD_PREFIX_MAX ? r.line_size : RECORD_PREFIX_MAX;
    std::memcpy(known.raw.data(), r.line, kept);
    if (!split(r.line, end, 0, f, rest) || !read_shared(f, row))
        return false;
    const auto size = static_cast<std::size_t>(rest - r.line);
    if (size <= kept) {
        known.raw_size = size;
        std::memcpy(known.ops.data(), row.settings.ops.data(), row.settings.ops.size());
        row.settings.ops = {known.ops.data(), row.settings.ops.size()};
        take_shared(row, known.row);
    }
    return read_own(f, row);
}

}  // namespace

header_check read_header(record_reader& r)
{
    switch (read_line(r)) {
    case line_result::line:
    case line_result::torn: break;
    case line_result::end: return header_check::empty;
    case line_result::unreadable: return header_check::unreadable;
    // No header is that long.
    case line_result::too_long: return header_check::not_record;
    }
    // The header alone, its line end torn off, is still the header.
    return begins_with_header({r.line, r.line_size}, true) ? header_check::record
                                                           : header_check::not_record;
}

row_result read_row(record_reader& r, record_row& row)
{
    switch (read_line(r)) {
    case line_result::line: break;
    case line_result::end: return row_result::end;
    case line_result::unreadable: return row_result::unreadable;
    case line_result::too_long:
    case line_result::torn: return row_result::damaged;
    }
    return read_fields(r, row) ? row_result::row : row_result::damaged;
}
