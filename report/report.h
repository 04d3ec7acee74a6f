// The progress report drawn from a record's progress (record/scan.h reads
// it): what a parent reads, for one learner or for each in order of first
// appearance, in the console's language, encoding and colour. Call
// report_style_for, then write_report.
#pragma once

#include <cstdio>

#include "platform/console.h"
#include "record/learner_name.h"
#include "record/progress.h"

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
// read of the record, with the facts due on the day given as today. A
// record whose every row is damaged (all_damaged: how many; 0 for any
// other) says so, rather than that it holds no drills.
void write_report(const progress& p, const learner_name* learner,
                  const report_style& style, record_day today, std::FILE* out,
                  long long all_damaged = 0);
