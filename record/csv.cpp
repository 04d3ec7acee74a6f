/*
 * Gathers CSV bytes in a fixed buffer that empties into a sink, and works out from a file's first
 * line how its columns are laid out. Fields pass through put_field_in, which adds quotes where
 * needed, to put_bytes, which flushes when the buffer is full; the last bytes leave only when the
 * caller calls flush_writer. In the other direction form_of_header picks the separator, then
 * alternates take_field and field_named along the line until a field is not followed by that
 * separator.
 */
#include "record/csv.h"

#include <algorithm>
#include <cstring>

namespace {

bool needs_quotes(std::string_view field, char separator)
{
    return field.find_first_of("\"\r\n") != std::string_view::npos ||
           field.find(separator) != std::string_view::npos;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes one field from the front of text, as a spreadsheet may have saved
// it (quoted or not), at most field's size of it; false if a quoted field
// does not close.
bool take_field(std::string_view& text, char separator, std::array<char, 32>& field,
                std::size_t& size)
{
    size = 0;
    // size goes on counting past the 32 characters kept, so the caller can tell a name that was
    // cut from one that fits.
    const auto keep = [&](char c) {
        if (size < field.size())
            field[size] = c;
        ++size;
    };
    if (text.empty() || text.front() != '"') {
        while (!text.empty() && text.front() != separator && text.front() != '\r' &&
               text.front() != '\n') {
            keep(text.front());
            text.remove_prefix(1);
        }
        return true;
    }
    text.remove_prefix(1);
    for (;;) {
        if (text.empty())
            return false;
        const char c = text.front();
        text.remove_prefix(1);
        if (c != '"') {
            keep(c);
        } else if (!text.empty() && text.front() == '"') {
            keep('"');
            text.remove_prefix(1);
        } else {
            return true;
        }
    }
}

// Which of the record's fields a column of this name holds, in any
// letter case; OTHER_COLUMN for none.
std::uint8_t field_named(std::string_view name)
{
    std::string_view names = RECORD_HEADER;
    for (std::uint8_t n = 0; n < RECORD_FIELD_COUNT; ++n) {
        const std::size_t comma = std::min(names.find(','), names.size());
        const std::string_view field = names.substr(0, comma);
        if (field.size() == name.size() &&
            std::equal(field.begin(), field.end(), name.begin(),
                       [](char a, char b) { return a == lower(b); }))
            return n;
        // The last name has no comma after it, so comma + 1 would pass the end, which
        // remove_prefix does not allow.
        names.remove_prefix(std::min(names.size(), comma + 1));
    }
    return OTHER_COLUMN;
}

// The first separator outside quotes: a comma, a semicolon or a tab.
char separator_of(std::string_view line)
{
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote inside a quoted field flips this twice and so changes nothing.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            return c;
    }
    return ',';
}

}  // namespace

void put_bytes(csv_writer& w, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (w.used == w.buffer.size())
            flush_writer(w);
        const std::size_t n = std::min(bytes.size(), w.buffer.size() - w.used);
        std::memcpy(w.buffer.data() + w.used, bytes.data(), n);
        w.used += n;
        bytes.remove_prefix(n);
    }
}

void put_field(csv_writer& w, std::string_view field)
{
    put_field_in(w, field, ',');
}

void put_field_in(csv_writer& w, std::string_view field, char separator)
{
    if (!needs_quotes(field, separator)) {
        put_bytes(w, field);
        return;
    }
    put_bytes(w, "\"");
    // Each piece ends with a quote and gets a second one: a"b goes out as a"" and then b.
    for (std::size_t quote = field.find('"'); quote != std::string_view::npos;
         quote = field.find('"')) {
        put_bytes(w, {field.data(), quote + 1});
        put_bytes(w, "\"");
        field.remove_prefix(quote + 1);
    }
    put_bytes(w, field);
    put_bytes(w, "\"");
}

bool flush_writer(csv_writer& w)
{
    // After one failed write the sink is not called again and later bytes are dropped; used still
    // returns to 0, or put_bytes would loop for ever on a full buffer.
    if (w.used != 0 && !w.failed)
        w.failed = !w.sink.write(w.sink.context, w.buffer.data(), w.used);
    w.used = 0;
    return !w.failed;
}

std::optional<record_form> form_of_header(std::string_view head, bool whole)
{
    if (head.starts_with(UTF8_MARK))
        head.remove_prefix(UTF8_MARK.size());
    record_form form{};
    form.separator = separator_of(head.substr(0, head.find('\n')));
    form.decimal = form.separator == ';' ? ',' : '.';
    std::array<bool, RECORD_FIELD_COUNT> seen{};
    for (;;) {
        std::array<char, 32> name{};
        std::size_t size = 0;
        // The count is tested before a field is taken, so a 33rd column is refused before it could
        // be written past the end of columns.
        if (form.column_count == RECORD_COLUMNS_MAX || !take_field(head, form.separator, name, size))
            return std::nullopt;
        const std::uint8_t field =
            size <= name.size() ? field_named({name.data(), size}) : OTHER_COLUMN;
        if (field != OTHER_COLUMN) {
            if (seen[field])
                return std::nullopt;
            seen[field] = true;
        }
        form.own = form.own && field == form.column_count;
        form.columns[form.column_count++] = field;
        if (head.empty() || head.front() != form.separator)
            break;
        head.remove_prefix(1);
    }
    if (!std::ranges::all_of(seen, [](bool b) { return b; }))
        return std::nullopt;
    // A twelfth column of another name passes the test of place, since OTHER_COLUMN is 11 and so
    // is column_count there; the count is what rules it out.
    form.own = form.own && form.column_count == RECORD_FIELD_COUNT && form.separator == ',';
    // Without a line end the last name may be cut short, so the end of head counts only when head
    // is the whole file.
    if (head.starts_with("\r\n") || head.starts_with("\n") || (head.empty() && whole))
        return form;
    return std::nullopt;
}

bool begins_with_header(std::string_view head, bool whole)
{
    return form_of_header(head, whole).has_value();
}
