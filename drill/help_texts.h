// The texts of --help, of usage errors and of the failures the programs
// say (see help_texts.cpp).
#pragma once

#include "drill/encoded_text.h"
#include "platform/console.h"

struct help_text {
    const char* english;
    encoded_text chinese;
};

struct help_texts {
    help_text usage;
    help_text unknown_option;
    help_text operand;
    help_text needs_value;
    help_text given_twice;
    help_text bad_range;
    help_text bad_ops;
    help_text too_small;
    help_text try_help;      // after a usage error
    help_text cannot_read;   // %s: the system's reason
    help_text cannot_write;  // %s: the system's reason
    help_text bad_learner;
    help_text record_needs_learner;
    help_text ops_too_long;  // with a learner
    help_text no_home;
    help_text cannot_open_record;  // %v: the record, %s: the reason
    help_text not_a_record;
    help_text cannot_append;
    help_text cannot_cut_back;
    help_text cannot_read_record;
    help_text report_with_settings;
    help_text waiting_for_record;
    help_text damaged_row_skipped;   // before a drill: %l its line
    help_text damaged_rows_skipped;  // %n how many, %l the first one's line
    help_text not_regular_file;    // a reason
};

extern const help_texts HELP_TEXTS;

inline const char* in_language(const help_text& text, bool chinese,
                               text_encoding encoding)
{
    return chinese ? in_encoding(text.chinese, encoding) : text.english;
}
