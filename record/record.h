// The practice record: a CSV file with one row for every question of every
// drill of a learner who gives a name, which a parent opens in a
// spreadsheet and the program itself reads back. The drill reaches it as
// it reaches its input and output, through its drill_io (an observer);
// the file itself is reached through platform/record_file.h. This room
// says nothing itself: each call leaves what became of the record in its
// state, and the caller says it in the user's words.
//
// Keeping a drill goes:
//  1. Fill in a practice_record's context (but started), clock and calls.
//  2. open_practice_record, before the first question: it notes when the
//     drill begins and opens the file, which must be a record or empty.
//     Unless the state is then open, no question may be asked: no drill
//     may go unrecorded.
//  3. record_observer, put in the drill's drill_io: it gathers each
//     question as it goes, and when the drill ends after its verdict it
//     appends the rows (append_drill) and tells calls.appended.
//  4. close_practice_record, whatever happened.
//
// What the record held is never lost or changed. Rows are only ever
// added, a drill's ten at once under the file's lock, at its end, in
// place; an append that fails is cut back to the length it found. The
// record is not rewritten as a new file renamed over the old: that would
// copy years of rows for every drill, put the rows of a drill that still
// has the old file open (or a spreadsheet that has) into a file no longer
// named, and lose what the file itself carries (its owner, its mode, a
// Windows ACL); in place, under the lock, the file holds either what it
// held or that and whole rows.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "drill/drill.h"
#include "platform/clock.h"
#include "platform/record_file.h"
#include "record/csv.h"
#include "record/learner_name.h"

// One question as it went: the attempts read (a failed read is none), and
// when it was shown and last answered, on the monotonic clock.
struct question_entry {
    int left;
    int right;
    op_kind kind;
    int expected;
    std::array<attempt, MAX_ATTEMPTS> attempts;
    int attempt_count;
    int points;
    long long shown_ms;
    long long answered_ms;
};

// What every row of a drill says besides its question.
struct drill_context {
    local_time_text started;
    learner_name learner;
    const char* program;
    drill_settings settings;
    // The rows go in the record's form (its separator, decimal mark and
    // columns), and in GBK, as a spreadsheet saved it (rows_in_gbk): the
    // name as GBK has it, and the signs.
    record_form form{};
    bool utf16 = false;  // as Excel's "Unicode text" is
    bool gbk = false;
    std::array<char, NAME_MAX_BYTES> gbk_name{};
    std::size_t gbk_name_size = 0;
};

// The rows of the drill in GBK from now on; false, and nothing changed,
// where GBK has no place for a character of the learner's name.
bool rows_in_gbk(drill_context& context);

struct drill_entries {
    int count;
    std::array<question_entry, QUESTION_COUNT> questions;
};

// The drill's rows, each ending in CRLF.
void put_rows(csv_writer& w, const drill_context& context,
              const drill_entries& entries);

// What became of a record, for the caller to say; error says why where
// there is an errno value (or RECORD_NOT_REGULAR) to tell.
enum class record_state {
    closed,        // not open: before opening, or closed after the drill
    no_home,       // no path given, and no home folder for the default one
    unusable,      // it cannot be opened, or its start cannot be read
    not_a_record,  // its first line is not the record's header
    open,          // open, the drill's rows to come
    appended,      // the drill's rows are in
    as_it_was,     // the rows could not go in, and the record is as it was
    torn,          // nor could they be cut back: the last line may be torn
    gone,          // the path names nothing at the end: nothing was written
    // Saved again since the drill began, in GBK, which has no place for a
    // character of the learner's name, or in a text that is neither GBK
    // nor UTF-8: nothing was written.
    name_not_in_gbk,
    unknown_text,
};

struct practice_record;

// What the caller is told while the record is kept.
struct record_calls {
    // Another program holds the file; the wait for it begins now.
    void (*waiting)(const void* context, const char* path);
    // The drill's rows went in, or did not: see the state.
    void (*appended)(const void* context, const practice_record& record);
    const void* context;
};

struct practice_record {
    const char* path;       // as given, or default_path
    record_path default_path;
    record_file file;       // open while the state is open
    // The file's size and when it was last written as the drill opened it,
    // before its rows were read; found_size is -1 once another file has
    // been renamed over it.
    long long found_size;
    long long found_written;
    drill_context context;
    drill_entries entries;
    long long (*clock)();   // monotonic_ms, or a test's
    record_calls calls;
    record_state state;
    int error;
};

// Opens the record at path, or at the default one (path null, creating its
// folders). The state is then open, or says why not.
void open_practice_record(practice_record& record, const char* path);

// The observer that keeps the drill's questions, and appends them when
// the drill ends.
drill_observer record_observer(practice_record& record);

// Adds the drill's rows to the record; the state is then appended,
// not_a_record (it has been replaced by a file that is not one), as_it_was
// or torn.
void append_drill(practice_record& record);

void close_practice_record(practice_record& record);

// Whether the drill that was to be kept was not.
bool drill_lost(const practice_record& record);

// path, or where it is null the default record's path in default_path;
// null, with error set (ENOENT where there is no home folder), if there
// is none.
const char* record_path_or_default(const char* path, record_path& default_path,
                                   int& error);

// Opens the record at path to read it (platform/record_file.h), telling
// calls.waiting when another program holds it and the wait begins; null
// with error set on failure.
std::FILE* open_record_to_read_waiting(const char* path, const record_calls& calls,
                                       int& error);
