// The practice record: a CSV file with one row for every question of every
// drill of a learner who gives a name, which a parent opens in a
// spreadsheet and the program itself reads back. The drill reaches it as
// it reaches its input and output, through its drill_io (an observer);
// the file itself is reached through platform/record_file.h.
//
// What the record held is never lost or changed: rows are only ever
// added, a drill's ten at once under a lock, and an append that fails is
// cut back to the length it found.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "drill/drill.h"
#include "drill/help_texts.h"
#include "platform/console.h"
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
};

struct drill_entries {
    int count;
    std::array<question_entry, QUESTION_COUNT> questions;
};

// The drill's rows, each ending in CRLF.
void put_rows(csv_writer& w, const drill_context& context,
              const drill_entries& entries);

// Who says what goes wrong with the record.
struct record_voice {
    const char* program;
    console_output output;
    std::FILE* err;
};

struct practice_record {
    const char* path;       // as given, or default_path
    record_path default_path;
    record_file file;
    drill_context context;
    drill_entries entries;
    long long (*clock)();   // monotonic_ms, or a test's
    record_voice voice;
    bool failed;            // a drill could not be kept; said on err
};

// Opens the record at path, or at the default one (path null) (creating its folders),
// before the first question, and notes when the drill begins. If it cannot
// be used, says why on err and returns false: no drill may go unrecorded.
bool open_practice_record(practice_record& record, const char* path);

// The observer that keeps the drill's questions, and appends them when
// the drill ends.
drill_observer record_observer(practice_record& record);

// Adds the drill's rows to the record; on failure the record is as it
// was, and why is said on err.
bool append_drill(practice_record& record);

void close_practice_record(practice_record& record);

// path, or where it is null the default record's path in default_path;
// null, with why said on err (cannot: the text for a path that cannot be
// worked out), if there is none.
const char* record_path_or_default(const record_voice& voice, const char* path,
                                   record_path& default_path, const help_text& cannot);

// Opens the record at path to read it, saying on err what it waits for
// when another program holds it; null with error set on failure.
std::FILE* open_record_to_read_aloud(const record_voice& voice, const char* path,
                                     int& error);

// Says text on err, %v the record, %s the reason error gives (none for 0).
void say_about_record(const record_voice& voice, const help_text& text,
                      std::string_view path, int error);
