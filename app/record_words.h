// What the programs say about the practice record: the record room tells
// what became of it, and these say it in the user's words.
#pragma once

#include <string_view>

#include "record/record.h"
#include "record/scan.h"
#include "text/voice.h"

// Says text, %v the record's path and %s the reason error gives: the
// system's, the record file's own (RECORD_NOT_REGULAR and the like), none
// for 0.
void say_about_record(const voice& v, const message_text& text,
                      std::string_view path, int error);

// The calls that say, with v as their context, what a wait for the record
// is for, and what became of a drill's rows.
record_calls record_calls_of(const voice& v);

// Says what became of the record where the user is to hear of it: why
// one opened for a drill is not open, or why a drill's rows did not go in.
// Nothing for a record that is as it should be.
void say_record_state(const voice& v, const practice_record& record);

// Says why a record could not be read (unreadable, or not a record).
void say_not_read(const voice& v, const char* path, const scan_result& result);
