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
#include "record/facts.h"
#include "record/learner_name.h"

// One row, checked: every field of its form.
struct record_row {
    record_day day;        // the date of started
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
};

// A line no row can fill; a longer one is damage.
inline constexpr std::size_t RECORD_LINE_MAX = 8192;

struct record_reader {
    std::FILE* in;
    long long line_no;     // of the line last read; the header is line 1
    bool at_end;
    std::array<char, RECORD_LINE_MAX + 3> line;  // and CR, LF, NUL
    std::size_t line_size;
};

enum class header_check { record, not_record, empty, unreadable };

// Reads line 1: whether in begins with the record's header.
header_check read_header(record_reader& reader);

enum class row_result { row, damaged, end, unreadable };

// Reads the next line as a row. A damaged row (too few or too many
// fields, a field not of its form, a line cut off at the end of the
// file) is passed over with its line number in reader.line_no.
row_result read_row(record_reader& reader, record_row& row);
