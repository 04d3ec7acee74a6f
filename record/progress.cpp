#include "record/progress.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t FIRST_FACT_ROOM = 1024;
constexpr std::size_t FIRST_DRILL_ROOM = 256;
constexpr std::size_t FIRST_KEPT_ROOM = 1024;

// Two multiplications side by side, their halves folded together: the low
// bits, which pick the slot, depend on every part.
std::size_t hash_of(std::size_t learner, const fact& f)
{
    const std::uint64_t a = static_cast<std::uint64_t>(learner) * 0x9e3779b97f4a7c15ULL ^
                            static_cast<std::uint32_t>(f.left);
    // Times 4 leaves the two low bits free for the kind.
    const std::uint64_t b = static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.right)) * 4 +
                            static_cast<std::uint64_t>(f.kind);
    const std::uint64_t h = a * 0xc2b2ae3d27d4eb4fULL ^ b * 0x165667b19e3779f9ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Finds the fact's slot, or the empty one where it would go, by stepping on from the hashed place
// and wrapping at the end. The mask needs room to be a power of two, and the search for an absent
// fact ends only because the table keeps empty slots.
fact_slot* slot_for(fact_slot* facts, std::size_t room, std::size_t learner,
                    const fact& f)
{
    for (std::size_t at = hash_of(learner, f) & (room - 1);;
         at = (at + 1) & (room - 1)) {
        fact_slot& slot = facts[at];
        if (slot.learner == 0 || (slot.learner == learner && slot.key == f))
            return &slot;
    }
}

// Doubles an open-addressed table (a slot whose learner is 0 is empty)
// once it is half full, each slot put again where place_in finds for it.
template <typename Slot, typename Place>
bool make_room(Slot*& table, std::size_t& room, std::size_t count, std::size_t first_room,
               Place place_in)
{
    if (room != 0 && (count + 1) * 2 <= room)
        return true;
    const std::size_t grown = room == 0 ? first_room : room * 2;
    auto* slots = static_cast<Slot*>(std::calloc(grown, sizeof(Slot)));
    if (slots == nullptr)
        return false;
    for (std::size_t k = 0; k < room; ++k) {
        if (table[k].learner != 0)
            *place_in(slots, grown, table[k]) = table[k];
    }
    std::free(table);
    table = slots;
    room = grown;
    return true;
}

bool make_room_for_fact(progress& p)
{
    return make_room(p.facts, p.fact_room, p.fact_count, FIRST_FACT_ROOM,
                     [](fact_slot* facts, std::size_t room, const fact_slot& old) {
                         return slot_for(facts, room, old.learner, old.key);
                     });
}

std::size_t hash_of(std::string_view name)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// The slot of the name in the learners' index: its own, or the empty one
// where it would go.
std::uint32_t* learner_slot(const progress& p, std::string_view name)
{
    const std::size_t mask = p.learner_slot_room - 1;
    for (std::size_t at = hash_of(name) & mask;; at = (at + 1) & mask) {
        std::uint32_t* slot = &p.learner_slots[at];
        if (*slot == 0 || p.learners[*slot - 1].name.text() == name)
            return slot;
    }
}

// Doubles the learners' index once it is half full.
bool make_room_for_learner_slot(progress& p)
{
    if (p.learner_slot_room != 0 && (p.learner_count + 1) * 2 <= p.learner_slot_room)
        return true;
    const std::size_t room = p.learner_slot_room == 0 ? 16 : p.learner_slot_room * 2;
    auto* slots = static_cast<std::uint32_t*>(std::calloc(room, sizeof(std::uint32_t)));
    if (slots == nullptr)
        return false;
    std::free(p.learner_slots);
    p.learner_slots = slots;
    p.learner_slot_room = room;
    // The index holds only numbers, so it is rebuilt from the learners' names, which stay where
    // they are.
    for (std::size_t k = 0; k < p.learner_count; ++k)
        *learner_slot(p, p.learners[k].name.text()) = static_cast<std::uint32_t>(k + 1);
    return true;
}

// The learner's index, a new one at the end for a name not seen before;
// the last one found is tried first, as rows come a drill at a time.
learner_progress* learner_for(progress& p, const record_row& row,
                              std::size_t& index)
{
    const learner_name& name = row.learner;
    std::size_t& last_found = p.last_learner;
    const bool same_row_start = row.shared_id != 0 && row.shared_id == p.last_shared_id;
    p.last_shared_id = row.shared_id;
    if (last_found < p.learner_count &&
        (same_row_start || p.learners[last_found].name.text() == name.text())) {
        index = last_found;
        return &p.learners[index];
    }
    if (!make_room_for_learner_slot(p))
        return nullptr;
    std::uint32_t* slot = learner_slot(p, name.text());
    if (*slot != 0) {
        index = last_found = *slot - 1;
        return &p.learners[index];
    }
    if (p.learner_count == p.learner_room) {
        const std::size_t room = p.learner_room == 0 ? 4 : p.learner_room * 2;
        auto* learners = static_cast<learner_progress*>(
            std::realloc(p.learners, room * sizeof(learner_progress)));
        if (learners == nullptr)
            return nullptr;
        p.learners = learners;
        p.learner_room = room;
    }
    index = last_found = p.learner_count++;
    *slot = static_cast<std::uint32_t>(index + 1);
    learner_progress& l = p.learners[index];
    std::memset(&l, 0, sizeof l);
    l.name = name;
    l.first_seen = index;
    return &l;
}

kind_ranges ranges_of_kinds(int range, const std::array<bool, OP_KIND_COUNT>& kinds)
{
    kind_ranges ranges{};
    for (std::size_t k = 0; k < kinds.size(); ++k)
        ranges[k] = kinds[k] ? range : 0;
    return ranges;
}

// Past the span of every instant a started can write (the years 0 to
// 9999 take less than 2^39 seconds), so that a shifted one is below them
// all, and still far from the limits of a when.
constexpr long long FUTURE_SHIFT = 1LL << 40;

// Where a drill begun at instant ranks among the learner's drills.
long long rank_of(const progress& p, long long instant)
{
    return instant > p.now ? instant - FUTURE_SHIFT : instant;
}

bool ranks_ahead(long long rank)
{
    return rank < -(FUTURE_SHIFT / 2);
}

// Whether a drill's figure takes the place of the one kept: a drill
// dated up to now wins over one dated ahead, which counts only for a
// learner with none; between two of a kind, better says.
bool takes_place(bool ahead, bool kept_ahead, bool better)
{
    return ahead == kept_ahead ? better : !ahead;
}

// The last day is the latest of the drills dated up to now.
void note_last_day(learner_progress& l, record_day day, bool ahead)
{
    if (l.drills == 0 || takes_place(ahead, !l.last_up_to_now, day > l.last_day)) {
        l.last_day = day;
        l.last_up_to_now = !ahead;
    }
}

// One drill more, in the order they were taken.
void count_drill(learner_progress& l, record_day day, int points, const kind_ranges& ranges,
                 bool ahead)
{
    if (l.drills == 0 || day < l.first_day)
        l.first_day = day;
    note_last_day(l, day, ahead);
    if (l.drills == 0 || points > l.best)
        l.best = points;
    long long& days = ahead ? l.days_ahead : l.days;
    record_day& counted = ahead ? l.day_ahead_counted : l.day_counted;
    if (days == 0 || day != counted)
        ++days;
    counted = day;
    ++l.drills;
    if (const int week = week_index(l.window, day); week >= 0)
        ++l.weeks[static_cast<std::size_t>(week)].drills;
    const long long on = static_cast<long long>(day) - l.calendar_first;
    if (l.window.weeks > 0 && on >= 0 && on < CALENDAR_DAYS)
        ++l.calendar_drills[static_cast<std::size_t>(on)];
    l.scores[l.score_next] = {day, points, ranges};
    l.score_next = (l.score_next + 1) % LAST_SCORES;
    if (l.score_count < LAST_SCORES)
        ++l.score_count;
}

void end_drill(learner_progress& l)
{
    if (!l.in_drill)
        return;
    l.in_drill = false;
    count_drill(l, l.drill_day, l.drill_points,
                ranges_of_kinds(l.latest_range, l.latest_kinds), l.drill_ahead);
}

// A drill's rows share their started and count up from 1, as the drill
// writes them: rows in order (note_order) go from one drill to the next
// where the start changes.
void follow_drill(learner_progress& l, const record_row& row, long long rank)
{
    const bool same_start = (row.shared_id != 0 && row.shared_id == l.drill_shared_id) ||
                            l.drill_started == row.started;
    const bool same = l.in_drill && row.question_no > l.drill_question_no && same_start;
    l.drill_shared_id = row.shared_id;
    if (!same) {
        end_drill(l);
        l.in_drill = true;
        l.drill_started = row.started;
        l.drill_points = 0;
        l.drill_day = row.day;
        l.drill_ahead = ranks_ahead(rank);
        l.latest_range = row.settings.range;
        l.latest_kinds = row.kinds;
    }
    l.drill_question_no = row.question_no;
    l.drill_points += row.points;
}

// In the first read: whether each row of the learner's comes where its
// drill's start and question put it. Anything else (two drills begun in
// the same second, rows deleted by hand and the rest sorted, question 2
// before question 1) is gathered by its start (gather_drill): where
// question 1 stands tells nothing.
void note_order(learner_progress& l, const record_row& row, long long rank)
{
    const bool first = l.order_question_no == 0;
    // The first drill up to now, not the lowest rank.
    if (first ||
        takes_place(ranks_ahead(rank), ranks_ahead(l.first_instant), rank < l.first_instant))
        l.first_instant = rank;
    if (!first) {
        const bool later = rank > l.order_instant;
        const bool same_drill_on = rank == l.order_instant &&
                                   row.started == l.order_started &&
                                   row.question_no > l.order_question_no;
        if (!later && !same_drill_on)
            l.out_of_order = true;
    }
    l.order_instant = rank;
    l.order_started = row.started;
    l.order_question_no = row.question_no;
}

std::size_t hash_of_drill(std::size_t learner, long long instant, std::uint32_t again)
{
    const std::uint64_t h = (static_cast<std::uint64_t>(instant) * 0x9e3779b97f4a7c15ULL) ^
                            (static_cast<std::uint64_t>(learner) << 8U) ^ again;
    return static_cast<std::size_t>((h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ULL >> 16U);
}

drill_slot* drill_slot_for(drill_slot* drills, std::size_t room, std::size_t learner,
                           long long instant, std::uint32_t again)
{
    for (std::size_t at = hash_of_drill(learner, instant, again) & (room - 1);;
         at = (at + 1) & (room - 1)) {
        drill_slot& slot = drills[at];
        if (slot.learner == 0 ||
            (slot.learner == learner && slot.instant == instant && slot.again == again))
            return &slot;
    }
}

bool make_room_for_drill(progress& p)
{
    return make_room(p.drills, p.drill_room, p.drill_count, FIRST_DRILL_ROOM,
                     [](drill_slot* drills, std::size_t room, const drill_slot& old) {
                         return drill_slot_for(drills, room, old.learner, old.instant, old.again);
                     });
}

// A row of a learner whose rows are out of order, to its drill: the one
// begun at that moment that has not had its question yet. Two drills of
// one learner begun in the same second are told apart by a question
// number that comes twice.
bool gather_drill(progress& p, std::size_t learner, const record_row& row, long long rank)
{
    const std::uint32_t question = 1U << static_cast<unsigned>(row.question_no);
    for (std::uint32_t again = 0;; ++again) {
        if (!make_room_for_drill(p))
            return false;
        drill_slot* d = drill_slot_for(p.drills, p.drill_room, learner + 1, rank, again);
        if (d->learner == 0) {
            *d = {static_cast<std::uint32_t>(learner + 1), again, rank, row.day, 0, 0,
                  row.settings.range, row.kinds};
            ++p.drill_count;
        }
        if ((d->questions & question) == 0) {
            d->questions |= question;
            d->points += row.points;
            return true;
        }
    }
}

// The gathered drills of each learner out of order, counted in the order
// they were taken; false if there was no memory to sort them.
bool count_gathered_drills(progress& p)
{
    if (p.drill_count == 0)
        return true;
    auto* taken = static_cast<drill_slot*>(std::malloc(p.drill_count * sizeof(drill_slot)));
    if (taken == nullptr)
        return false;
    std::size_t n = 0;
    for (std::size_t k = 0; k < p.drill_room; ++k) {
        if (p.drills[k].learner != 0)
            taken[n++] = p.drills[k];
    }
    std::sort(taken, taken + n, [](const drill_slot& a, const drill_slot& b) {
        if (a.learner != b.learner)
            return a.learner < b.learner;
        return a.instant != b.instant ? a.instant < b.instant : a.again < b.again;
    });
    for (std::size_t k = 0; k < n; ++k) {
        learner_progress& l = p.learners[taken[k].learner - 1];
        count_drill(l, taken[k].day, taken[k].points,
                    ranges_of_kinds(taken[k].range, taken[k].kinds),
                    ranks_ahead(taken[k].instant));
        l.latest_range = taken[k].range;
        l.latest_kinds = taken[k].kinds;
    }
    std::free(taken);
    return true;
}

// false if there was no memory for the kind's times.
bool count_answer(learner_progress& l, const record_row& row)
{
    if (row.tenths > 0) {
        l.tenths += row.tenths;
        if (const int week = week_index(l.window, row.day); week >= 0)
            l.weeks[static_cast<std::size_t>(week)].tenths += row.tenths;
        const long long day = static_cast<long long>(row.day) - l.calendar_first;
        if (l.window.weeks > 0 && day >= 0 && day < CALENDAR_DAYS)
            l.calendar[static_cast<std::size_t>(day)] += row.tenths;
    }
    kind_progress& k = l.kinds[static_cast<std::size_t>(row.question.kind)];
    ++k.asked;
    if (row.points == 10)
        ++k.right_at_once;
    if (row.question.kind == op_kind::multiplication)
        l.multiplied = true;
    if (row.tenths < 0)
        return true;
    if (k.by_tenths == nullptr) {
        k.by_tenths = static_cast<std::uint32_t*>(std::calloc(TIME_SLOTS, sizeof(std::uint32_t)));
        if (k.by_tenths == nullptr)
            return false;
    }
    ++k.timed;
    const auto at = static_cast<std::size_t>(row.tenths);
    std::uint32_t& count = k.by_tenths[at < TIME_SLOTS ? at : TIME_SLOTS - 1];
    if (count != UINT32_MAX)
        ++count;
    return true;
}

void note_answer(fact_slot& slot, const learner_progress& l, const kept_answer& a)
{
    pass_checkpoints(slot.mastered_then, slot.history, a.day, l.window);
    note_appearance(slot.history, a.points, a.tenths, fluent_tenths_of(l), a.day, a.when,
                    a.row);
}

bool keep_answer(progress& p, const kept_answer& a)
{
    if (p.kept_count == p.kept_room) {
        const std::size_t room = p.kept_room == 0 ? FIRST_KEPT_ROOM : p.kept_room * 2;
        auto* kept = static_cast<kept_answer*>(std::realloc(p.kept, room * sizeof(kept_answer)));
        if (kept == nullptr)
            return false;
        p.kept = kept;
        p.kept_room = room;
    }
    p.kept[p.kept_count++] = a;
    return true;
}

// The answers kept, noted fact by fact in the order given; then every
// fact's days kept from its last appearance on.
void note_kept_answers(progress& p)
{
    std::sort(p.kept, p.kept + p.kept_count, [](const kept_answer& a, const kept_answer& b) {
        return a.when != b.when ? a.when < b.when : a.row < b.row;
    });
    for (std::size_t k = 0; k < p.kept_count; ++k) {
        const kept_answer& a = p.kept[k];
        note_answer(*slot_for(p.facts, p.fact_room, a.learner + 1, a.key), p.learners[a.learner],
                    a);
    }
    std::free(p.kept);
    p.kept = nullptr;
    p.kept_count = p.kept_room = 0;
    if (!p.weekly.wanted)
        return;
    for (std::size_t k = 0; k < p.fact_room; ++k) {
        fact_slot& slot = p.facts[k];
        if (slot.learner != 0)
            close_checkpoints(slot.mastered_then, slot.history, p.learners[slot.learner - 1].window);
    }
}

// Whether any settings could draw the row's question: the facts a learner
// can have are then bounded, however a record was mended by hand.
bool drawable(const record_row& row)
{
    return numbers_allowed(row.question, RANGE_MAX);
}

}  // namespace

void add_pace(progress& p, const record_row& row)
{
    std::size_t index = 0;
    learner_progress* l = learner_for(p, row, index);
    if (l == nullptr) {
        p.out_of_memory = true;
        return;
    }
    const long long rank = rank_of(p, row.instant);
    if (!ranks_ahead(rank)) {
        const bool first = !l->seen_up_to_now;
        l->seen_up_to_now = true;
        if (first || row.day < l->seen_first_day)
            l->seen_first_day = row.day;
        if (first || row.day > l->seen_last_day)
            l->seen_last_day = row.day;
    }
    note_pace(l->pace_answers, rank, row.question_no, row.points, row.tenths);
    note_order(*l, row, rank);
}

void settle_pace(progress& p)
{
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        learner_progress& l = p.learners[k];
        l.fluent_tenths = fluent_limit(l.pace_answers);
        if (p.weekly.wanted) {
            const record_day today = p.weekly.today;
            if (!l.seen_up_to_now)
                l.seen_first_day = l.seen_last_day = today;
            l.window = week_window_of(l.seen_first_day, l.seen_last_day, today - 7);
            l.calendar_first = calendar_first_day(p.weekly.today);
        }
    }
    // By their first drills; of two begun at once, the one named first.
    std::sort(p.learners, p.learners + p.learner_count,
              [](const learner_progress& a, const learner_progress& b) {
                  return a.first_instant != b.first_instant ? a.first_instant < b.first_instant
                                                            : a.first_seen < b.first_seen;
              });
    std::fill(p.learner_slots, p.learner_slots + p.learner_slot_room, 0U);
    for (std::size_t k = 0; k < p.learner_count; ++k)
        *learner_slot(p, p.learners[k].name.text()) = static_cast<std::uint32_t>(k + 1);
    p.last_learner = 0;
    p.last_shared_id = 0;
}

kind_ranges practised_ranges(const learner_progress& l)
{
    kind_ranges ranges{};
    for (std::size_t k = 0; k < l.score_count; ++k) {
        for (std::size_t kind = 0; kind < ranges.size(); ++kind)
            ranges[kind] = std::max(ranges[kind], l.scores[k].ranges[kind]);
    }
    return ranges;
}

int fluent_tenths_of(const learner_progress& l)
{
    return l.fluent_tenths != 0 ? l.fluent_tenths : FLUENT_TENTHS;
}

void add_row(progress& p, const record_row& row)
{
    std::size_t index = 0;
    learner_progress* l = learner_for(p, row, index);
    if (l == nullptr || !make_room_for_fact(p)) {
        p.out_of_memory = true;
        return;
    }
    const long long rank = rank_of(p, row.instant);
    if (l->out_of_order) {
        if (!gather_drill(p, index, row, rank)) {
            p.out_of_memory = true;
            return;
        }
    } else {
        follow_drill(*l, row, rank);
    }
    if (!count_answer(*l, row)) {
        p.out_of_memory = true;
        return;
    }
    const long long row_no = p.rows++;
    if (!drawable(row))
        return;
    fact_slot* slot = slot_for(p.facts, p.fact_room, index + 1, row.question);
    if (slot->learner == 0) {
        *slot = {static_cast<std::uint32_t>(index + 1), row.question, {}, 0};
        ++p.fact_count;
    }
    const kept_answer answer{static_cast<std::uint32_t>(index), row.question,
                             when_of(rank, row.question_no), row_no, row.day,
                             row.points, row.tenths};
    // Out of order, an answer in the weeks waits for the ones before it.
    if (l->out_of_order && week_index(l->window, row.day) >= 0) {
        if (!keep_answer(p, answer))
            p.out_of_memory = true;
        return;
    }
    note_answer(*slot, *l, answer);
}

void finish_progress(progress& p)
{
    for (std::size_t k = 0; k < p.learner_count; ++k)
        end_drill(p.learners[k]);
    if (!count_gathered_drills(p))
        p.out_of_memory = true;
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        learner_progress& l = p.learners[k];
        if (l.days == 0)
            l.days = l.days_ahead;
    }
    note_kept_answers(p);
    if (p.fact_count == 0)
        return;
    p.fact_order = static_cast<std::uint32_t*>(std::malloc(p.fact_count * sizeof(std::uint32_t)));
    if (p.fact_order == nullptr) {
        p.out_of_memory = true;
        return;
    }
    // Counted, then placed: each learner's facts in the table's order.
    for (std::size_t k = 0; k < p.fact_room; ++k) {
        if (p.facts[k].learner != 0)
            ++p.learners[p.facts[k].learner - 1].facts_end;
    }
    std::size_t begin = 0;
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        learner_progress& l = p.learners[k];
        l.facts_begin = begin;
        begin += l.facts_end;
        l.facts_end = l.facts_begin;
    }
    for (std::size_t k = 0; k < p.fact_room; ++k) {
        if (p.facts[k].learner != 0)
            p.fact_order[p.learners[p.facts[k].learner - 1].facts_end++] =
                static_cast<std::uint32_t>(k);
    }
}

void free_progress(progress& p)
{
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        for (kind_progress& kind : p.learners[k].kinds)
            std::free(kind.by_tenths);
    }
    std::free(p.learner_slots);
    std::free(p.drills);
    std::free(p.fact_order);
    std::free(p.learners);
    std::free(p.facts);
    std::free(p.kept);
    const weeks_wanted weekly = p.weekly;
    const long long now = p.now;
    p = {};
    p.weekly = weekly;
    p.now = now;
}

const learner_progress* find_learner(const progress& p, std::string_view name)
{
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        if (p.learners[k].name.text() == name)
            return &p.learners[k];
    }
    return nullptr;
}

const fact_history* history_of(const progress& p, std::size_t learner,
                               const fact& f)
{
    // With no table yet, room - 1 would wrap round and the search would read through a null
    // pointer.
    if (p.fact_room == 0)
        return nullptr;
    // learner is the index from 0 here; the table stores it plus 1. An empty slot means the fact
    // was never asked, which state_of takes as a null history.
    const fact_slot* slot = slot_for(p.facts, p.fact_room, learner + 1, f);
    return slot->learner == 0 ? nullptr : &slot->history;
}

int median_tenths(const kind_progress& kind)
{
    if (kind.timed == 0 || kind.by_tenths == nullptr)
        return -1;
    // The lower median: the (timed + 1) / 2-th time.
    long long seen = 0;
    // Of 4 times the 2nd is taken, of 5 the 3rd. Times of 20, 30 and 90 tenths give middle 2,
    // which the running count reaches at 30.
    const long long middle = (kind.timed + 1) / 2;
    for (std::size_t t = 0; t < TIME_SLOTS; ++t) {
        seen += kind.by_tenths[t];
        if (seen >= middle)
            return static_cast<int>(t);
    }
    // Reached only if the counts add up to less than timed, as they can once a slot has stopped at
    // its maximum.
    return static_cast<int>(TIME_SLOTS - 1);
}

std::size_t last_scores(const learner_progress& l,
                        std::array<scored_drill, LAST_SCORES>& out)
{
    // Gives the scores oldest first. Until the ring is full the oldest is at 0; after that it is
    // at score_next, the place to be overwritten next. Entries of out past the returned count are
    // left as they were.
    const std::size_t first = l.score_count < LAST_SCORES ? 0 : l.score_next;
    for (std::size_t k = 0; k < l.score_count; ++k)
        out[k] = l.scores[(first + k) % LAST_SCORES];
    return l.score_count;
}
