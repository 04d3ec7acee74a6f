// The one read of a record: from start to end, as a stream, gathering the
// progress of one learner (a drill spaced by it) or of every learner (a
// report), holding each fact, never the rows. Both readers keep to one
// policy: a damaged row (too few or too many fields, a field not of its
// form, a line cut short at the end) is passed over, counted and told to
// the caller, and the reading goes on; a file that cannot be read to its
// end, or that holds more than memory does, is an error. What is said of
// either is the caller's.
#pragma once

#include <cstdio>

#include "record/learner_name.h"
#include "record/progress.h"
#include "record/record.h"

// What one read is to gather, and what it found of damage.
struct record_scan {
    const learner_name* learner;  // whose rows; null: everyone's
    record_calls calls;           // told when another program holds it
    // Told of each damaged row by its line (the header is line 1); may be
    // null.
    void (*damaged)(void* context, long long line);
    void* context;
    long long rows_read = 0;  // whole rows, anyone's
    // Its text is GBK, as a spreadsheet in a Chinese Windows saves it:
    // without the byte order mark, and not UTF-8.
    bool gbk = false;
    long long damaged_rows = 0;
    long long first_damaged_line = 0;
};

enum class scan_outcome {
    read,          // every row read (an empty file holds none)
    not_a_record,  // its first line is not the record's header
    unreadable,    // it cannot be opened or read to its end: error says why
};

struct scan_result {
    scan_outcome outcome;
    int error;
};

// Reads the record at path into p, which is finished (finish_progress)
// once every row is in.
scan_result scan_record(const char* path, record_scan& scan, progress& p);
