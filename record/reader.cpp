#include "record/reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"
#include "record/csv.h"
#include "record/utf16.h"

// A row the drill writes: ops, the name (every byte a doubled quote at
// worst), three attempts of at most 40 bytes, and the rest.
constexpr std::size_t ATTEMPTS_MOST = 120;
static_assert(RECORD_LINE_MAX >= RECORD_OPS_MAX + (NAME_MAX_BYTES * 2) + 2 + ATTEMPTS_MOST + 200,
              "a row a drill writes could be too long to read");

namespace {

enum class line_result { line, too_long, torn, end, unreadable };

// UTF-16 read into out as UTF-8, room bytes at most; 0 only at the end.
std::size_t read_utf16(record_reader& r, char* out, std::size_t room)
{
    std::array<unsigned char, 16384> raw;
    for (;;) {
        std::memcpy(raw.data(), r.carry.data(), r.carry_size);
        // Every 2 bytes of UTF-16 make at most 3 of UTF-8.
        const std::size_t want = std::min(raw.size(), room / 3 * 2) & ~std::size_t{3};
        if (want <= r.carry_size)
            return 0;
        const std::size_t got = std::fread(raw.data() + r.carry_size, 1, want - r.carry_size, r.in);
        const std::size_t size = r.carry_size + got;
        const utf16_converted done = utf16_to_utf8(raw.data(), size, out, got == 0);
        r.carry_size = size - done.used;
        std::memcpy(r.carry.data(), raw.data() + done.used, r.carry_size);
        if (done.written != 0 || got == 0)
            return done.written;
    }
}

// More of the file after the bytes not yet cut, which move to the front.
// false when nothing more came: the end of the file, or a failure.
bool read_block(record_reader& r)
{
    const std::size_t kept = r.end - r.begin;
    std::memmove(r.block.data(), r.block.data() + r.begin, kept);
    r.begin = 0;
    r.end = kept;
    char* const at = r.block.data() + kept;
    const std::size_t room = r.block.size() - kept;
    const std::size_t got = r.utf16 ? read_utf16(r, at, room) : std::fread(at, 1, room, r.in);
    r.end += got;
    if (got == 0)
        r.file_ended = true;
    return got != 0;
}

// The first bytes: UTF-16's mark makes the rest UTF-16, read as UTF-8
// after UTF-8's mark.
void begin_reading(record_reader& r)
{
    std::array<char, 2> first{};
    const std::size_t got = std::fread(first.data(), 1, first.size(), r.in);
    if (got == UTF16_MARK.size() && std::string_view(first.data(), got) == UTF16_MARK) {
        r.utf16 = true;
        std::memcpy(r.block.data(), UTF8_MARK.data(), UTF8_MARK.size());
        r.end = UTF8_MARK.size();
        return;
    }
    std::memcpy(r.block.data(), first.data(), got);
    r.end = got;
    if (got < first.size())
        r.file_ended = true;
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

line_result ended(record_reader& r, line_result clean)
{
    r.at_end = true;
    return std::ferror(r.in) != 0 ? line_result::unreadable : clean;
}

// A last line the file ends without a line end after, as a text editor
// may save it: read as a row if every field of it reads whole, so that it
// counts the same before and after a drill appends a line end to it. A
// write cut off where a field no longer reads as its form (in started,
// inside a quote, in the seconds' fraction) is damage; one cut inside the
// seconds' digits cannot be told from a shorter time. The line is given the
// line end the fields' reading stops at; the bytes before it were moved
// to the front of the block when the end was found, so there is room.
line_result take_last_line(record_reader& r)
{
    if (r.end == r.block.size())
        return ended(r, line_result::torn);
    r.block[r.end] = '\n';
    r.begin = r.end;
    if (r.line_size > 0 && r.line[r.line_size - 1] == '\r')
        --r.line_size;
    return ended(r, line_result::line);
}

// The line that begins at first, up to line_end (null: the file ends
// without one).
line_result take_line(record_reader& r, char* first, std::size_t unread,
                      const char* line_end)
{
    ++r.line_no;
    r.line = first;
    r.line_size = line_end != nullptr ? static_cast<std::size_t>(line_end - first)
                                      : unread;
    // The limit is the row's, whichever line end follows it, or is still
    // to come after a CR at the end of the file.
    const bool cr = r.line_size > 0 && first[r.line_size - 1] == '\r';
    if (r.line_size - (cr ? 1 : 0) > RECORD_LINE_MAX) {
        if (line_end == nullptr)
            return pass_long_line(r);
        r.begin += r.line_size + 1;
        return line_result::too_long;
    }
    if (line_end == nullptr)
        return take_last_line(r);
    r.begin += r.line_size + 1;
    if (cr)
        --r.line_size;
    return line_result::line;
}

// The next line, without its line end, in r.line; a whole line is still
// followed there by its line end.
line_result read_line(record_reader& r)
{
    if (r.at_end)
        return line_result::end;
    for (;;) {
        char* const first = r.block.data() + r.begin;
        const std::size_t unread = r.end - r.begin;
        const auto* const line_end =
            static_cast<const char*>(std::memchr(first, '\n', unread));
        // A row at the limit may still have its CR and LF to come.
        if (line_end != nullptr || unread > RECORD_LINE_MAX + 1 || r.file_ended) {
            if (unread == 0)
                return ended(r, line_result::end);
            return take_line(r, first, unread, line_end);
        }
        read_block(r);
    }
}

// The fields every row of a drill shares: started, learner, program,
// range and ops.
constexpr std::size_t SHARED_FIELDS = 5;
using shared_fields = std::array<std::string_view, SHARED_FIELDS>;

// The quoted field at at, unquoted in place (a field is never longer
// unquoted, so its text ends before its closing quote); at moves past the
// closing quote. false if it does not close.
bool unquote(char*& at, const char* end, char*& text_end)
{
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
            text_end = put;
            return true;
        }
        *put++ = *at++;
    }
}

// Splits the shared fields off the front of the line, unquoting each in
// place; rest is where the next field begins. false if the line ends
// before it, or a quote does not close where its field does.
bool split_shared(char* at, const char* end, shared_fields& out, char*& rest)
{
    for (std::string_view& field : out) {
        if (at < end && *at == '"') {
            char* const start = at;
            char* text_end = nullptr;
            if (!unquote(at, end, text_end))
                return false;
            field = {start, static_cast<std::size_t>(text_end - start)};
        } else {
            char* const start = at;
            while (at < end && *at != ',')
                ++at;
            field = {start, static_cast<std::size_t>(at - start)};
        }
        if (at == end || *at != ',')
            return false;
        ++at;  // the comma
    }
    rest = at;
    return true;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits alone, at most 10 of them, from low to high.
bool number_between(std::string_view text, long long low, long long high,
                    long long& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

bool read_started(std::string_view text, record_row& row)
{
    const std::optional<started_time> time = parse_started(text);
    if (!time)
        return false;
    row.day = time->day;
    row.instant = time->instant;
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

// started, learner, range and ops (the program is anything).
bool read_shared(const shared_fields& f, bool gbk, record_row& row)
{
    long long range = 0;
    const std::optional<learner_name> name =
        gbk ? learner_name_of_gbk_record(f[1]) : learner_name_of(f[1], text_encoding::utf8);
    if (!read_started(f[0], row) || !name ||
        !number_between(f[3], RANGE_MIN, RANGE_MAX, range) || !read_ops(f[4], row))
        return false;
    row.learner = *name;
    row.settings.range = static_cast<int>(range);
    return true;
}

// A row's own fields are read where they lie, through a cursor: each
// take_ function takes its form at the cursor and moves it past, and the
// field must end there. The text read always ends in a byte that none of
// the forms has (the line end after a line, or TEXT_END written after a
// field unquoted in place), so nothing reads past it unawares.
constexpr char TEXT_END = '\n';

struct cursor {
    const char* at;
    const char* end;  // *end is a line end or TEXT_END
};

bool at_field_end(const cursor& c)
{
    return c.at == c.end || *c.at == ',';
}

// 1 to most digits (most at most 10: a number up to 9,999,999,999).
bool take_digits(cursor& c, int most, long long& value)
{
    std::uint64_t v = 0;
    int n = 0;
    // One more than most is looked at, to tell a longer number.
    for (; n <= most; ++n) {
        const unsigned digit = static_cast<unsigned char>(c.at[n]) - unsigned{'0'};
        if (digit > 9)
            break;
        v = v * 10 + digit;
    }
    if (n == 0 || n > most)
        return false;
    c.at += n;
    value = static_cast<long long>(v);
    return true;
}

bool take_between(cursor& c, long long low, long long high, long long& value)
{
    return take_digits(c, 10, value) && value >= low && value <= high;
}

bool take_signed(cursor& c, long long& value)
{
    const bool negative = *c.at == '-';
    if (negative)
        ++c.at;
    if (!take_digits(c, 10, value))
        return false;
    if (negative)
        value = -value;
    return true;
}

// The sign between a question's numbers as the drill writes it: a space,
// the kind's sign in the record's encoding (" × "), a space. Compared a
// byte at a time: the text ends in a byte that no sign holds, where the
// comparing stops.
bool take_sign(cursor& c, bool gbk, op_kind& kind)
{
    if (c.at[0] != ' ')
        return false;
    for (const kind_rule& rule : KINDS) {
        const char* const sign = gbk ? rule.sign.gbk : rule.sign.utf8;
        std::size_t n = 0;
        while (sign[n] != '\0' && c.at[1 + n] == sign[n])
            ++n;
        if (sign[n] == '\0' && c.at[1 + n] == ' ') {
            kind = rule.kind;
            c.at += n + 2;
            return true;
        }
    }
    return false;
}

// A s B.
bool take_question(cursor& c, bool gbk, fact& f)
{
    long long left = 0;
    long long right = 0;
    op_kind kind{};
    if (!take_between(c, 0, 2147483647, left) || !take_sign(c, gbk, kind) ||
        !take_between(c, 0, 2147483647, right))
        return false;
    f = {static_cast<int>(left), kind, static_cast<int>(right)};
    return true;
}

// None, or up to three attempts, each a number or ?, single-spaced.
bool take_attempts(cursor& c, int& count)
{
    count = 0;
    if (at_field_end(c))
        return true;
    for (;;) {
        long long unused = 0;
        if (count == MAX_ATTEMPTS)
            return false;
        if (*c.at == '?')
            ++c.at;
        else if (!take_signed(c, unused))
            return false;
        ++count;
        if (*c.at != ' ')
            return true;
        ++c.at;
    }
}

bool take_points(cursor& c, int& points)
{
    long long value = -1;
    if (!take_digits(c, 2, value))
        return false;
    if (value != 10 && value != 7 && value != 5 && value != 0)
        return false;
    points = static_cast<int>(value);
    return true;
}

// None, or a decimal: 3.4, 3, 3.45 (to the nearest tenth).
bool take_seconds(cursor& c, int& tenths)
{
    tenths = -1;
    if (at_field_end(c))
        return true;
    long long whole = 0;
    if (!take_between(c, 0, 100000000, whole))
        return false;
    long long hundredths = 0;
    if (*c.at == '.') {
        const char* const fraction = ++c.at;
        // Any number of digits: a program that keeps times as doubles
        // writes 3.4000000000000004.
        while (static_cast<unsigned char>(*c.at) - unsigned{'0'} <= 9)
            ++c.at;
        if (c.at == fraction)
            return false;
        // The first two digits, to round to tenths.
        const char second = c.at - fraction > 1 ? fraction[1] : '0';
        hundredths = (fraction[0] - '0') * 10 + (second - '0');
    }
    tenths = static_cast<int>(whole * 10 + (hundredths + 5) / 10);
    return true;
}

// Reads the field at at with take, and the comma after it (none after the
// last). A quoted field is unquoted in place first, and take must take
// all of it.
template <typename Take>
bool read_field(char*& at, char* const end, bool last, Take take)
{
    // *end is the line end.
    cursor c{at, end};
    const bool quoted = *at == '"';
    if (quoted) {
        char* text_end = nullptr;
        if (!unquote(at, end, text_end))
            return false;
        *text_end = TEXT_END;
        c.end = text_end;
    }
    if (!take(c) || (quoted && c.at != c.end))
        return false;
    if (!quoted)
        at += c.at - at;
    if (last)
        return at == end;
    if (*at != ',')
        return false;
    ++at;
    return true;
}

// question_no, question, answer, attempts, points and seconds, from at to
// the end of the line, which is followed by its line end.
bool read_own(char* at, char* const end, bool gbk, record_row& row)
{
    long long question_no = 0;
    if (!read_field(at, end, false, [&](cursor& c) {
            return take_between(c, 1, QUESTION_COUNT, question_no);
        }) ||
        !read_field(at, end, false,
                    [&](cursor& c) { return take_question(c, gbk, row.question); }) ||
        !read_field(at, end, false, [&](cursor& c) { return take_signed(c, row.answer); }) ||
        !read_field(at, end, false,
                    [&](cursor& c) { return take_attempts(c, row.attempt_count); }) ||
        !read_field(at, end, false, [&](cursor& c) { return take_points(c, row.points); }) ||
        !read_field(at, end, true, [&](cursor& c) { return take_seconds(c, row.tenths); }))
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
    row.shared_id = from_row.shared_id;
}

bool begins_as_known(const record_reader& r)
{
    const known_prefix& known = r.prefix;
    return known.raw_size != 0 && r.line_size >= known.raw_size &&
           std::memcmp(r.line, known.raw.data(), known.raw_size) == 0;
}

// A row that begins with the same bytes as the last one checked has the
// same shared fields: they are checked once a drill, not once a row.
bool read_fields(record_reader& r, record_row& row)
{
    known_prefix& known = r.prefix;
    char* const end = r.line + r.line_size;
    if (begins_as_known(r)) {
        // Most often the row before was of the same drill, and left them.
        if (row.shared_id != known.row.shared_id)
            take_shared(known.row, row);
        return read_own(r.line + known.raw_size, end, r.gbk, row);
    }
    known.raw_size = 0;
    row.shared_id = 0;
    const std::size_t kept = r.line_size < RECORD_PREFIX_MAX ? r.line_size : RECORD_PREFIX_MAX;
    std::memcpy(known.raw.data(), r.line, kept);
    shared_fields f{};
    char* rest = nullptr;
    if (!split_shared(r.line, end, f, rest) || !read_shared(f, r.gbk, row))
        return false;
    row.shared_id = ++r.shared_ids;
    const auto size = static_cast<std::size_t>(rest - r.line);
    if (size <= kept) {
        known.raw_size = size;
        std::memcpy(known.ops.data(), row.settings.ops.data(), row.settings.ops.size());
        row.settings.ops = {known.ops.data(), row.settings.ops.size()};
        take_shared(row, known.row);
    }
    return read_own(rest, end, r.gbk, row);
}

// Splits the line at the form's separator, RFC 4180's quotes undone in
// place; false if a quote does not close or there are more columns than
// the header named (past it only empty ones, which a spreadsheet may add).
bool split_columns(char* at, const char* end, const record_form& form,
                   std::array<std::string_view, RECORD_COLUMNS_MAX>& columns)
{
    std::size_t n = 0;
    for (;;) {
        char* const start = at;
        char* text_end = nullptr;
        if (at != end && *at == '"') {
            if (!unquote(at, end, text_end))
                return false;
        } else {
            while (at != end && *at != form.separator)
                ++at;
            text_end = at;
        }
        const std::string_view field(start, static_cast<std::size_t>(text_end - start));
        if (n < form.column_count)
            columns[n++] = field;
        else if (!field.empty())
            return false;
        if (at == end)
            return n == form.column_count;
        if (*at != form.separator)
            return false;
        ++at;
    }
}

// The row in the program's form, in r.normal, and r.line set to it: its
// fields in order, commas between, a point for a decimal comma.
// Puts the normal form's bytes one at a time, counting those it has no
// room for, so that a row too long to hold shows.
struct normal_writer {
    record_reader& r;
    std::size_t n = 0;

    void put(char c)
    {
        if (n < r.normal.size() - 1)
            r.normal[n] = c;
        ++n;
    }
};

// A field as the program writes it: quoted where it holds a comma or a
// quote. The seconds never are: their decimal mark is made a point
// (Excel's Unicode text writes a decimal comma where the system has one,
// though its separator is a tab).
void put_field(normal_writer& w, std::string_view field, bool seconds, char decimal)
{
    const bool quote = !seconds && field.find_first_of(",\"") != std::string_view::npos;
    if (quote)
        w.put('"');
    for (char c : field) {
        if (seconds && (c == decimal || c == ','))
            c = '.';
        w.put(c);
        if (quote && c == '"')
            w.put('"');
    }
    if (quote)
        w.put('"');
}

bool put_in_own_form(record_reader& r)
{
    std::array<std::string_view, RECORD_COLUMNS_MAX> columns{};
    if (!split_columns(r.line, r.line + r.line_size, r.form, columns))
        return false;
    std::array<std::string_view, RECORD_FIELD_COUNT> fields{};
    for (std::size_t k = 0; k < r.form.column_count; ++k) {
        if (r.form.columns[k] != OTHER_COLUMN)
            fields[r.form.columns[k]] = columns[k];
    }
    normal_writer w{r};
    constexpr std::size_t SECONDS = RECORD_FIELD_COUNT - 1;
    for (std::size_t f = 0; f < RECORD_FIELD_COUNT; ++f) {
        if (f > 0)
            w.put(',');
        put_field(w, fields[f], f == SECONDS, r.form.decimal);
    }
    if (w.n >= r.normal.size() - 1)
        return false;
    r.normal[w.n] = '\n';
    r.line = r.normal.data();
    r.line_size = w.n;
    return true;
}

}  // namespace

header_check read_header(record_reader& r)
{
    begin_reading(r);
    switch (read_line(r)) {
    case line_result::line:
    case line_result::torn: break;
    case line_result::end: return header_check::empty;
    case line_result::unreadable: return header_check::unreadable;
    // No header is that long.
    case line_result::too_long: return header_check::not_record;
    }
    r.marked = std::string_view(r.line, r.line_size).starts_with(UTF8_MARK);
    // The header alone, its line end torn off, is still the header.
    const std::optional<record_form> form = form_of_header({r.line, r.line_size}, true);
    if (!form)
        return header_check::not_record;
    r.form = *form;
    return header_check::record;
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
    if (!r.form.own && !put_in_own_form(r))
        return row_result::damaged;
    if (read_fields(r, row))
        return row_result::row;
    // Read unquoted in place, the line is still its bytes, in another order.
    if (!r.gbk && !r.marked && !is_utf8_text({r.line, r.line_size}))
        r.saw_not_utf8 = true;
    return row_result::damaged;
}
