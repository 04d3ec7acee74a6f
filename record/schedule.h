// Spaced practice: when a fact the learner has been asked is due again. A
// fact missed or answered slowly comes back at the next drill; one known
// comes back after a wait that grows with the days it has been fluent on,
// as a flash-card box spaces its cards.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "drill/drill.h"
#include "record/facts.h"
#include "record/progress.h"

// The wait after 1, 2, 3, 4, and 5 or more fluent days.
inline constexpr std::array<int, FLUENT_DAYS_KEPT> WAIT_DAYS = {1, 3, 7, 15, 30};

// The days the fact waits after its last appearance: none when that was
// not fluent.
int wait_of(const fact_history& history);

// The days past its wait today: 0 when it is exactly due, negative while
// it is not due yet. The wait counts whole days from the appearance's
// date, in the offset it was written with, to today's local date; an
// appearance dated after today counts as today.
long long overdue_by(const fact_history& history, record_day today);

// The date a time as local_time_now writes it begins with.
record_day day_of_time(std::string_view local_time);
// The moment it names, in seconds since the epoch (progress::now).
long long instant_of_time(std::string_view local_time);

// One learner's facts (by index) in p, on a day.
struct learner_facts {
    const progress* p;
    std::size_t learner;
    record_day day;
};

// The source of a drill's questions under settings: the facts it allows
// that are due, the most overdue first and those asked earlier in the
// record first among equals. Its classify reads facts, which must outlive
// it.
question_source question_source_for(const learner_facts& facts,
                                    const drill_settings& settings);

// How many of the facts settings allow, or drawn at these ranges, are due.
long long due_count(const learner_facts& facts, const drill_settings& settings);
long long due_count(const learner_facts& facts, const kind_ranges& ranges);
