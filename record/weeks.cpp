#include "record/weeks.h"

#include <algorithm>

namespace {

// 1970-01-05, day 4, was a Monday.
constexpr record_day A_MONDAY = 4;

struct checkpoint {
    record_day day;
    unsigned bit;
};

template <typename Each>
void each_checkpoint(const week_window& w, Each each)
{
    for (int k = 0; k < w.weeks; ++k)
        each(checkpoint{w.first_monday + 7 * k + 6, static_cast<unsigned>(k)});
    each(checkpoint{w.first_monday - 1, BEFORE_WEEKS_BIT});
    each(checkpoint{w.week_ago, WEEK_AGO_BIT});
}

void set_bit(checkpoint_bits& bits, unsigned bit, bool on)
{
    const auto mask = static_cast<checkpoint_bits>(1U << bit);
    bits = static_cast<checkpoint_bits>(on ? bits | mask : bits & ~mask);
}

}  // namespace

record_day monday_of(record_day day)
{
    const int into_week = ((day - A_MONDAY) % 7 + 7) % 7;
    return day - into_week;
}

record_day calendar_first_day(record_day today)
{
    return monday_of(today) - 7 * (CALENDAR_WEEKS - 1);
}

week_window week_window_of(record_day first_day, record_day last_day, record_day week_ago)
{
    const record_day last_monday = monday_of(last_day);
    const record_day first_monday =
        std::max(monday_of(first_day), last_monday - 7 * (WEEKS_KEPT - 1));
    return {first_monday, (last_monday - first_monday) / 7 + 1,
            std::max(week_ago, first_monday - 1)};
}

int week_index(const week_window& w, record_day day)
{
    if (w.weeks == 0 || day < w.first_monday)
        return -1;
    const int k = (day - w.first_monday) / 7;
    return k < w.weeks ? k : -1;
}

// A day kept is passed by an appearance after it: the state then is the
// state before this appearance, if the one before came by that day.
void pass_checkpoints(checkpoint_bits& bits, const fact_history& before, record_day day,
                      const week_window& w)
{
    // Most appearances come before the first day kept (the day before the
    // first week), or on the day of the one before: nothing passed.
    if (w.weeks == 0 || day <= w.first_monday - 1 || before.appearances == 0 ||
        day <= before.last_day)
        return;
    const bool mastered = state_of(&before) == fact_state::mastered;
    each_checkpoint(w, [&](checkpoint c) {
        if (before.last_day <= c.day && c.day < day)
            set_bit(bits, c.bit, mastered);
    });
}

void close_checkpoints(checkpoint_bits& bits, const fact_history& last, const week_window& w)
{
    if (w.weeks == 0 || last.appearances == 0)
        return;
    const bool mastered = state_of(&last) == fact_state::mastered;
    each_checkpoint(w, [&](checkpoint c) {
        if (last.last_day <= c.day)
            set_bit(bits, c.bit, mastered);
    });
}
