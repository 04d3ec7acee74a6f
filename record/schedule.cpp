#include "record/schedule.h"

#include <algorithm>
#include <climits>

namespace {

struct due_entry {
    fact key;
    long long overdue;
    long long when;  // of its last appearance
    long long row;   // of its last appearance
};

// The most overdue first; of those overdue as long, the one last asked
// earliest (and read first, of two asked at one moment).
bool before(const due_entry& a, const due_entry& b)
{
    if (a.overdue != b.overdue)
        return a.overdue > b.overdue;
    return a.when != b.when ? a.when < b.when : a.row < b.row;
}

// The first QUESTION_COUNT due facts, in order.
struct due_list {
    std::array<due_entry, QUESTION_COUNT> entries;
    std::size_t count;
};

// Inserts e in its place, searching from the back. With 9, 5 and 4 days overdue in the list, an
// entry of 7 stops at index 1 and moves 5 and 4 down.
void offer(due_list& list, const due_entry& e)
{
    auto& entries = list.entries;
    std::size_t at = list.count;
    while (at > 0 && before(e, entries[at - 1]))
        --at;
    // The list is full and e comes after everything in it.
    if (at == entries.size())
        return;
    // In a full list the count stays and the last entry is overwritten.
    const std::size_t count = std::min(list.count + 1, entries.size());
    // From the back, so that each entry is copied before its place is taken.
    for (std::size_t k = count - 1; k > at; --k)
        entries[k] = entries[k - 1];
    entries[at] = e;
    list.count = count;
}

fact_class class_of(const void* context, const fact& f)
{
    const learner_facts& facts = *static_cast<const learner_facts*>(context);
    const fact_history* h = history_of(*facts.p, facts.learner, f);
    if (h == nullptr)
        return fact_class::new_fact;
    // A fact exactly at the end of its wait, 0 days over, is already due.
    return overdue_by(*h, facts.day) >= 0 ? fact_class::due : fact_class::not_due;
}

struct tally {
    due_list due;
    long long due_count;
    long long not_due_count;
    long long asked;
};

tally tally_of(const learner_facts& facts, const kind_ranges& ranges)
{
    tally t{};
    const progress& p = *facts.p;
    for (const std::uint32_t at : fact_slots_of(p, facts.learner)) {
        const fact_slot& slot = p.facts[at];
        if (!in_ranges(slot.key, ranges))
            continue;
        ++t.asked;
        const long long overdue = overdue_by(slot.history, facts.day);
        if (overdue < 0) {
            ++t.not_due_count;
            continue;
        }
        ++t.due_count;
        offer(t.due, {slot.key, overdue, slot.history.last_when, slot.history.last_row});
    }
    return t;
}

}  // namespace

int wait_of(const fact_history& h)
{
    // The second test also keeps the index below from becoming -1.
    if (!h.last_fluent || h.fluent_day_count == 0)
        return 0;
    const int days = h.fluent_day_count < FLUENT_DAYS_KEPT ? h.fluent_day_count
                                                           : FLUENT_DAYS_KEPT;
    return WAIT_DAYS[static_cast<std::size_t>(days - 1)];
}

// An appearance dated after today (a clock set back since, or a drill in
// a time zone already a day ahead) counts as today's, so that no clock
// keeps a fact from being due: one missed is due at once.
long long overdue_by(const fact_history& h, record_day today)
{
    const record_day seen = std::min(h.last_day, today);
    return static_cast<long long>(today) - seen - wait_of(h);
}

// The clock writes what the record's started holds; a clock past the year
// 9999, which that cannot hold, is taken for the last day it can.
record_day day_of_time(std::string_view local_time)
{
    return started_day(local_time).value_or(day_of(9999, 12, 31));
}

long long instant_of_time(std::string_view local_time)
{
    const std::optional<started_time> time = parse_started(local_time);
    return time ? time->instant : LLONG_MAX;
}

question_source question_source_for(const learner_facts& facts,
                                    const drill_settings& settings)
{
    const tally t = tally_of(facts, ranges_of(settings));
    question_source source{};
    for (std::size_t k = 0; k < t.due.count; ++k)
        source.due[k] = t.due.entries[k].key;
    source.due_count = static_cast<int>(t.due.count);
    source.new_count = question_count(settings) - t.asked;
    source.not_due_count = t.not_due_count;
    source.classify = class_of;
    source.context = &facts;
    return source;
}

long long due_count(const learner_facts& facts, const kind_ranges& ranges)
{
    return tally_of(facts, ranges).due_count;
}

long long due_count(const learner_facts& facts, const drill_settings& settings)
{
    return due_count(facts, ranges_of(settings));
}
