// The progress report as one web page: the same figures as the console's
// (report/figures.h), drawn as charts, a calendar and a coloured grid, in
// one self-contained UTF-8 file that fetches nothing and runs nothing. Call
// write_page with what was read of the record; the caller decides where it
// goes (a file written whole, platform/record_file.h, or standard output).
#pragma once

#include <cstdio>

#include "record/learner_name.h"
#include "record/progress.h"

// What was found where the record was to be, beyond its rows: no record
// at all, or one whose every row is damaged (how many; 0 for any other).
struct record_found {
    bool missing = false;
    long long all_damaged = 0;
};

// Writes the page of learner (every learner where null) to out, in
// Chinese or English, with the facts due on today. A page of no drills
// says how a child's drills come to be kept. Returns false where out took
// no more (ferror), which the caller says.
bool write_page(const progress& p, const learner_name* learner, bool chinese,
                record_day today, std::FILE* out, const record_found& found = {});
