// The modes the programs run in beside the plain drill and the answers to
// the command line itself (app/command_line.h): a drill kept in the
// learner's record, and the progress report. Each returns the exit status.
#pragma once

#include <cstdio>

#include "app/command_line.h"
#include "drill/drill.h"

// In a console window of its own, which closes when the program ends,
// what was written stays to be read: the user is asked for a key, and it
// is waited for. Returns status.
int kept_for_reading(const drill_io& io, int status);

// A drill kept in the learner's record, which is opened before the first
// question: if it cannot be, no question is asked. The learner's rows in
// it space the questions; a record that cannot be read through leaves
// them drawn as without one. seed readies the generator first.
int kept_drill(const command_line& cmd, drill_io io, void (*seed)());

// Reads the record (the default one where none is given) and writes the
// report of its learners, or of the one given, to out. Damaged rows are
// said, one line each, and passed over.
int report_command(const command_line& cmd, const voice& v, std::FILE* out);
