// Growth week by week: how many facts were mastered at the end of each of
// a learner's last weeks, and on the day a week before today, from the
// same states as everything else (record/facts.h). Each fact keeps one
// bit for each of those days, set as its appearances pass them: a week's
// count is a sum of bits, never a list of rows. The window comes first
// (week_window_of, once a learner's first and last days are known); then
// each appearance is passed by pass_checkpoints just before it is noted,
// in the order the answers were given; last close_checkpoints sets what
// the last appearance leaves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record/facts.h"

// Weeks run from Monday to Sunday; at most this many are kept, the last
// ones (the page shows them all, the console the last WEEKS_SHOWN).
inline constexpr int WEEKS_KEPT = 26;
inline constexpr int WEEKS_SHOWN = 8;

// The Monday of the day's week.
record_day monday_of(record_day day);

// The practice calendar: the days of the last twelve weeks, to the Sunday
// of today's week.
inline constexpr int CALENDAR_WEEKS = 12;
inline constexpr int CALENDAR_DAYS = CALENDAR_WEEKS * 7;
record_day calendar_first_day(record_day today);

// The days a fact's state is kept for: the end of each week shown, the
// day before the first of them (for the first one's change), and the
// day a week before today.
struct week_window {
    record_day first_monday;
    int weeks;             // 1 to WEEKS_KEPT; 0: none kept
    record_day week_ago;   // never before the day before first_monday
};

// The weeks from the first day's to the last day's, the last WEEKS_KEPT
// of them.
week_window week_window_of(record_day first_day, record_day last_day, record_day week_ago);

// The week (0 the first shown) a day falls in; -1 outside the window.
int week_index(const week_window& w, record_day day);

// A fact's bits: bit k for the end of week k, and these two.
inline constexpr unsigned BEFORE_WEEKS_BIT = WEEKS_KEPT;
inline constexpr unsigned WEEK_AGO_BIT = WEEKS_KEPT + 1;
using checkpoint_bits = std::uint32_t;
static_assert(WEEK_AGO_BIT < 32, "a fact's bits are more than it keeps");

// Before an appearance on day is noted into before: every day kept that
// lies from before's last appearance up to the day before this one is
// set to whether the fact was mastered then.
void pass_checkpoints(checkpoint_bits& bits, const fact_history& before, record_day day,
                      const week_window& w);

// Once every appearance is noted: the days kept from the last one on.
void close_checkpoints(checkpoint_bits& bits, const fact_history& last, const week_window& w);
