/*
 * Turns one learner's stored facts into the counts, short lists and short strings that a report
 * displays. The counting and listing functions walk the slots that fact_slots_of gives for a
 * learner and read each through p.facts; several drop the facts outside the ranges passed in. The
 * lists hold pointers to those slots, so they are good only while the progress they came from
 * stays unchanged. The text functions write into a buffer of the caller's and return a view of it,
 * so that buffer must outlive the view.
 */
#include "report/figures.h"

#include <algorithm>
#include <utility>

#include "record/schedule.h"

namespace {

// Keeps the first top.size() of the facts offered, by before: the rest in
// order already, a new one moves up to its place.
template <typename Before>
void keep_first(std::span<const fact_slot*> top, std::size_t& count, const fact_slot* slot,
                Before before)
{
    if (top.empty())
        return;
    // While there is room the new fact goes at the end; once full, it must beat the last one,
    // whose place it takes.
    if (count < top.size())
        top[count++] = slot;
    else if (before(slot, top[top.size() - 1]))
        top[top.size() - 1] = slot;
    else
        return;
    // Only the new fact can be out of place, so one pass upwards is enough. With 7, 5, 3 kept and
    // a 6 offered, 6 replaces 3, passes 5 and stops under 7.
    for (std::size_t at = count - 1; at > 0 && before(top[at], top[at - 1]); --at)
        std::swap(top[at], top[at - 1]);
}

// Of two facts, the one asked last.
bool asked_later(const fact_slot* a, const fact_slot* b)
{
    // The row decides between two facts with the same time, so the order does not depend on how
    // the slots are stored.
    return a->history.last_when != b->history.last_when ? a->history.last_when > b->history.last_when
                                                        : a->history.last_row > b->history.last_row;
}

}  // namespace

mastered_counts count_mastered(const progress& p, std::size_t learner,
                               const kind_ranges& ranges)
{
    mastered_counts counts{};
    for (const std::uint32_t at : fact_slots_of(p, learner)) {
        const fact_slot& slot = p.facts[at];
        if (!in_ranges(slot.key, ranges))
            continue;
        if (state_of(&slot.history) == fact_state::mastered)
            ++counts.now;
        // The bits are numbered as in record/weeks.h: k for the end of week k, then the two
        // special days. Each adds 0 or 1 to its count.
        const auto bit = [&](unsigned k) { return (slot.mastered_then >> k) & 1U; };
        for (unsigned k = 0; k < WEEKS_KEPT; ++k)
            counts.weeks[k] += bit(k);
        counts.before_weeks += bit(BEFORE_WEEKS_BIT);
        counts.week_ago += bit(WEEK_AGO_BIT);
    }
    return counts;
}

state_counts count_states(const progress& p, std::size_t learner, const kind_ranges& ranges)
{
    state_counts counts{};
    long long asked = 0;
    for (const std::uint32_t at : fact_slots_of(p, learner)) {
        const fact_slot& slot = p.facts[at];
        if (!in_ranges(slot.key, ranges))
            continue;
        ++counts.by_state[static_cast<std::size_t>(state_of(&slot.history))];
        ++asked;
    }
    // This state is what remains of all the questions, not a tally of slots: with 100 questions
    // allowed and 30 slots in range, 70 are new. The assignment replaces whatever the loop counted
    // here.
    counts.by_state[static_cast<std::size_t>(fact_state::new_fact)] =
        question_count(ranges) - asked;
    return counts;
}

int grid_size(const learner_progress& l)
{
    const kind_ranges ranges = practised_ranges(l);
    const int times = ranges[static_cast<std::size_t>(op_kind::multiplication)];
    // Without a multiplication range the widest range of any kind is used: 0 for multiplication
    // and 20 for addition give 20, cut to 12.
    return std::min(times > 0 ? times : *std::max_element(ranges.begin(), ranges.end()),
                    GRID_MAX);
}

std::size_t most_missed(const progress& p, std::size_t learner,
                        std::array<const fact_slot*, MOST_MISSED>& top)
{
    std::size_t count = 0;
    for (const std::uint32_t at : fact_slots_of(p, learner)) {
        const fact_slot& slot = p.facts[at];
        if (slot.history.missed == 0 || state_of(&slot.history) == fact_state::mastered)
            continue;
        keep_first(top, count, &slot, [](const fact_slot* a, const fact_slot* b) {
            return a->history.missed != b->history.missed ? a->history.missed > b->history.missed
                                                          : asked_later(a, b);
        });
    }
    return count;
}

long long facts_due(const progress& p, std::size_t learner, record_day day,
                    const kind_ranges& ranges, std::span<const fact_slot*> top,
                    std::size_t& listed)
{
    listed = 0;
    long long due = 0;
    const auto more_overdue = [day](const fact_slot* a, const fact_slot* b) {
        const long long x = overdue_by(a->history, day);
        const long long y = overdue_by(b->history, day);
        // Of two facts equally overdue, the one asked longer ago comes first, the reverse of the
        // order in most_missed.
        return x != y ? x > y : !asked_later(a, b);
    };
    for (const std::uint32_t at : fact_slots_of(p, learner)) {
        const fact_slot& slot = p.facts[at];
        // Zero counts as due: only a negative value means the day is still to come.
        if (!in_ranges(slot.key, ranges) || overdue_by(slot.history, day) < 0)
            continue;
        // Every due fact is counted, also when top is full or empty; listed stops at top.size().
        ++due;
        keep_first(top, listed, &slot, more_overdue);
    }
    return due;
}

report_colour colour_of_score(int score)
{
    if (score >= 90)
        return report_colour::good;
    return score >= 60 ? report_colour::fair : report_colour::poor;
}

std::string_view date(date_text& text, record_day day)
{
    const civil_date d = date_of(day);
    const auto two = [&](std::size_t at, int v) {
        text[at] = static_cast<char>('0' + v / 10 % 10);
        text[at + 1] = static_cast<char>('0' + v % 10);
    };
    // The year is written as two pairs, 2026 as 20 and 26. The view is given its length of 10, as
    // no terminator is written.
    two(0, d.year / 100);
    two(2, d.year % 100);
    text[4] = '-';
    two(5, d.month);
    text[7] = '-';
    two(8, d.day);
    return {text.data(), 10};
}

std::string_view week_change(number_text& text, const learner_progress& l,
                             const mastered_counts& counts, std::size_t k)
{
    // When the window starts in the week of the learner's first day, nothing came before it. A
    // window cut to the last WEEKS_KEPT weeks starts later, and its week 0 is compared with
    // before_weeks.
    if (k == 0 && l.window.first_monday == monday_of(l.first_day))
        return {};
    const long long before = k > 0 ? counts.weeks[k - 1] : counts.before_weeks;
    return change_text(text, counts.weeks[k] - before);
}

// +3, -1, or nothing for no change.
std::string_view change_text(number_text& text, long long change)
{
    if (change == 0)
        return {};
    char* at = text.data();
    if (change > 0)
        *at++ = '+';
    // Only the plus sign is added by hand; a negative number brings its own sign.
    const char* const end = put_decimal(at, change);
    return {text.data(), static_cast<std::size_t>(end - text.data())};
}
