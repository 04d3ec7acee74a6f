// The progress report as one web page: the same figures as the console's
// (report/figures.h), drawn as charts, a calendar and a coloured grid, in
// one self-contained UTF-8 file that fetches nothing and runs nothing. Call
// write_page with what was read of the record; the caller decides where it
// goes (a file written whole, platform/record_file.h, or standard output).
#pragma once

#include <cstdio>

#include "record/learner_name.h"
#include "record/progress.h"

// Writes the page of learner (every learner where null) to out, in
// Chinese or English, with the facts due on today. Returns false where out
// took no more (ferror), which the caller says.
bool write_page(const progress& p, const learner_name* learner, bool chinese,
                record_day today, std::FILE* out, long long all_damaged = 0);
