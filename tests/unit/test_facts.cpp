/*
 * Checks how answers to arithmetic drill questions become a learner's standing: what a fact's
 * history amounts to, which facts the settings permit, how quick an answer must be to count as
 * fluent, and how dates map to day numbers and weeks. Many tests walk a table whose rows pair an
 * input with its expected result. Two compare the code with a slower reckoning of their own, one
 * counting permitted facts by trying candidates, the other stepping a calendar day by day. Times
 * are in tenths of a second and days are counted from 1970-01-01. Each test builds its own data
 * from fixed values, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "drill/drill.h"
#include "record/facts.h"
#include "record/weeks.h"
#include "record_text.h"

namespace {

// Gives a state as a word, so that a failed check prints something readable. The switch has no
// default, which lets a compiler that warns on unhandled enumerators point at a state added later;
// a value outside the four ends at the question mark.
const char* name_of(fact_state s)
{
    switch (s) {
    case fact_state::missed: return "missed";
    case fact_state::new_fact: return "new";
    case fact_state::learning: return "learning";
    case fact_state::mastered: return "mastered";
    }
    return "?";
}

struct history_case {
    const char* what;
    // Points, tenths of a second and day, in record order; a time of -1 stands for none recorded.
    std::vector<appearance> appearances;
    fact_state state;
    // Counts the appearances worth less than 10 points. Later fluent answers do not lower it, so a
    // mastered fact may still have 2 here.
    int missed;
};

// Mastered takes fluent answers on three different days since the last slow or missed one. Fluent
// on days 1 to 6, slow on 7, then fluent on 7 and 8 makes two days, so learning; one more on day 9
// makes mastered. A last answer under 10 points gives missed, whatever came before. Repeats on one
// day count once, and the days need be neither adjacent nor ascending.
TEST(FactsState, FromEachHistory)
{
    using enum fact_state;
    // Days 1, 2 and 3; a fluent answer is 10 points within 6.0 s.
    const std::vector<history_case> cases = {
        {"never asked", {}, new_fact, 0},
        {"fluent on three days", {{10, 25, 1}, {10, 30, 2}, {10, 41, 3}}, mastered, 0},
        {"fluent three times in one day", {{10, 25, 1}, {10, 30, 1}, {10, 41, 1}},
         learning, 0},
        {"fluent on two days, twice on each",
         {{10, 25, 1}, {10, 25, 1}, {10, 30, 2}, {10, 30, 2}}, learning, 0},
        {"two fluent days, then a slow right answer",
         {{10, 25, 1}, {10, 30, 2}, {10, 90, 3}}, learning, 0},
        {"mastered, then a slow right answer",
         {{10, 25, 1}, {10, 30, 2}, {10, 30, 3}, {10, 61, 4}}, learning, 0},
        {"mastered, then right at the second attempt",
         {{10, 25, 1}, {10, 30, 2}, {10, 30, 3}, {7, 40, 4}}, missed, 1},
        {"mastered, then right at the third attempt",
         {{10, 25, 1}, {10, 30, 2}, {10, 30, 3}, {5, 40, 4}}, missed, 1},
        {"mastered, then never right", {{10, 25, 1}, {10, 30, 2}, {10, 30, 3}, {0, 80, 3}},
         missed, 1},
        {"right at the second attempt, and quickly", {{7, 20, 1}}, missed, 1},
        {"exactly 6.0 s on three days", {{10, 60, 1}, {10, 60, 2}, {10, 60, 3}}, mastered,
         0},
        {"6.1 s on the third day", {{10, 60, 1}, {10, 60, 2}, {10, 61, 3}}, learning, 0},
        {"0.0 s counts as fluent", {{10, 0, 1}, {10, 0, 2}, {10, 0, 3}}, mastered, 0},
        {"missed, then fluent on three later days",
         {{0, 90, 1}, {5, 50, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}}, mastered, 2},
        {"missed, then fluent on two later days",
         {{0, 90, 1}, {10, 30, 2}, {10, 30, 3}}, learning, 1},
        {"missed on a day it was also fluent, then fluent on two more",
         {{10, 30, 1}, {7, 30, 1}, {10, 30, 1}, {10, 30, 2}, {10, 30, 3}}, mastered, 1},
        {"fluent before the miss counts no more",
         {{10, 30, 1}, {10, 30, 2}, {0, 90, 3}, {10, 30, 4}, {10, 30, 5}}, learning, 1},
        {"right at the first attempt, but slowly", {{10, 95, 1}}, learning, 0},
        {"always right but slowly, on three days", {{10, 95, 1}, {10, 70, 2}, {10, 65, 3}},
         learning, 0},
        {"slowly first, then fluent on three days",
         {{10, 95, 1}, {10, 30, 1}, {10, 30, 2}, {10, 30, 3}}, mastered, 0},
        {"right without a time recorded", {{10, -1, 1}, {10, -1, 2}, {10, -1, 3}},
         learning, 0},
        {"fluent on days given out of order", {{10, 30, 9}, {10, 30, 2}, {10, 30, 5}},
         mastered, 0},
        {"out of order, one day twice", {{10, 30, 9}, {10, 30, 2}, {10, 30, 9}}, learning,
         0},
        {"fluent on more days than are kept",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}, {10, 30, 6},
          {10, 30, 7}},
         mastered, 0},
        {"many fluent days, a slow one, then two days",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}, {10, 30, 6},
          {10, 70, 7}, {10, 30, 7}, {10, 30, 8}},
         learning, 0},
        {"many fluent days, a slow one, then three days",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}, {10, 30, 6},
          {10, 70, 7}, {10, 30, 7}, {10, 30, 8}, {10, 30, 8}, {10, 30, 9}},
         mastered, 0},
        {"days far apart, before 1970 too", {{10, 30, -30000}, {10, 30, 0}, {10, 30, 30000}},
         mastered, 0},
    };
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The history read in record order is the yardstick for the shuffled ones below.
        const fact_history h = history_of(c.appearances);
        EXPECT_STREQ(name_of(state_of(&h)), name_of(c.state));
        // Noted in any order, each at its own moment: the same state, the
        // same wait.
        for (const bool reversed : {true, false}) {
            // Starts empty for each order, since note_appearance adds to what the history already
            // holds.
            fact_history other{};
            // Each entry is both a moment and the index of the appearance that happened then, so
            // shuffling this list changes the order of noting but not which moment belongs to
            // which answer.
            std::vector<long long> whens(c.appearances.size());
            for (std::size_t k = 0; k < whens.size(); ++k)
                whens[k] = static_cast<long long>(k);
            // Reversed, five moments are noted as 4 3 2 1 0; rotated by half, as 2 3 4 0 1. The
            // first brings every answer in before its predecessors, the second brings a late run
            // in first and then fills in the early part. With no appearances or one, both orders
            // are the same as the record's.
            if (reversed)
                std::reverse(whens.begin(), whens.end());
            else
                std::rotate(whens.begin(), whens.begin() + static_cast<std::ptrdiff_t>(whens.size() / 2), whens.end());
            for (const long long when : whens) {
                const appearance& a = c.appearances[static_cast<std::size_t>(when)];
                // The day and the moment are passed separately because they can disagree: a later
                // moment may carry an earlier day, as in the rows given out of order.
                note_appearance(other, a.points, a.tenths, FLUENT_TENTHS, a.day, when, when);
            }
            EXPECT_STREQ(name_of(state_of(&other)), name_of(c.state)) << reversed;
            // The state alone could agree by chance, so the parts behind it are compared as well.
            EXPECT_EQ(other.fluent_day_count, h.fluent_day_count) << reversed;
            EXPECT_EQ(other.last_fluent, h.last_fluent) << reversed;
            EXPECT_EQ(other.last_day, h.last_day) << reversed;
        }
        EXPECT_EQ(h.appearances, static_cast<int>(c.appearances.size()));
        EXPECT_EQ(h.missed, c.missed);
    }
    // A null history reads as a fact never asked, so a caller may pass a failed lookup straight
    // on.
    EXPECT_EQ(state_of(nullptr), fact_state::new_fact);
}

// Row order decides what is last, not the day number: of days 5, 7 and 3, the last is 3. The miss
// on day 7 also wipes out the fluent day 5, leaving one fluent day and so learning.
TEST(FactsState, TheLastAppearanceIsTheLastInRecordOrder)
{
    // The day of the latest row, even when the clock had gone back.
    const fact_history h = history_of({{10, 30, 5}, {0, 90, 7}, {10, 30, 3}});
    EXPECT_EQ(h.last_points, 10);
    EXPECT_EQ(h.last_day, 3);
    // Moments count from 0, so the third row is 2.
    EXPECT_EQ(h.last_when, 2);
    EXPECT_TRUE(h.last_fluent);
    EXPECT_EQ(state_of(&h), fact_state::learning);
}

// Callers pass string literals, whose characters last as long as the program, so the view stays
// valid in the tables that hold the result.
drill_settings settings(int range, std::string_view ops)
{
    return {range, ops};
}

struct allowed_case {
    fact f;
    drill_settings settings;
    bool allowed;
};

// The limits are tried from both sides, at the edge and one past it. The rows with 2147483647
// expect a plain refusal, so the check must not form a sum or product that overflows an int: twice
// that number does not fit.
TEST(FactsAllowed, EachKindByItsRules)
{
    constexpr op_kind ADD = op_kind::addition;
    constexpr op_kind SUB = op_kind::subtraction;
    constexpr op_kind MUL = op_kind::multiplication;
    constexpr op_kind DIV = op_kind::division;
    const std::vector<allowed_case> cases = {
        // Its sum within the range.
        {{4, ADD, 6}, settings(10, "+"), true},
        {{0, ADD, 0}, settings(1, "+"), true},
        {{5, ADD, 6}, settings(10, "+"), false},
        {{11, ADD, 0}, settings(10, "+"), false},
        // Never below zero.
        {{10, SUB, 10}, settings(10, "-"), true},
        {{3, SUB, 4}, settings(10, "-"), false},
        {{11, SUB, 1}, settings(10, "-"), false},
        // Both factors within the range, the product not.
        {{10, MUL, 10}, settings(10, "x"), true},
        {{10, MUL, 10}, settings(10, "*"), true},
        {{11, MUL, 1}, settings(10, "x"), false},
        {{1, MUL, 11}, settings(10, "x"), false},
        {{1000, MUL, 1000}, settings(1000, "x"), true},
        // The quotient and the divisor within the range, exact.
        {{100, DIV, 10}, settings(10, "/"), true},
        {{0, DIV, 10}, settings(10, "/"), true},
        {{110, DIV, 10}, settings(10, "/"), false},
        {{10, DIV, 11}, settings(10, "/"), false},
        {{5, DIV, 0}, settings(10, "/"), false},
        {{0, DIV, 0}, settings(10, "/"), false},
        {{7, DIV, 2}, settings(10, "/"), false},
        {{1000000, DIV, 1000}, settings(1000, "/"), true},
        // A kind the settings do not choose, however small its numbers.
        {{7, MUL, 8}, settings(10, "+-"), false},
        {{1, ADD, 1}, settings(10, "x/"), false},
        {{1, SUB, 1}, settings(10, "+x/"), false},
        {{4, DIV, 2}, settings(10, "+-x"), false},
        {{1, ADD, 1}, settings(10, "x+"), true},
        // Numbers no drill draws, as a record may hold.
        {{2147483647, ADD, 2147483647}, settings(1000, "+"), false},
        {{2147483647, MUL, 2147483647}, settings(1000, "x"), false},
        {{2147483647, DIV, 1}, settings(1000, "/"), false},
    };
    for (const allowed_case& c : cases) {
        // The kind is shown as its number, since a scoped enum has no stream output of its own.
        SCOPED_TRACE(testing::Message() << c.f.left << " kind "
                                        << static_cast<int>(c.f.kind) << " "
                                        << c.f.right << " under " << c.settings.range
                                        << " " << c.settings.ops);
        EXPECT_EQ(fact_allowed(c.f, c.settings), c.allowed);
    }
}

// A count of the facts allowed, by trying every one that could be.
long allowed_facts(const drill_settings& s)
{
    long count = 0;
    for (int kind = 0; kind < OP_KIND_COUNT; ++kind) {
        // A dividend can reach the range squared, as divisor and quotient may both equal the
        // range. For 5 that is 25, so the lefts tried are 0 to 27 and the rights 0 to 6; the
        // permitted ones are 6 quotients times 5 divisors, 30 in total.
        const int lefts = kind == static_cast<int>(op_kind::division)
                              ? s.range * s.range + 2
                              : s.range + 2;
        for (int left = 0; left <= lefts; ++left) {
            for (int right = 0; right <= s.range + 1; ++right) {
                if (fact_allowed({left, static_cast<op_kind>(kind), right}, s))
                    ++count;
            }
        }
    }
    return count;
}

// The list includes "x*", where two signs name one kind: for range 7 its 8 times 8 products must
// be counted once, giving 64 and not 128.
TEST(FactsAllowed, JustTheFactsTheDrillCountsAndDraws)
{
    for (const drill_settings& s :
         {settings(1, "+"), settings(5, "-"), settings(5, "x"), settings(5, "/"),
          settings(12, "+-x/"), settings(7, "x*"), settings(30, "/-")}) {
        SCOPED_TRACE(testing::Message() << s.range << " " << s.ops);
        EXPECT_EQ(allowed_facts(s), question_count(s));
    }
    // Every question drawn is one of them.
    std::uint32_t state = 1;
    // Steps a linear congruential generator; the unsigned product wraps by definition. The low
    // bits of such a generator are the least random, so 15 higher ones are returned, a value from
    // 0 to 32767. From seed 1 the first is 16838.
    const generator gen = {[](void* context) {
                               auto* st = static_cast<std::uint32_t*>(context);
                               *st = *st * 1103515245U + 12345U;
                               return static_cast<int>((*st >> 16U) & 0x7fffU);
                           },
                           &state};
    for (const drill_settings& s :
         {settings(10, "+-x/"), settings(1000, "+-x/"), settings(3, "/")}) {
        // Each setting begins with an empty log, so questions drawn under one range are not on
        // record for another.
        question_log_slots log{};
        for (int k = 0; k < 2000; ++k) {
            // The slot number wraps at QUESTION_COUNT, so the same log is refilled round after
            // round, and drawing is tried against a full log as well as an empty one.
            const question q = make_question(log, k % QUESTION_COUNT, gen, s);
            ASSERT_TRUE(fact_allowed({q.left, q.kind, q.right}, s))
                << q.left << " " << static_cast<int>(q.kind) << " " << q.right;
        }
    }
}

// The answers right at the first attempt, each (when, points, tenths),
// in the order they are noted.
struct pace_case {
    const char* what;
    std::vector<std::array<long long, 3>> answers;
    int limit;
};

// Builds equally quick answers worth 10 points. A step of -1 yields falling moments: 50 answers
// from 1000 run down to 951, so the latest is noted first.
std::vector<std::array<long long, 3>> answers_at(int count, int tenths, long long from = 0,
                                                 long long step = 1)
{
    std::vector<std::array<long long, 3>> answers;
    for (int k = 0; k < count; ++k)
        answers.push_back({from + k * step, 10, tenths});
    return answers;
}

// Takes the first list by value and appends to that copy, leaving the caller's list alone.
std::vector<std::array<long long, 3>> joined(std::vector<std::array<long long, 3>> a,
                                             const std::vector<std::array<long long, 3>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The limit is one and a half times the lower median of the latest fifty timed, full-point
// answers, rounded down, and at least 60. Fewer than ten give 60. Twenty at 41 make 61.5, so 61;
// five at 50 and five at 90 have the lower median 50, so 75. Latest goes by moment: with fifty at
// 30 from moment 100 noted before thirty at 200 from moment 0, the fifty decide and the limit is
// 60, where order of noting would give 300.
TEST(FactsPace, TheLimitIsTheLearnersOwnPaceAndNeverUnderSixSeconds)
{
    const std::vector<pace_case> cases = {
        {"none", {}, 60},
        {"nine slow ones are too few", answers_at(9, 100), 60},
        {"ten slow ones", answers_at(10, 80), 120},
        {"quick ones keep it at 6.0 s", answers_at(50, 20), 60},
        {"one and a half times 4.1 s, to the tenth below", answers_at(20, 41), 61},
        {"the lower median of an even count",
         joined(answers_at(5, 50, 0), answers_at(5, 90, 5)), 75},
        {"only the last fifty count",
         joined(answers_at(30, 200, 0), answers_at(50, 30, 30)), 60},
        {"the last fifty by when, not by the order read",
         joined(answers_at(50, 30, 100), answers_at(30, 200, 0)), 60},
        {"later ones read first still count",
         joined(answers_at(50, 30, 0), answers_at(50, 80, 1000, -1)), 120},
        {"answers worth less, and untimed ones, are not the pace",
         joined(answers_at(20, 80), {{100, 7, 10}, {101, 5, 10}, {102, 10, -1}}), 120},
    };
    for (const pace_case& c : cases) {
        SCOPED_TRACE(c.what);
        pace p{};
        // The points and time share a wide array with the moment, hence the casts back to int;
        // their values here are small.
        for (const auto& [when, points, tenths] : c.answers)
            note_pace(p, when, 1, static_cast<int>(points), static_cast<int>(tenths));
        EXPECT_EQ(fluent_limit(p), c.limit);
    }
}

// The dates sit where conversions tend to slip: either side of the epoch, 29 February 2000, and
// 1900, which has no leap day, so 28 February and 1 March are consecutive numbers. Year 0 is a
// leap year: its 1 March comes 60 days after 1 January, 31 plus 29.
TEST(FactsDays, KnownDates)
{
    struct known {
        int year;
        int month;
        int day;
        record_day days;
    };
    for (const known& k : std::vector<known>{{1970, 1, 1, 0},
                                             {1969, 12, 31, -1},
                                             {2000, 2, 29, 11016},
                                             {2000, 3, 1, 11017},
                                             {1900, 2, 28, -25509},
                                             {1900, 3, 1, -25508},
                                             {2024, 2, 29, 19782},
                                             {2026, 12, 23, 20810},
                                             {2100, 3, 1, 47541},
                                             {1, 1, 1, -719162},
                                             {0, 3, 1, -719468},
                                             {0, 1, 1, -719528},
                                             {9999, 12, 31, 2932896}}) {
        SCOPED_TRACE(testing::Message() << k.year << "-" << k.month << "-" << k.day);
        EXPECT_EQ(day_of(k.year, k.month, k.day), k.days);
        // Converting back as well catches an error that one direction alone would hide.
        const civil_date back = date_of(k.days);
        EXPECT_EQ(back.year, k.year);
        EXPECT_EQ(back.month, k.month);
        EXPECT_EQ(back.day, k.day);
    }
}

// Gregorian rule: 2000 and 0 are leap years through the 400 test, 1900 is not.
bool leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Expects a month from 1 to 12; anything else would index outside the table.
int days_in_month(int year, int month)
{
    constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : DAYS[static_cast<std::size_t>(month - 1)];
}

// The instant is the local time minus its offset, in seconds since 1970. 07:00 at +08:00 on the
// 23rd and 20:00 at -03:00 on the 22nd are both 23:00 UTC on the 22nd. The +05:45 row checks that
// the offset's minutes count too.
TEST(FactsDays, TheMomentAStartedNamesInItsOwnOffset)
{
    // Widened before multiplying, because a day number past 24855 times 86400 no longer fits 32
    // bits.
    const long long december_22 = static_cast<long long>(day_of(2026, 12, 22)) * 86400;
    const std::vector<std::pair<std::string_view, long long>> cases = {
        {"2026-12-23T07:00:00+08:00", december_22 + 23 * 3600},
        {"2026-12-22T23:00:00+00:00", december_22 + 23 * 3600},
        {"2026-12-22T20:00:00-03:00", december_22 + 23 * 3600},
        {"2026-12-23T04:45:30+05:45", december_22 + 23 * 3600 + 30},
    };
    for (const auto& [text, instant] : cases) {
        const std::optional<started_time> t = parse_started(text);
        // Stops the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(t.has_value()) << text;
        EXPECT_EQ(t->instant, instant) << text;
    }
}

TEST(FactsDays, EveryDayFollowsTheOneBefore)
{
    // Years 0000 to 9999, as started may write them: each day the next
    // date, through every month's end and every leap day.
    civil_date expected{0, 1, 1};
    for (record_day d = day_of(0, 1, 1); d <= day_of(9999, 12, 31); ++d) {
        const civil_date got = date_of(d);
        // ASSERT rather than EXPECT: the loop covers 3652425 days, and one slip would otherwise be
        // reported for every day after it.
        ASSERT_TRUE(got.year == expected.year && got.month == expected.month &&
                    got.day == expected.day)
            << "day " << d << ": " << got.year << "-" << got.month << "-" << got.day;
        ASSERT_EQ(day_of(got.year, got.month, got.day), d);
        // The increment happens inside the test: 29 February becomes 30, exceeds 29 and rolls over
        // to 1 March, while 31 December rolls the month and then the year.
        if (++expected.day > days_in_month(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

}  // namespace

// Weeks from Monday: the ones from a learner's first day to the last,
// the last eight of them, and a week before today no earlier than the
// day before the first shown.
TEST(FactsWeeks, TheWindowOfWeeksShown)
{
    struct window_case {
        record_day first, last, week_ago;
        record_day first_monday;
        int weeks;
        // The earlier week_ago after it is raised, where needed, to the day before first_monday; a
        // later date is left as it is.
        record_day kept_week_ago;
    };
    const record_day thursday = day_of(2026, 12, 24);
    // In the first row 17 December lies before Monday the 21st, so it is raised to the 20th. In
    // the year-long row 29 June plus 25 weeks is 21 December, the Monday of the last week. The
    // 1969 row has negative day numbers: from -1 the Monday must be found downwards, at -3.
    const window_case cases[] = {
        // One day: its week; a week before, nothing yet.
        {thursday, thursday, thursday - 7, day_of(2026, 12, 21), 1, day_of(2026, 12, 20)},
        // A Sunday and the Monday after: two weeks.
        {day_of(2026, 12, 20), day_of(2026, 12, 21), thursday - 7, day_of(2026, 12, 14), 2,
         thursday - 7},
        // A year: the last 26 weeks.
        {day_of(2026, 1, 1), thursday, thursday - 7, day_of(2026, 6, 29), 26, thursday - 7},
        // A week before today before them all: the day before the first.
        {day_of(2026, 12, 20), thursday, day_of(2026, 1, 1), day_of(2026, 12, 14), 2,
         day_of(2026, 12, 13)},
        // Before 1970: 1969-12-31 was a Wednesday.
        {day_of(1969, 12, 31), day_of(1969, 12, 31), 0, day_of(1969, 12, 29), 1, 0},
    };
    for (const window_case& c : cases) {
        const week_window w = week_window_of(c.first, c.last, c.week_ago);
        EXPECT_EQ(w.first_monday, c.first_monday) << c.first;
        EXPECT_EQ(w.weeks, c.weeks) << c.first;
        EXPECT_EQ(w.week_ago, c.kept_week_ago) << c.first;
        // The last day falls in the final week, whose index is one less than the count, as weeks
        // are numbered from 0.
        EXPECT_EQ(week_index(w, c.last), c.weeks - 1);
        // The days just outside on either side give -1. A window of two weeks from 14 December
        // ends on the 27th, so the 13th and the 28th are both refused.
        EXPECT_EQ(week_index(w, w.first_monday - 1), -1);
        EXPECT_EQ(week_index(w, w.first_monday + 7 * c.weeks), -1);
    }
}
