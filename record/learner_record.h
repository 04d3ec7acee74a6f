// Reading one learner's facts from the record before a spaced drill: once,
// as a stream, holding each fact the learner has been asked, never the
// rows.
#pragma once

#include "record/learner_name.h"
#include "record/progress.h"
#include "record/record.h"

// Gathers the rows of learner in the record at path into p, the learner's
// progress alone (learner 0, if it has any rows). A damaged row is passed
// over, and all of them together are said in one line on err. Returns
// false, said on err, when the record cannot be read to its end.
bool read_learner_facts(const char* path, const learner_name& learner,
                        const record_voice& voice, progress& p);
