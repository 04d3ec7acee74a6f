// The figures the report shows, worked out once for both of its forms,
// the console's (report/report.h) and the page (report/page.h): each
// learner's facts mastered now and at the days kept, the facts missed
// most, the facts due today, and how a date and a change are written.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/colour.h"
#include "record/progress.h"
#include "record/weeks.h"
#include "text/decimal.h"

// Facts mastered among those the latest settings allow: now, at the end
// of each week kept, the day before them, and a week before today.
struct mastered_counts {
    long long now;
    std::array<long long, WEEKS_KEPT> weeks;
    long long before_weeks;
    long long week_ago;
};

mastered_counts count_mastered(const progress& p, std::size_t learner,
                               const kind_ranges& ranges);

// How many of the facts the settings allow are in each state, by
// fact_state.
struct state_counts {
    std::array<long long, 4> by_state;
};

state_counts count_states(const progress& p, std::size_t learner, const kind_ranges& ranges);

// The times-table grid's last row and column: as far as the tables were
// practised lately (a learner who multiplied only long ago, as far as
// anything was), GRID_MAX at most.
inline constexpr int GRID_MAX = 12;
int grid_size(const learner_progress& l);

// The facts missed most, the most first (of two missed as often, the one
// asked last); a fact mastered since is not what a parent is to practise.
inline constexpr std::size_t MOST_MISSED = 5;
std::size_t most_missed(const progress& p, std::size_t learner,
                        std::array<const fact_slot*, MOST_MISSED>& top);

// Up to top.size() of the facts due on day among those ranges allow, the
// most overdue first; returns how many there are in all.
long long facts_due(const progress& p, std::size_t learner, record_day day,
                    const kind_ranges& ranges, std::span<const fact_slot*> top,
                    std::size_t& listed);

// A score's colour: good from 90, fair from 60, poor below.
report_colour colour_of_score(int score);

// 2026-12-24.
using date_text = std::array<char, 11>;
std::string_view date(date_text& text, record_day day);

// +3, -1, or nothing for no change.
std::string_view change_text(number_text& text, long long change);

// The change in facts mastered over week k of those kept, from the week
// before (the day before the first kept, for k 0); nothing for the
// learner's first week, which has no week before it.
std::string_view week_change(number_text& text, const learner_progress& l,
                             const mastered_counts& counts, std::size_t k);

// Tenths of a second, to the nearest minute.
constexpr long long minutes_of(long long tenths)
{
    return (tenths + 300) / 600;
}
