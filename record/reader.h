// Reading a record back, row by row, as a stream: a record may hold years
// of drills, and is read in memory that does not grow with its length.
// What a spreadsheet does when it saves the record again (no byte order
// mark, LF line ends, quotes around fields that need none, 2 for 2.0)
// reads the same. Nothing here ever writes to the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "drill/drill.h"
#include "record/csv.h"
#include "record/facts.h"
#include "record/learner_name.h"

// One row, checked: every field of its form.
struct record_row {
    record_day day;        // the date of started
    long long instant;     // started's moment, in seconds since the epoch
    learner_name learner;
    drill_settings settings;  // ops points into the reader's line
    std::array<bool, OP_KIND_COUNT> kinds;  // the kinds ops names
    int question_no;
    fact question;
    long long answer;
    int attempt_count;
    int points;
    int tenths;            // the seconds in tenths, -1 where empty
    // started as written, to tell one drill's rows from the next's.
    std::array<char, 26> started;
    // The same for rows whose first five fields the reader found written
    // the same, one after the other; 0: not known.
    unsigned long long shared_id;
};

// A line no row can fill; a longer one is damage.
inline constexpr std::size_t RECORD_LINE_MAX = 8192;

// The record is read a block at a time, and cut into lines in place.
inline constexpr std::size_t RECORD_BLOCK_SIZE = std::size_t{64} * 1024;
static_assert(RECORD_BLOCK_SIZE >= 4 * (RECORD_LINE_MAX + 1),
              "a block holds a few of the longest lines");

// The most of a row's first five fields that is kept to compare the next
// row with: a drill's rows begin with the same bytes, checked once.
inline constexpr std::size_t RECORD_PREFIX_MAX = 256;

struct known_prefix {
    std::array<char, RECORD_PREFIX_MAX> raw;  // as written, its comma included
    std::size_t raw_size;                     // 0: none known
    std::array<char, RECORD_PREFIX_MAX> ops;  // unquoted
    record_row row;                           // its first five fields
};

// Set up as record_reader reader; reader.in = file; the block is a buffer
// and starts as it is, the rest empty (zeroing a block at each read would
// cost a small record more than reading it).
struct record_reader {
    std::FILE* in = nullptr;
    long long line_no = 0;  // of the line last read; the header is line 1
    bool at_end = false;
    std::array<char, RECORD_BLOCK_SIZE> block;
    std::size_t begin = 0;  // the bytes read but not yet cut: [begin, end)
    std::size_t end = 0;
    bool file_ended = false;
    char* line = nullptr;  // the line last cut, without its line end
    std::size_t line_size = 0;
    known_prefix prefix{};
    unsigned long long shared_ids = 0;  // given out so far
    // The record's text is GBK, as a spreadsheet in a Chinese Windows
    // saves it: set before the rows are read.
    bool gbk = false;
    // What tells it: no byte order mark (read_header), and a damaged row
    // that is not UTF-8.
    bool marked = false;
    bool saw_not_utf8 = false;
    // The form its header gives (read_header); a row of another form than
    // the program's is put in the program's, in normal, and read from there:
    // room for a line of the longest, its fields quoted and quotes doubled.
    record_form form{};
    std::array<char, (2 * RECORD_LINE_MAX) + (2 * RECORD_COLUMNS_MAX) + 2> normal;
    // UTF-16, as Excel's "Unicode text" saves it (read_header): read as
    // UTF-8, with what came of a character cut short by a block.
    bool utf16 = false;
    std::array<unsigned char, 4> carry{};
    std::size_t carry_size = 0;
};

enum class header_check { record, not_record, empty, unreadable };

// Reads line 1: whether in begins with the record's header. A file
// without the byte order mark that is not UTF-8 throughout is GBK: its
// rows are then read again with gbk set (scan.cpp).
header_check read_header(record_reader& reader);

enum class row_result { row, damaged, end, unreadable };

// Reads the next line as a row. A damaged row (too few or too many
// fields, a field not of its form, a line cut off at the end of the
// file) is passed over with its line number in reader.line_no. The same
// row is given to every call: what the last row left there is kept.
row_result read_row(record_reader& reader, record_row& row);
