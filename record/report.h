// The progress report: what a parent reads of a record, for one learner
// or for each in order of first appearance. It is read once, as a stream;
// nothing ever writes to the record.
#pragma once

#include <cstdio>

#include "platform/console.h"
#include "record/learner_name.h"
#include "record/progress.h"
#include "record/record.h"

// The characters the report is drawn with: bars and marks in UTF-8, their
// GBK forms (in GB2312 too), or ASCII where the console has neither.
enum class report_glyphs { utf8, gbk, ascii };

struct report_style {
    bool chinese;
    report_glyphs glyphs;
    bool colour;
    console_output output;
};

// The style for this console: its language, encoding and colour.
report_style report_style_for(const console_output& output, std::FILE* out);

// Writes the report of learner (every learner where null) from what was
// read of the record, with the facts due on the day given as today.
void write_report(const progress& p, const learner_name* learner,
                  const report_style& style, record_day today, std::FILE* out);

// Reads the record at path (the default one where null) and writes its
// report to out. Damaged rows are said on err, one line each, and passed
// over. Returns the exit status: 1 when the record cannot be read or is
// not a record, or out could not take the report.
int report_record(const char* path, const learner_name* learner,
                  const record_voice& voice, std::FILE* out);
