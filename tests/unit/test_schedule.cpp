/*
 * Checks how a record of past answers decides which facts a drill asks again, and in what order.
 * The first tests feed single histories and written times straight to the day arithmetic. The
 * later ones build record rows as text, parse them into a record_progress, point a learner_facts
 * at it with a learner's index and a date, and derive a question_source from that and the
 * settings. What they examine is the ordered due list, the counts beside it and the classify
 * callback, which have to agree. A learner_facts holds only a pointer into the progress, so the
 * record_progress has to outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/schedule.h"
#include "record_text.h"

namespace {

// One history, and what is expected of it on a given day. overdue is today minus the due day, and
// the due day is the day of the last appearance plus wait: fluent on days 1 and 2 gives wait 3, so
// it is due on day 5, and on day 400 it is 395 over.
struct wait_case {
    const char* what;
    // Each entry is points, time in tenths of a second (-1 for none), then day: {10, 61, 1} is a
    // right answer in 6.1 s on day 1, just too slow to be fluent.
    std::vector<appearance> appearances;
    int wait;
    record_day today;
    long long overdue;  // negative: not due yet
};

TEST(ScheduleWait, FromEachHistoryAndDate)
{
    // A fluent answer is 10 points within 6.0 s; days are numbered from 1.
    const std::vector<wait_case> cases = {
        {"missed", {{0, 90, 1}}, 0, 1, 0},
        {"missed, the next day", {{0, 90, 1}}, 0, 2, 1},
        {"missed a week ago", {{0, 90, 1}}, 0, 8, 7},
        {"right but slowly", {{10, 61, 1}}, 0, 1, 0},
        {"right without a time", {{10, -1, 1}}, 0, 1, 0},
        {"right at the second attempt, quickly", {{7, 20, 1}}, 0, 1, 0},
        {"right at the third attempt", {{5, 20, 1}}, 0, 3, 2},
        {"fluent on one day, that day", {{10, 30, 1}}, 1, 1, -1},
        {"fluent on one day, the next day", {{10, 30, 1}}, 1, 2, 0},
        {"exactly 6.0 s is fluent", {{10, 60, 1}}, 1, 2, 0},
        {"fluent on two days", {{10, 30, 1}, {10, 30, 2}}, 3, 5, 0},
        {"fluent on two days, a day early", {{10, 30, 1}, {10, 30, 2}}, 3, 4, -1},
        {"fluent on three days", {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}}, 7, 10, 0},
        {"fluent on three days, a day early", {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}}, 7, 9,
         -1},
        {"fluent on four days", {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}}, 15, 19,
         0},
        {"fluent on five days",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}}, 30, 35, 0},
        {"fluent on six days",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}, {10, 30, 6}}, 30,
         36, 0},
        {"fluent on six days, a day early",
         {{10, 30, 1}, {10, 30, 2}, {10, 30, 3}, {10, 30, 4}, {10, 30, 5}, {10, 30, 6}}, 30,
         35, -1},
        {"fluent four times on one day",
         {{10, 30, 1}, {10, 25, 1}, {10, 20, 1}, {10, 30, 1}}, 1, 2, 0},
        {"fluent, then missed, then fluent again",
         {{10, 30, 1}, {10, 30, 2}, {0, 90, 3}, {10, 30, 4}}, 1, 5, 0},
        {"fluent, then missed the same day", {{10, 30, 1}, {0, 90, 1}}, 0, 1, 0},
        {"fluent on three days, then slow", {{10, 30, 1}, {10, 30, 2}, {10, 30, 3},
                                             {10, 70, 4}}, 0, 4, 0},
        {"missed, then fluent the same day", {{0, 90, 1}, {10, 30, 1}}, 1, 1, -1},
        {"long overdue", {{10, 30, 1}, {10, 30, 2}}, 3, 400, 395},
        // A drill in Shanghai, then one the same evening in Los Angeles
        // (a day earlier there), or a clock set back: what was missed is
        // due whatever the clocks say, and a date after today is today.
        {"missed, the clock gone back since", {{0, 90, 10}}, 0, 9, 0},
        {"missed, dated a year ahead", {{0, 90, 375}}, 0, 10, 0},
        {"fluent once, dated tomorrow", {{10, 30, 10}}, 1, 9, -1},
        {"fluent once, dated tomorrow, the day after", {{10, 30, 10}}, 1, 10, -1},
        {"fluent on two days, the last a year ahead", {{10, 30, 1}, {10, 30, 370}}, 3, 11, -3},
    };
    // The wait grows with the number of different days of fluent answers since the last one that
    // was not fluent: 1, 3, 7, 15, then 30 from the fifth day on. Four fluent answers on one day
    // still give 1, and a miss or a slow answer brings the wait back to 0.
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.what);
        const fact_history h = history_of(c.appearances);
        EXPECT_EQ(wait_of(h), c.wait);
        // A last appearance dated after today counts as today here: with the last on day 370,
        // today 11 and wait 3, the result is 11 - (11 + 3) = -3, not a year of waiting.
        EXPECT_EQ(overdue_by(h, c.today), c.overdue);
    }
}

TEST(ScheduleWait, TodayFromTheTimeWritten)
{
    EXPECT_EQ(day_of_time("2026-12-23T09:30:05+08:00"), day_of(2026, 12, 23));
    // Pins the origin of the day numbers: 1 January 1970 is day 0, so a day number can be 0 and is
    // no sign of a missing date.
    EXPECT_EQ(day_of_time("1970-01-01T00:00:00+00:00"), 0);
    // With its offset this moment lies more than 2^32 seconds after the start of 1970, so seconds
    // held in 32 bits would wrap round and give a day near 0.
    EXPECT_EQ(day_of_time("2106-02-07T06:28:16-05:00"), day_of(2106, 2, 7));
    // The last second of a leap day: neither the 29th nor the late hour may push the date into
    // March.
    EXPECT_EQ(day_of_time("2024-02-29T23:59:59+14:00"), day_of(2024, 2, 29));
}

// Rows of one drill each, on the day given: a fluent answer is 10 points in
// 2.5 s, a miss 0 points.
std::string row(int day, std::string_view name, std::string_view question,
                bool fluent, std::string_view settings = "10,+-x/")
{
    // The day needs two digits to keep the time's fixed width: 5 becomes
    // 2026-12-05T18:00:00+08:00. Callers pass a day of December, from 1 to 31.
    const std::string started =
        "2026-12-" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
        "T18:00:00+08:00";
    return record_line(started, name, 1, question, fluent ? 10 : 0, fluent ? "2.5" : "9.0",
                       settings);
}

// Turns the due list into texts such as "2 × 2", in the order of the list, so that a test can
// compare facts and order at once.
std::vector<std::string> due_texts(const question_source& source)
{
    std::vector<std::string> texts;
    // Only the first due_count places of the array hold due facts, so the loop goes by the count
    // and not by the array's size.
    for (int k = 0; k < source.due_count; ++k) {
        const question q = question_of(source.due[static_cast<std::size_t>(k)],
                                       text_encoding::utf8);
        // Read up to the terminating NUL, so the unused rest of the buffer does not become part of
        // the string. The four bytes dropped next are counted from the end, so the two bytes of ×
        // do not matter.
        std::string text = q.text.data();
        texts.push_back(text.substr(0, text.size() - 4));  // no " = \n"
    }
    return texts;
}

// Both factors run from 0 to 10, which makes 11 × 11 = 121 facts. The new counts below start from
// that number.
constexpr drill_settings TIMES_TO_10 = {10, "x"};

TEST(ScheduleOrder, MostOverdueFirstThenByTheRowOfTheLastAppearance)
{
    // Today is the 20th.
    const record_progress p(
        row(10, "Ming", "2 × 2", true) +   // fluent once: due on the 11th, 9 days over
        row(12, "Ming", "3 × 3", false) +  // missed: due on the 12th, 8 over
        row(12, "Ming", "4 × 4", true) +   // due on the 13th, 7 over
        row(12, "Ming", "5 × 5", false) +  // 8 over, after 3 × 3 in the record
        row(13, "Ming", "6 × 6", true) +   // 6 over
        row(11, "Ming", "7 × 7", false) +  // 9 over, after 2 × 2 in the record
        row(19, "Ming", "8 × 8", true) +   // due on the 20th: exactly due
        row(20, "Ming", "9 × 9", true) +   // due on the 21st: not yet
        row(18, "Ming", "1 × 1", true) + row(19, "Ming", "1 × 1", true));  // the 22nd
    const learner_facts facts{&p.get(), 0, day_of(2026, 12, 20)};
    const question_source source = question_source_for(facts, TIMES_TO_10);
    EXPECT_EQ(due_texts(source),
              (std::vector<std::string>{"2 × 2", "7 × 7", "3 × 3", "5 × 5", "4 × 4",
                                        "6 × 6", "8 × 8"}));
    // 9 × 9 and 1 × 1. The latter was fluent on the 18th and the 19th, so it waits 3 days from the
    // 19th, to the 22nd.
    EXPECT_EQ(source.not_due_count, 2);
    EXPECT_EQ(source.new_count, 121 - 9);
    EXPECT_EQ(due_count(facts, TIMES_TO_10), 7);

    // The callback has to give the same answer as the lists: 8 × 8 is due on this very day and so
    // is due already, while 9 × 8 has no row and is new although 9 × 9 and 8 × 8 have theirs.
    EXPECT_EQ(source.classify(source.context, {8, op_kind::multiplication, 8}), fact_class::due);
    EXPECT_EQ(source.classify(source.context, {9, op_kind::multiplication, 9}),
              fact_class::not_due);
    EXPECT_EQ(source.classify(source.context, {1, op_kind::multiplication, 1}),
              fact_class::not_due);
    EXPECT_EQ(source.classify(source.context, {9, op_kind::multiplication, 8}),
              fact_class::new_fact);
    // A day later, 9 × 9 is due too, the least overdue.
    const learner_facts next_day{&p.get(), 0, day_of(2026, 12, 21)};
    const question_source later = question_source_for(next_day, TIMES_TO_10);
    // 8 × 8 is now one day over and 9 × 9 exactly due, so 9 × 9 goes behind it. 1 × 1 still has a
    // day to wait.
    EXPECT_EQ(due_texts(later).back(), "9 × 9");
    EXPECT_EQ(later.classify(later.context, {9, op_kind::multiplication, 9}), fact_class::due);
}

TEST(ScheduleOrder, TiesInTheRecordsOrderWhateverTheTable)
{
    // Many facts missed in one drill, all equally overdue: the order is the
    // rows', not the hash table's.
    std::string rows;
    std::vector<std::string> expected;
    // The rows go from 9 × 0 down to 0 × 9, so an order by the operands' values would be the
    // reverse of the one expected. Ten facts just fill the due list, and none is cut off.
    for (int left = 9; left >= 0; --left) {
        const std::string q = std::to_string(left) + " × " + std::to_string(9 - left);
        rows += row(5, "Ming", q, false);
        expected.push_back(q);
    }
    const record_progress p(rows);
    const learner_facts facts{&p.get(), 0, day_of(2026, 12, 6)};
    EXPECT_EQ(due_texts(question_source_for(facts, TIMES_TO_10)), expected);
}

TEST(ScheduleOrder, MoreThanTenDueTheFirstTenTaken)
{
    std::string rows;
    std::vector<std::string> expected;
    for (int k = 0; k < 14; ++k) {
        // Fourteen different facts: k from 0 to 10 gives 0 × 3 to 10 × 3, and 11 to 13 give 0 × 4
        // to 2 × 4. A repeated fact would merge two histories and spoil the counts.
        const std::string q = std::to_string(k % 11) + " × " + std::to_string(k / 11 + 3);
        // The later ones missed earlier: the most overdue come last in the
        // record.
        rows += row(20 - k, "Ming", q, false);
        expected.insert(expected.begin(), q);
    }
    // Fact k is k + 1 days over, so inserting at the front puts 2 × 4, 14 days over, first. The
    // cut keeps k from 13 down to 4 and drops the four least overdue.
    expected.resize(QUESTION_COUNT);
    const record_progress p(rows);
    const learner_facts facts{&p.get(), 0, day_of(2026, 12, 21)};
    const question_source source = question_source_for(facts, TIMES_TO_10);
    EXPECT_EQ(source.due_count, QUESTION_COUNT);
    EXPECT_EQ(due_texts(source), expected);
    // due_count goes on past the ten that the source holds, and the new count also leaves out all
    // fourteen.
    EXPECT_EQ(due_count(facts, TIMES_TO_10), 14);
    EXPECT_EQ(source.not_due_count, 0);
    EXPECT_EQ(source.new_count, 121 - 14);
}

TEST(ScheduleAllowed, OnlyFactsTheCurrentSettingsCouldDraw)
{
    // All missed yesterday, under other settings.
    const record_progress p(
        row(5, "Ming", "9 × 9", false, "10,x") + row(5, "Ming", "2 × 3", false, "10,x") +
        row(5, "Ming", "12 × 2", false, "20,x") + row(5, "Ming", "3 + 4", false, "10,+") +
        row(5, "Ming", "8 - 5", false, "10,-") + row(5, "Ming", "12 ÷ 4", false, "10,/") +
        row(5, "Ming", "4 + 4", false, "50,+-"));
    const record_day today = day_of(2026, 12, 6);
    const learner_facts facts{&p.get(), 0, today};
    struct allowed_case {
        drill_settings settings;
        std::vector<std::string> due;
        long long new_count;
    };
    // new_count is the number of facts the settings allow less the due ones among them. Sums up to
    // 7 number 8 × 9 / 2 = 36. Division to 4 has divisors 1 to 4 and quotients 0 to 4, so 20
    // facts, and 12 ÷ 4 is one of them although 12 is past 4. The facts are equally overdue, so
    // those listed keep the rows' order.
    const std::vector<allowed_case> cases = {
        {{5, "x"}, {"2 × 3"}, 36 - 1},
        {{10, "x"}, {"9 × 9", "2 × 3"}, 121 - 2},
        {{12, "x"}, {"9 × 9", "2 × 3", "12 × 2"}, 169 - 3},
        {{7, "+"}, {"3 + 4"}, 36 - 1},  // 4 + 4 is past 7
        {{7, "+-"}, {"3 + 4"}, 72 - 1},  // and 8 - 5 starts past it
        {{8, "+-"}, {"3 + 4", "8 - 5", "4 + 4"}, 90 - 3},
        {{4, "/"}, {"12 ÷ 4"}, 20 - 1},
        {{3, "/"}, {}, 12},  // a divisor of 4 is past 3
        {{2, "/"}, {}, 6},
        {{10, "x/"}, {"9 × 9", "2 × 3", "12 ÷ 4"}, 121 + 110 - 3},
    };
    for (const allowed_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.settings.range) + " " + std::string(c.settings.ops));
        const question_source source = question_source_for(facts, c.settings);
        EXPECT_EQ(due_texts(source), c.due);
        EXPECT_EQ(source.new_count, c.new_count);
        EXPECT_EQ(due_count(facts, c.settings), static_cast<long long>(c.due.size()));
    }
}

TEST(ScheduleLearners, EachLearnersOwnRowsAlone)
{
    // Hong missed 2 × 2 and knows 3 × 3; Ming the other way round.
    const record_progress p(row(4, "Ming", "2 × 2", true) + row(5, "Hong", "2 × 2", false) +
                            row(5, "Ming", "2 × 2", true) + row(5, "Ming", "3 × 3", false) +
                            row(5, "Hong", "3 × 3", true) + row(5, "Hong", "4 × 4", true));
    const record_day today = day_of(2026, 12, 6);
    // The index follows the order in which the names first appear in the rows: Ming is 0 and Hong
    // is 1.
    const learner_facts ming_facts{&p.get(), 0, today};
    const question_source ming = question_source_for(ming_facts, TIMES_TO_10);
    EXPECT_EQ(due_texts(ming), std::vector<std::string>{"3 × 3"});
    // 2 × 2, fluent on the 4th and the 5th, waits until the 8th. Hong's miss of it on the 5th
    // would have made it due if the rows were mixed.
    EXPECT_EQ(ming.not_due_count, 1);
    EXPECT_EQ(ming.new_count, 121 - 2);
    const learner_facts hong_facts{&p.get(), 1, today};
    const question_source hong = question_source_for(hong_facts, TIMES_TO_10);
    // 2 × 2 was missed and is one day over; the other two were fluent once and are exactly due, so
    // they follow in the order of their rows.
    EXPECT_EQ(due_texts(hong), (std::vector<std::string>{"2 × 2", "3 × 3", "4 × 4"}));
    EXPECT_EQ(hong.classify(hong.context, {3, op_kind::multiplication, 3}), fact_class::due);
    EXPECT_EQ(ming.classify(ming.context, {4, op_kind::multiplication, 4}),
              fact_class::new_fact);
}

}  // namespace
