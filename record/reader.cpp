#include "record/reader.h"

#include <cstring>

#include "record/csv.h"

namespace {

enum class line_result { line, too_long, torn, end, unreadable };

// The next line, without its line end, NUL-terminated in reader.line.
line_result read_line(record_reader& r)
{
    if (r.at_end)
        return line_result::end;
    char* const line = r.line.data();
    if (std::fgets(line, static_cast<int>(r.line.size()), r.in) == nullptr) {
        r.at_end = true;
        return std::ferror(r.in) != 0 ? line_result::unreadable : line_result::end;
    }
    ++r.line_no;
    std::size_t size = std::strlen(line);
    if (size == 0 || line[size - 1] != '\n') {
        if (std::feof(r.in) != 0) {
            r.at_end = true;
            return line_result::torn;
        }
        // A NUL byte hides the line's end from strlen; the line is damage,
        // and ends at its own line end, which fgets has read.
        if (std::memchr(line + size, '\n', r.line.size() - 1 - size) != nullptr)
            return line_result::too_long;
        // Longer than any row: the rest of it goes too.
        for (int c = std::getc(r.in); c != '\n'; c = std::getc(r.in)) {
            if (c == EOF) {
                r.at_end = true;
                return std::ferror(r.in) != 0 ? line_result::unreadable
                                              : line_result::torn;
            }
        }
        return line_result::too_long;
    }
    line[--size] = '\0';
    if (size > 0 && line[size - 1] == '\r')
        line[--size] = '\0';
    // The same limit with either line end: a spreadsheet's copy reads the same.
    if (size > RECORD_LINE_MAX)
        return line_result::too_long;
    r.line_size = size;
    return line_result::line;
}

using fields = std::array<std::string_view, RECORD_FIELD_COUNT>;

// Splits the line into its fields, unquoting each in place (a field is
// never longer unquoted). false for too few or too many, or a quote that
// does not close where its field does.
bool split(char* line, std::size_t size, fields& out)
{
    const char* const end = line + size;
    char* at = line;
    for (std::size_t n = 0;; ++n) {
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

// A s B, as the drill writes it.
bool read_question(std::string_view text, fact& f)
{
    for (std::size_t k = 0; k < SIGNS.size(); ++k) {
        const std::size_t at = text.find(SIGNS[k]);
        if (at == std::string_view::npos)
            continue;
        long long left = 0;
        long long right = 0;
        if (!number_between({text.data(), at}, 0, 2147483647, left) ||
            !number_between(from(text, at + SIGNS[k].size()), 0, 2147483647, right))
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
    for (const int p : {10, 7, 5, 0}) {
        long long value = -1;
        if (unsigned_number(text, value) && value == p && text.size() <= 2) {
            points = p;
            return true;
        }
    }
    return false;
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
        // Any number of digits, as a program that keeps the time as a
        // double may write it: 3.4000000000000004.
        if (fraction.empty())
            return false;
        for (const char c : fraction) {
            if (!is_digit(c))
                return false;
        }
        // The first two digits, to round to tenths.
        const char first = fraction[0];
        const char second = fraction.size() > 1 ? fraction[1] : '0';
        hundredths = (first - '0') * 10 + (second - '0');
    }
    tenths = static_cast<int>(whole * 10 + (hundredths + 5) / 10);
    return true;
}

bool read_fields(const fields& f, record_row& row)
{
    long long range = 0;
    long long question_no = 0;
    const std::optional<learner_name> name = learner_name_of(f[1], text_encoding::utf8);
    if (!read_started(f[0], row) || !name ||
        !number_between(f[3], RANGE_MIN, RANGE_MAX, range) || !read_ops(f[4], row) ||
        !number_between(f[5], 1, QUESTION_COUNT, question_no) ||
        !read_question(f[6], row.question) || !signed_number(f[7], row.answer) ||
        !read_attempts(f[8], row.attempt_count) || !read_points(f[9], row.points) ||
        !read_seconds(f[10], row.tenths))
        return false;
    row.learner = *name;
    row.settings.range = static_cast<int>(range);
    row.question_no = static_cast<int>(question_no);
    return true;
}

}  // namespace

header_check read_header(record_reader& r)
{
    switch (read_line(r)) {
    case line_result::line: break;
    case line_result::end: return header_check::empty;
    case line_result::unreadable: return header_check::unreadable;
    case line_result::too_long:
    case line_result::torn:
        // The header alone, its line end torn off, is still the header.
        return begins_with_header({r.line.data(), std::strlen(r.line.data())}, true)
                   ? header_check::record
                   : header_check::not_record;
    }
    return begins_with_header({r.line.data(), r.line_size}, true)
               ? header_check::record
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
    fields f{};
    if (!split(r.line.data(), r.line_size, f) || !read_fields(f, row))
        return row_result::damaged;
    return row_result::row;
}
