/*
 * Puts the record's fields out as CSV and recognises the record's header at the start of a file.
 * Outgoing bytes collect in the writer's buffer, which goes to the sink when it is full or when
 * the caller flushes, so a last flush is needed after the last field. The header check reads
 * fields the other way, undoing quotes, and compares them with RECORD_HEADER one by one.
 */
#include "record/csv.h"

#include <algorithm>
#include <cstring>

namespace {

bool needs_quotes(std::string_view field)
{
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Takes one field from the front of text, as a spreadsheet may have saved
// it (quoted or not); false if a quoted field does not close.
bool take_field(std::string_view& text, std::array<char, 32>& field,
                std::size_t& size)
{
    // size counts the bytes past the array's end too, though they are dropped, so a field too long
    // for it shows as size above 32 and cannot pass for a short name.
    size = 0;
    const auto keep = [&](char c) {
        if (size < field.size())
            field[size] = c;
        ++size;
    };
    if (text.empty() || text.front() != '"') {
        while (!text.empty() && text.front() != ',' && text.front() != '\r' &&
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
        // Inside quotes a doubled quote stands for one, and a single one closes the field.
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

}  // namespace

// Input longer than the buffer goes through in pieces. The loop ends even when the sink fails,
// because a flush empties the buffer either way.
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
    if (!needs_quotes(field)) {
        put_bytes(w, field);
        return;
    }
    // Each piece ends with a quote from the field, and a second one follows it: a"b is written as
    // "a""b".
    put_bytes(w, "\"");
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
    // After one failed write nothing more reaches the sink, and failed stays set.
    if (w.used != 0 && !w.failed)
        w.failed = !w.sink.write(w.sink.context, w.buffer.data(), w.used);
    w.used = 0;
    return !w.failed;
}

bool begins_with_header(std::string_view head, bool whole)
{
    if (head.starts_with(UTF8_MARK))
        head.remove_prefix(UTF8_MARK.size());
    std::string_view names = RECORD_HEADER;
    for (std::size_t n = 0; n < RECORD_FIELD_COUNT; ++n) {
        if (n > 0) {
            if (head.empty() || head.front() != ',')
                return false;
            head.remove_prefix(1);
        }
        std::array<char, 32> field{};
        std::size_t size = 0;
        if (!take_field(head, field, size))
            return false;
        const std::size_t comma = std::min(names.find(','), names.size());
        const std::string_view name(names.data(), comma);
        // The sizes are compared first, so the view never reaches past the array.
        if (size != name.size() || name != std::string_view(field.data(), size))
            return false;
        // Drops the name and its comma: 8 bytes for "started,". The last name has no comma, and
        // min stops at the end.
        names.remove_prefix(std::min(names.size(), comma + 1));
    }
    return head.starts_with("\r\n") || head.starts_with("\n") ||
           (head.empty() && whole);
}
