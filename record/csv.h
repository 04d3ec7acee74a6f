// The record's CSV, as RFC 4180 writes it: commas, CRLF line ends, a field
// in double quotes where it holds a comma, a quote or a line break. It is
// UTF-8 and begins with a byte order mark, which is how Excel, WPS and
// LibreOffice know to show Chinese names as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::string_view UTF8_MARK = "\xef\xbb\xbf";
inline constexpr std::string_view CSV_LINE_END = "\r\n";
inline constexpr std::string_view RECORD_HEADER =
    "started,learner,program,range,ops,question_no,question,answer,attempts,"
    "points,seconds";
inline constexpr std::size_t RECORD_FIELD_COUNT = 11;

// The most signs -o may have in a drill kept in a record: each row holds
// them, and a reader of the record takes no line past a length.
inline constexpr std::size_t RECORD_OPS_MAX = 1000;

// Where the bytes go: a file, or memory in the tests. false on failure.
struct byte_sink {
    bool (*write)(void* context, const char* bytes, std::size_t size);
    void* context;
};

// Bytes gathered and handed to the sink a buffer at a time: a drill's
// rows, however long its ops, in one or a few writes.
// Room for a whole drill's rows, the longest there can be, and what goes
// before them: they reach the file in one write, so that a drill ended
// between two writes cannot leave half of its rows (append.cpp checks).
inline constexpr std::size_t CSV_BUFFER_SIZE = std::size_t{96} * 1024;

// Set up as csv_writer w; w.sink = ...; the buffer starts as it is.
struct csv_writer {
    byte_sink sink{};
    std::array<char, CSV_BUFFER_SIZE> buffer;
    std::size_t used = 0;
    bool failed = false;
};

void put_bytes(csv_writer& w, std::string_view bytes);
// One field, quoted where it needs to be.
void put_field(csv_writer& w, std::string_view field);
// Hands everything gathered to the sink; false if any write failed.
bool flush_writer(csv_writer& w);

// One field in a record of this separator, quoted where it needs to be.
void put_field_in(csv_writer& w, std::string_view field, char separator);

// The columns a record's file may have, the teacher's own among them.
inline constexpr std::size_t RECORD_COLUMNS_MAX = 32;
// A column that holds none of the record's fields.
inline constexpr std::uint8_t OTHER_COLUMN = RECORD_FIELD_COUNT;

// The form a spreadsheet saved the record in: its separator (a comma, or a
// semicolon or a tab), its decimal mark (a comma where the separator is a
// semicolon, as Excel has it in many European languages), and which of the
// record's fields each of its columns holds, in its order.
struct record_form {
    char separator = ',';
    char decimal = '.';
    std::array<std::uint8_t, RECORD_COLUMNS_MAX> columns{};
    std::size_t column_count = 0;
    // The program's own: every field in its place, commas, a point.
    bool own = true;
};

// The form of a file that begins with head, if it begins with a record's
// header: the byte order mark or none; the record's field names in any
// order and letter case, quoted or not, each once, beside columns of
// other names; then a line end. whole says head is the whole file, which
// may then end with the header.
std::optional<record_form> form_of_header(std::string_view head, bool whole);
bool begins_with_header(std::string_view head, bool whole);

// The most of a file that form_of_header needs to see.
inline constexpr std::size_t RECORD_HEAD_SIZE = 4096;
