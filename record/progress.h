// A learner's progress, gathered from the record in one pass: per learner
// the drills, their scores and days, each kind of sum's answers, and each
// fact's history. It grows with the learners and the facts, never with
// the rows.
#pragma once

#include <array>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <span>

#include "record/facts.h"
#include "record/learner_name.h"
#include "record/reader.h"
#include "record/weeks.h"

inline constexpr std::size_t LAST_SCORES = 10;
// Answer times are counted in tenths up to two minutes; slower ones
// together.
inline constexpr std::size_t TIME_SLOTS = 1201;

struct scored_drill {
    record_day day;
    int score;
    kind_ranges ranges;  // its settings
};

struct kind_progress {
    long long asked;
    long long right_at_once;
    long long timed;  // asked with a time
    // TIME_SLOTS counts (each saturating), made at the kind's first timed
    // answer: a learner who never did a kind costs nothing for it.
    std::uint32_t* by_tenths;
};

// A week's practice: its drills, and the seconds its answers took, in
// tenths.
struct week_practice {
    long long drills;
    long long tenths;
};

struct learner_progress {
    learner_name name;
    long long drills;
    int best;
    record_day first_day;
    record_day last_day;  // of the last drill dated up to now, if any
    bool last_up_to_now;
    // The last scores, oldest first once put in order by last_scores().
    std::array<scored_drill, LAST_SCORES> scores;
    std::size_t score_count;  // up to LAST_SCORES
    std::size_t score_next;   // where the next one goes
    std::array<kind_progress, OP_KIND_COUNT> kinds;
    // The answers the limit of fluency is worked out from, and that limit
    // in tenths (0 until settle_pace: FLUENT_TENTHS).
    pace pace_answers;
    int fluent_tenths;
    bool multiplied;
    // The settings of the latest drill.
    int latest_range;
    std::array<bool, OP_KIND_COUNT> latest_kinds;
    // The drill being read.
    std::array<char, 26> drill_started;
    unsigned long long drill_shared_id;
    int drill_question_no;
    int drill_points;
    record_day drill_day;
    bool drill_ahead;  // dated after progress::now
    bool in_drill;
    // The learner's facts in progress::fact_order, once the record is read.
    std::size_t facts_begin;
    std::size_t facts_end;
    // From the first read: when the learner's first drill began, the order
    // the names first came in, and whether the learner's rows came in the
    // order of their drills (a record sorted in a spreadsheet may not). If
    // not, the drills are gathered by their start (progress::drills) and
    // counted in order once the record is read.
    long long first_instant;
    std::size_t first_seen;
    long long order_instant;
    std::array<char, 26> order_started;
    int order_question_no;
    bool out_of_order;
    // From the first read too, where the weeks are wanted: the learner's
    // first and last days of the drills dated up to now (a learner with
    // none has today's), and the weeks shown from them.
    record_day seen_first_day;
    record_day seen_last_day;
    bool seen_up_to_now;
    week_window window;
    std::array<week_practice, WEEKS_KEPT> weeks;
    // The seconds practised, in tenths: in all, and on each day of the
    // calendar; and the days a drill was taken on.
    long long tenths;
    std::array<long long, CALENDAR_DAYS> calendar;
    // The drills begun on each day of the calendar: a day of drills whose
    // answers have no times (rows a teacher typed in) is still practice.
    std::array<int, CALENDAR_DAYS> calendar_drills;
    // The days of the drills dated up to now, or of those dated ahead for
    // a learner with none: an ahead drill's date is a clock's mistake, and
    // its rank puts it before the others, out of their days' order.
    long long days;
    record_day day_counted;  // the last drill's, once days is counted
    long long days_ahead;
    record_day day_ahead_counted;
    record_day calendar_first;
};

// A drill of a learner whose rows are out of order: one per start (two in
// one second told apart by a question asked twice).
struct drill_slot {
    std::uint32_t learner;  // index, plus one; 0: an empty slot
    std::uint32_t again;    // 0 for the first drill begun that second
    long long instant;
    record_day day;
    int points;
    std::uint32_t questions;  // a bit for each question_no seen
    int range;
    std::array<bool, OP_KIND_COUNT> kinds;
};

struct fact_slot {
    std::uint32_t learner;  // index, plus one; 0: an empty slot
    fact key;
    fact_history history;
    checkpoint_bits mastered_then;  // where the weeks are wanted
};
static_assert(sizeof(fact_slot) <= 128, "a fact's slot fills more than two cache lines");

// An answer of a learner whose rows are out of order, in the weeks shown:
// kept until the record is read, then noted in the order it was given,
// so that each week's end is passed as it was. Memory that grows with
// such answers only while rows are out of order, as drill_slot's does.
struct kept_answer {
    std::uint32_t learner;  // index
    fact key;
    long long when;
    long long row;
    record_day day;
    int points;
    int tenths;
};

// What the read is to gather beyond the states: the weeks, the day a week
// before today, and the calendar up to today's week. The report wants
// them; a drill does not.
struct weeks_wanted {
    bool wanted;
    record_day today;
};

// Every learner's progress. Its tables live on the heap (malloc), grown
// as learners and facts appear; free_progress gives them back.
struct progress {
    learner_progress* learners;
    std::size_t learner_count;
    std::size_t learner_room;
    // Each learner's index plus one (0: empty), by the name's hash.
    std::uint32_t* learner_slots;
    std::size_t learner_slot_room;  // a power of two
    fact_slot* facts;
    std::size_t fact_count;
    std::size_t fact_room;  // a power of two
    // The facts' slots, learner by learner, once the record is read: a
    // learner's facts are gone through without the others'.
    std::uint32_t* fact_order;
    // Only for learners whose rows are out of order: memory that grows
    // with the drills only while they are.
    drill_slot* drills;
    std::size_t drill_count;
    std::size_t drill_room;  // a power of two
    std::size_t last_learner;  // the one the last row named
    unsigned long long last_shared_id;  // the last row's
    long long rows;
    bool out_of_memory;
    weeks_wanted weekly;  // set before the first read; kept by free_progress
    // The moment of the read, in seconds since the epoch (set before it,
    // kept by free_progress): a drill dated after it, by a clock that was
    // put ahead for an evening and then put right, ranks below every drill
    // dated up to it, whatever the rows' order. Otherwise it would stay the
    // last drill until its date came, and hide every fact missed since.
    long long now = LLONG_MAX;
    kept_answer* kept;
    std::size_t kept_count;
    std::size_t kept_room;
};

// The record is read twice. First each row goes to add_pace, which notes
// the learner's pace and whether their rows are in order; settle_pace
// then works out each learner's limit of fluency, which every fact's
// history needs from its first appearance on, and puts the learners in
// the order of their first drills. Then each row goes to add_row, and
// last finish_progress is called. Rows may come in any order: what
// counts is when each drill began, and each row's question_no.
void add_pace(progress& p, const record_row& row);
void settle_pace(progress& p);

// The learner's limit of fluency, in tenths of a second.
int fluent_tenths_of(const learner_progress& l);

// The facts a learner is counted on: each kind at the largest range it
// was practised at in the last drills (LAST_SCORES of them), so that one
// small drill of another kind does not hide weeks of the times tables.
kind_ranges practised_ranges(const learner_progress& l);

// Adds one row, in record order. Only a question that some settings could
// draw is a fact: a row mended by hand into anything else still counts as
// an answer, but holds no memory for a fact.
void add_row(progress& p, const record_row& row);
// Ends the drill each learner was in, and puts the facts in order by
// learner; call once the record is read.
void finish_progress(progress& p);
void free_progress(progress& p);

// The learner of that name, or null.
const learner_progress* find_learner(const progress& p, std::string_view name);
// A fact's history for the learner (by index), or null if never asked.
const fact_history* history_of(const progress& p, std::size_t learner,
                               const fact& f);

// The slots in progress::facts of the learner's facts (by index).
inline std::span<const std::uint32_t> fact_slots_of(const progress& p, std::size_t learner)
{
    if (p.fact_order == nullptr || learner >= p.learner_count)
        return {};
    const learner_progress& l = p.learners[learner];
    return {p.fact_order + l.facts_begin, l.facts_end - l.facts_begin};
}

// The median answer time of a kind, in tenths; -1 where none was timed.
int median_tenths(const kind_progress& kind);

// The last scores in the order taken.
std::size_t last_scores(const learner_progress& l,
                        std::array<scored_drill, LAST_SCORES>& out);
