// What the programs say to the user, in English and in Chinese: --help,
// the usage errors, and every failure and warning said on standard error
// (text/voice.h says them). Each is a template of text/write.h: %p is the
// program's name in every one, %o an option as it was spelt, %v the value
// or argument complained of (or the record's path), %n a number, %l a
// line of the record, %w a learner's name, %s the system's reason.
#pragma once

#include "platform/console.h"
#include "text/encoded_text.h"

struct message_text {
    const char* english;
    encoded_text chinese;
};

struct messages {
    message_text usage;
    message_text unknown_option;
    message_text operand;
    message_text needs_value;
    message_text given_twice;
    message_text bad_range;
    message_text bad_ops;
    message_text too_small;
    message_text try_help;      // after a usage error
    message_text cannot_read;   // %s: the system's reason
    message_text cannot_write;  // %s: the system's reason
    message_text bad_learner;
    message_text formula_learner;    // a name a spreadsheet would run
    message_text invisible_learner;  // a name with nothing, or more, unseen
    message_text space_learner;      // a name with a space not U+0020
    message_text value_learner;      // a name a spreadsheet would make a value
    message_text record_needs_learner;
    message_text ops_too_long;  // with a learner
    message_text no_home;
    message_text cannot_open_record;  // %v: the record, %s: the reason
    message_text not_a_record;
    message_text cannot_append;
    message_text cannot_cut_back;
    message_text record_gone;  // %v: the record, which the path names no more
    message_text name_not_in_gbk;  // %v: the record, %w: the name
    message_text record_text_unknown;  // %v: the record
    message_text cannot_read_record;
    message_text html_needs_report;
    message_text window_closes;  // before the key a window of its own waits for
    message_text open_needs_report;
    message_text open_needs_file;    // with --html -
    message_text page_not_opened;    // %v: the page
    message_text no_page_folder;     // %v: the folder
    message_text cannot_write_page;  // %v: the page, %s: the reason
    message_text report_with_settings;
    message_text waiting_for_record;
    message_text damaged_row_skipped;   // before a drill: %l its line
    message_text damaged_rows_skipped;  // %n how many, %l the first one's line
    message_text damaged_row_reported;  // in a report: %l its line
    message_text not_regular_file;    // a reason
    message_text keeps_no_locks;      // a reason
    message_text record_in_use;       // a reason
};

extern const messages MESSAGES;

inline const char* in_language(const message_text& text, bool chinese,
                               text_encoding encoding)
{
    return chinese ? in_encoding(text.chinese, encoding) : text.english;
}
