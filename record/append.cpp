// Opening the record before the first question, and adding a drill's rows
// to it so that nothing it held is ever lost.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/utf8.h"
#include "record/reader.h"
#include "record/record.h"
#include "record/utf16.h"

namespace {

void end_with(practice_record& r, record_state state, int error)
{
    r.state = state;
    r.error = error;
}

// A spreadsheet that keeps renaming a new file over the record could keep
// the drill from ever finding the file still named; it gives up after
// these many tries, with the record as it was.
constexpr int RENAMED_TRIES = 16;

enum class head_state { empty, record, not_record, unreadable };

// Empty is what reading finds, not what the size says: a file of /proc
// says 0 and holds text.
// Bytes of the file as UTF-8: as they are, or made so from UTF-16 (whole
// says they are all the file has from `from` on).
std::string_view as_utf8(std::string_view bytes, bool utf16, bool whole,
                         std::array<char, RECORD_HEAD_SIZE * 3 / 2 + 4>& text)
{
    if (!utf16)
        return bytes;
    const utf16_converted done = utf16_to_utf8(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data(), whole);
    return {text.data(), done.written};
}

head_state head_of(const record_file& file, record_form& form, bool& utf16)
{
    std::array<char, RECORD_HEAD_SIZE> head{};
    const long long got = read_record_file(file, 0, head.data(), head.size());
    if (got < 0)
        return head_state::unreadable;
    if (got == 0)
        return head_state::empty;
    std::string_view bytes(head.data(), static_cast<std::size_t>(got));
    utf16 = bytes.starts_with(UTF16_MARK);
    std::array<char, RECORD_HEAD_SIZE * 3 / 2 + 4> text;
    if (utf16)
        bytes.remove_prefix(UTF16_MARK.size());
    bytes = as_utf8(bytes, utf16, got == file.size, text);
    const std::optional<record_form> found = form_of_header(bytes, got == file.size);
    if (!found)
        return head_state::not_record;
    form = *found;
    return head_state::record;
}

// How a torn last row (another program's, cut short by a power cut) is
// ended, so that new rows start a line of their own and stand outside any
// quoted field it left open: nothing for a file that ends its last line.
enum class torn_end { none, line_end, newline, quote_and_line_end };

// The bytes of the last row that are looked at; a row is far shorter.
constexpr std::size_t TAIL_SIZE = RECORD_HEAD_SIZE;  // read as a head is

// Returns 0, or the error of reading the file's end.
int torn_end_of(const record_file& file, bool utf16, torn_end& end)
{
    std::array<char, TAIL_SIZE> tail{};
    const long long wanted =
        file.size < static_cast<long long>(tail.size()) ? file.size
                                                        : static_cast<long long>(tail.size());
    const long long got =
        read_record_file(file, file.size - wanted, tail.data(), tail.size());
    if (got != wanted)
        return got < 0 && errno != 0 ? errno : EIO;
    std::string_view bytes(tail.data(), static_cast<std::size_t>(got));
    // UTF-16 from a whole unit: the tail starts at an even offset, as every
    // unit of the file does.
    std::array<char, RECORD_HEAD_SIZE * 3 / 2 + 4> text;
    if (utf16 && (file.size - wanted) % 2 != 0)
        bytes.remove_prefix(1);
    bytes = as_utf8(bytes, utf16, true, text);
    if (bytes.ends_with('\n')) {
        end = torn_end::none;
        return 0;
    }
    if (const std::size_t line_end = bytes.rfind('\n'); line_end != std::string_view::npos)
        bytes.remove_prefix(line_end + 1);
    const auto quotes = std::count(bytes.begin(), bytes.end(), '"');
    if (quotes % 2 == 1)
        end = torn_end::quote_and_line_end;
    else
        end = bytes.ends_with('\r') ? torn_end::newline : torn_end::line_end;
    return 0;
}

// Takes the lock on the file the path names now: a spreadsheet saves by
// writing a new file and renaming it over the old, and rows written to
// the old one would go into a file that no longer has a name.
int lock_named_file(practice_record& r)
{
    for (int tries = 0; tries < RENAMED_TRIES; ++tries) {
        int error = lock_record_file(r.file, false);
        // Another program holds it (a drill ending too, or a spreadsheet):
        // the learner is told what the wait is for.
        if (error == RECORD_LOCKED) {
            if (r.calls.waiting != nullptr)
                r.calls.waiting(r.calls.context, r.path);
            error = lock_record_file(r.file, true);
        }
        if (error != 0)
            return error;
        if (record_file_named(r.path, r.file))
            return 0;
        // What the path names now: a file renamed over the record, or
        // nothing, when its disk is gone (a USB stick pulled out) or it
        // was deleted. A record is never made again at the end: the rows
        // would stand alone in a bare folder.
        record_file named;
        if (const int opened = open_record_file(r.path, named, record_open::existing))
            return opened;
        close_record_file(r.file);
        r.file = named;
        r.found_size = -1;
    }
    return EBUSY;
}

struct file_sink {
    const record_file* file;
    int error;
    long long end;  // the file's length after the last write
    bool utf16;     // the bytes go in as UTF-16
};

bool write_to_file(void* context, const char* bytes, std::size_t size)
{
    file_sink& sink = *static_cast<file_sink*>(context);
    if (sink.utf16) {
        // Twice the UTF-8 at most; kept aside, as the writer's buffer is,
        // for the one write of a drill's rows.
        static std::array<unsigned char, 2 * CSV_BUFFER_SIZE> units;
        size = utf8_to_utf16({bytes, size}, units.data());
        bytes = reinterpret_cast<const char*>(units.data());
    }
    sink.error = append_record_file(*sink.file, bytes, size);
    if (sink.error == 0)
        sink.end += static_cast<long long>(size);
    return sink.error == 0;
}

// What must come before the rows: the mark and the header in an empty
// file, a line end after a torn last row. Returns 0 or the error.
int put_preamble(csv_writer& w, const record_file& file, bool utf16)
{
    if (file.size == 0) {
        put_bytes(w, UTF8_MARK);
        put_bytes(w, RECORD_HEADER);
        put_bytes(w, CSV_LINE_END);
        return 0;
    }
    torn_end end = torn_end::none;
    if (const int error = torn_end_of(file, utf16, end))
        return error;
    switch (end) {
    case torn_end::none: break;
    case torn_end::newline: put_bytes(w, "\n"); break;
    case torn_end::quote_and_line_end: put_bytes(w, "\""); [[fallthrough]];
    case torn_end::line_end: put_bytes(w, CSV_LINE_END); break;
    }
    return 0;
}

// What goes before the rows is at most the mark and the header, or a quote
// and a line end; each row is no longer than a line the reader takes.
static_assert(CSV_BUFFER_SIZE >= UTF8_MARK.size() + RECORD_HEADER.size() + 2 +
                                     QUESTION_COUNT * (RECORD_LINE_MAX + CSV_LINE_END.size()),
              "a whole drill's rows go in one write");

// Appends the rows in one write and flushes them to the disk; end is the
// file's length after them. Returns 0 or the error.
int write_rows(practice_record& r, long long& end)
{
    file_sink sink{&r.file, 0, r.file.size, r.context.utf16};
    csv_writer w;
    w.sink = {write_to_file, &sink};
    if (const int error = put_preamble(w, r.file, r.context.utf16))
        return error;
    put_rows(w, r.context, r.entries);
    const bool written = flush_writer(w);
    end = sink.end;
    return written ? sync_record_file(r.file) : sink.error;
}

// A close that fails may mean the rows never reached the disk (NFS tells
// only then), and closing gave the lock up: take it again and cut the rows
// off, if the file is still as this drill left it. Returns whether the
// file is as it was found.
bool undo_after_close(const practice_record& r, long long found,
                      long long written)
{
    record_file again;
    if (open_record_file(r.path, again, record_open::existing) != 0)
        return false;
    const bool cut = lock_record_file(again, true) == 0 &&
                     record_file_named(r.path, again) && again.size == written &&
                     cut_record_file(again, found) == 0;
    close_record_file(again);
    return cut;
}

// One append, from the rows to the close: what it found, and how it went.
struct appending {
    practice_record* record;
    long long found;
};

// A write, flush or close that fails leaves the file cut back to the
// length it was found at, so that it holds whole rows only; the state
// says whether it could be.
void append_locked(void* context)
{
    appending& a = *static_cast<appending*>(context);
    practice_record& r = *a.record;
    long long end = a.found;
    if (const int error = write_rows(r, end)) {
        const bool cut = cut_record_file(r.file, a.found) == 0;
        close_record_file(r.file);
        end_with(r, cut ? record_state::as_it_was : record_state::torn, error);
        return;
    }
    if (const int error = close_record_file(r.file)) {
        const bool cut = undo_after_close(r, a.found, end);
        end_with(r, cut ? record_state::as_it_was : record_state::torn, error);
        return;
    }
    end_with(r, record_state::appended, 0);
}

// The error a failed read left, or EIO where it left none.
int read_error()
{
    return errno != 0 ? errno : EIO;
}

// What the reader takes a file without a byte order mark for: UTF-8
// unless a line of it is not, then GBK where such a line is GBK. A
// spreadsheet may have saved it again in the other since the drill began.
enum class file_text { utf8, gbk, neither };

bool is_gbk_text(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80U)
            continue;
        if (lead == 0x80U || lead == 0xffU || at + 1 == text.size())
            return false;
        const auto trail = static_cast<unsigned char>(text[++at]);
        if (trail < 0x40U || trail == 0x7fU || trail == 0xffU)
            return false;
    }
    return true;
}

// A whole line: true once the text is known to be GBK.
bool note_line(std::string_view line, bool& not_utf8)
{
    if (is_utf8_text(line))
        return false;
    not_utf8 = true;
    return is_gbk_text(line);
}

// Reads the file through from the start (it is locked), line by line, as
// the reader takes its rows: a line longer than any row, and a last line
// without its line end (torn, perhaps inside a character), are damage
// that says nothing of the text. Returns 0 or the error of reading it.
int text_of_file(const record_file& file, file_text& text)
{
    std::array<char, 2 * (RECORD_LINE_MAX + 2)> bytes;
    bool not_utf8 = false;
    bool passing = false;  // over a line longer than any row
    long long offset = 0;
    std::size_t kept = 0;
    for (;;) {
        const long long got =
            read_record_file(file, offset, bytes.data() + kept, bytes.size() - kept);
        if (got < 0)
            return read_error();
        if (got == 0)
            break;
        offset += got;
        std::string_view held(bytes.data(), kept + static_cast<std::size_t>(got));
        for (std::size_t end = held.find('\n'); end != std::string_view::npos;
             end = held.find('\n')) {
            const std::string_view line = held.substr(0, end + 1);
            held.remove_prefix(end + 1);
            const bool whole = !passing && line.size() <= RECORD_LINE_MAX + 2;
            passing = false;
            if (whole && note_line(line, not_utf8)) {
                text = file_text::gbk;
                return 0;
            }
        }
        if (held.size() == bytes.size()) {
            passing = true;
            held = {};
        }
        kept = held.size();
        std::memmove(bytes.data(), held.data(), kept);
    }
    text = not_utf8 ? file_text::neither : file_text::utf8;
    return 0;
}

// Whether the file is the one the drill opened, as it was then: the
// rows' text is then what the drill found before its first question.
bool as_found(const practice_record& r)
{
    return r.file.size == r.found_size && r.file.written == r.found_written;
}

// The rows go in the text the file has now: GBK in a file a spreadsheet
// saved again as GBK since the drill began, and UTF-8 in one it saved
// again as UTF-8; a file saved again in neither is refused. Returns the
// state the append ends in where they cannot, or open.
record_state take_text_of_file(practice_record& r, int& error)
{
    error = 0;
    if (r.context.utf16 || r.file.size == 0) {
        r.context.gbk = false;
        return record_state::open;
    }
    if (as_found(r))
        return record_state::open;
    std::array<char, 3> first{};
    const long long got = read_record_file(r.file, 0, first.data(), first.size());
    if (got < 0) {
        error = read_error();
        return record_state::as_it_was;
    }
    if (std::string_view(first.data(), static_cast<std::size_t>(got)) == UTF8_MARK) {
        r.context.gbk = false;
        return record_state::open;
    }
    file_text text = file_text::utf8;
    if ((error = text_of_file(r.file, text)) != 0)
        return record_state::as_it_was;
    switch (text) {
    case file_text::utf8: r.context.gbk = false; return record_state::open;
    case file_text::gbk:
        return r.context.gbk || rows_in_gbk(r.context) ? record_state::open
                                                        : record_state::name_not_in_gbk;
    // Lines that are neither, in a file the drill found not UTF-8 either
    // (a row a hand typed in Latin-1, read as damage), are no change: the
    // rows go in as they would have.
    case file_text::neither: break;
    }
    return r.context.gbk ? record_state::open : record_state::unknown_text;
}

void lock_and_append(practice_record& r)
{
    if (const int error = lock_named_file(r)) {
        close_record_file(r.file);
        end_with(r, error == ENOENT ? record_state::gone : record_state::as_it_was, error);
        return;
    }
    // The rows go in the form the file has now, as a spreadsheet saved it.
    const head_state head = head_of(r.file, r.context.form, r.context.utf16);
    if (head != head_state::record && head != head_state::empty) {
        const int error = head == head_state::unreadable ? read_error() : 0;
        close_record_file(r.file);
        end_with(r, head == head_state::unreadable ? record_state::as_it_was
                                                   : record_state::not_a_record,
                 error);
        return;
    }
    int error = 0;
    if (const record_state text = take_text_of_file(r, error); text != record_state::open) {
        close_record_file(r.file);
        end_with(r, text, error);
        return;
    }
    appending a{&r, r.file.size};
    with_signals_held(append_locked, &a);
}

}  // namespace

const char* record_path_or_default(const char* path, record_path& default_path,
                                   int& error)
{
    if (path != nullptr)
        return path;
    error = default_record_path(default_path);
    return error == 0 ? default_path.data() : nullptr;
}

std::FILE* open_record_to_read_waiting(const char* path, const record_calls& calls,
                                       int& error)
{
    std::FILE* in = open_record_to_read(path, false, error);
    if (in == nullptr && error == RECORD_LOCKED) {
        if (calls.waiting != nullptr)
            calls.waiting(calls.context, path);
        in = open_record_to_read(path, true, error);
    }
    return in;
}

void open_practice_record(practice_record& r, const char* path)
{
    local_time_now(r.context.started);
    int error = 0;
    r.path = record_path_or_default(path, r.default_path, error);
    if (r.path == nullptr) {
        r.path = r.default_path.data();
        end_with(r, error == ENOENT ? record_state::no_home : record_state::unusable, error);
        return;
    }
    if (path == nullptr) {
        if (const int made = make_record_folders(r.path)) {
            end_with(r, record_state::unusable, made);
            return;
        }
    }
    // A record named with --record may be a class's, which other
    // accounts add to: it is made as the umask allows, the default one
    // private.
    const record_open how = path == nullptr ? record_open::create : record_open::create_shared;
    if (const int opened = open_record_file(r.path, r.file, how)) {
        end_with(r, record_state::unusable, opened);
        return;
    }
    r.found_size = r.file.size;
    r.found_written = r.file.written;
    record_form form{};
    bool utf16 = false;
    const head_state head = head_of(r.file, form, utf16);
    if (head == head_state::record || head == head_state::empty) {
        const int locks = check_record_locks(r.file);
        if (locks != 0)
            close_record_file(r.file);
        end_with(r, locks == 0 ? record_state::open : record_state::unusable, locks);
        return;
    }
    error = head == head_state::unreadable ? read_error() : 0;
    close_record_file(r.file);
    end_with(r, head == head_state::unreadable ? record_state::unusable
                                               : record_state::not_a_record,
             error);
}

void append_drill(practice_record& r)
{
    if (r.state != record_state::open)
        return;
    lock_and_append(r);
}

void close_practice_record(practice_record& r)
{
    close_record_file(r.file);
    if (r.state == record_state::open)
        end_with(r, record_state::closed, 0);
}

bool drill_lost(const practice_record& r)
{
    switch (r.state) {
    case record_state::closed:
    case record_state::open:
    case record_state::appended: return false;
    case record_state::no_home:
    case record_state::unusable:
    case record_state::not_a_record:
    case record_state::as_it_was:
    case record_state::torn:
    case record_state::gone:
    case record_state::name_not_in_gbk:
    case record_state::unknown_text: break;
    }
    return true;
}
