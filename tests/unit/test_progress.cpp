/*
 * Checks how the rows of a record are grouped into drills, learners and facts, and what the report
 * prints from them. The helpers build record text row by row; record_progress reads it, and the
 * tests look at the result through learner, get, last_scores and history_of, or as report text
 * through report_of. Expected values follow from the points, times, days and settings written into
 * the rows. Several tests feed the same rows in different orders, because a record may have been
 * sorted or edited by hand. Each test builds its own record and shares only constants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "record/progress.h"
#include "report/report.h"
#include "record_text.h"

namespace {

// Days are plain numbers that can be added to, so tests step over the year's end without calendar
// work: DAY + 4 is December 24 and DAY + 14 is January 3, 2027.
const record_day DAY = day_of(2026, 12, 20);

// The ten rows of a drill whose question k is k - 1 + 1, worth these
// points.
std::string drill(std::string_view started, std::string_view name,
                  const std::array<int, QUESTION_COUNT>& points,
                  std::string_view settings = "10,+-x/")
{
    std::string rows;
    // Question numbers start at 1 and the points array at 0, hence the k - 1. Every question is an
    // addition, from 0 + 1 to 9 + 1, whatever kinds the settings name, so drills built here always
    // touch the same ten facts.
    for (int k = 1; k <= QUESTION_COUNT; ++k) {
        rows += record_line(started, name, k, std::to_string(k - 1) + " + 1",
                            points[static_cast<std::size_t>(k - 1)], "2.5", settings);
    }
    return rows;
}

// A drill worth score, a multiple of 5.
std::string drill_scoring(std::string_view started, std::string_view name, int score,
                          std::string_view settings = "10,+-x/")
{
    // Hands out tens from the first question on, then what is left, then zeros: 75 gives seven
    // tens, a 5 and two zeros. Ten questions hold at most 100, so anything above that would be
    // dropped.
    std::array<int, QUESTION_COUNT> points{};
    for (int& p : points) {
        p = score >= 10 ? 10 : score;
        score -= p;
    }
    return drill(started, name, points, settings);
}

// Copies out just the scores, oldest first, so that a whole history can be compared with one
// vector.
std::vector<int> scores_of(const learner_progress& l)
{
    std::array<scored_drill, LAST_SCORES> scores{};
    // Only the first count entries are filled; a learner with fewer drills than LAST_SCORES leaves
    // the rest of the array at zero, and those must not be taken for scores of 0.
    const std::size_t count = last_scores(l, scores);
    std::vector<int> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(scores[k].score);
    return out;
}

// Adds up to 82. Questions 3, 4 and 5 are worth 7, 5 and 0, so a sum over part of the rows shows
// which rows went into it.
constexpr std::array<int, QUESTION_COUNT> SOME_POINTS = {10, 10, 7, 5, 0, 10, 10, 10, 10, 10};

TEST(ProgressDrills, TenRowsAreOneDrill)
{
    const record_progress p(drill(started_on(DAY), "Ming", SOME_POINTS));
    const learner_progress& ming = p.learner("Ming");
    EXPECT_EQ(ming.drills, 1);
    EXPECT_EQ(ming.best, 82);
    EXPECT_EQ(scores_of(ming), std::vector<int>{82});
    EXPECT_EQ(ming.first_day, DAY);
    EXPECT_EQ(ming.last_day, DAY);
}

// Start and name are the same for all twenty rows, so only a question number coming round again
// can show that a second drill has begun.
TEST(ProgressDrills, TwoDrillsOfOneLearnerInTheSameSecond)
{
    const std::string started = started_on(DAY);
    const record_progress p(drill_scoring(started, "Ming", 40) +
                            drill_scoring(started, "Ming", 75));
    const learner_progress& ming = p.learner("Ming");
    EXPECT_EQ(ming.drills, 2);
    EXPECT_EQ(scores_of(ming), (std::vector<int>{40, 75}));
}

TEST(ProgressDrills, ADrillWithRowsMissingIsStillOneDrill)
{
    // Its fourth row damaged and passed over; the next drill a second later.
    const std::string first = drill_scoring(started_on(DAY), "Ming", 100);
    std::string rows;
    std::size_t at = 0;
    for (int line = 1; line <= QUESTION_COUNT; ++line) {
        // The + 2 steps past the line ending, so that each piece keeps its own and the pieces can
        // be joined again as they are.
        const std::size_t end = first.find("\r\n", at) + 2;
        if (line != 4)
            rows += first.substr(at, end - at);
        at = end;
    }
    const record_progress p(rows + drill_scoring(started_on(DAY, "18:05:12"), "Ming", 50));
    // Nine rows of 10 points make 90. The gap at question 4 must neither split the first drill nor
    // let it take a row from the next.
    EXPECT_EQ(scores_of(p.learner("Ming")), (std::vector<int>{90, 50}));
}

// The rows of text, one a line.
std::vector<std::string> rows_of(const std::string& text)
{
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size();) {
        // The text must end in \r\n, as record rows do: without one, find would give npos and the
        // + 2 would wrap round to 1.
        const std::size_t end = text.find("\r\n", at) + 2;
        rows.push_back(text.substr(at, end - at));
        at = end;
    }
    return rows;
}

TEST(ProgressDrills, TheSameRowsInAnyOrderAreTheSameDrills)
{
    // Rows deleted by hand and the rest sorted: question 2 may come before
    // question 1. Two drills begun in one second are told apart by a
    // question number that comes twice, wherever question 1 stands.
    const std::vector<std::string> a = rows_of(drill(started_on(DAY), "Ming", SOME_POINTS));
    const std::vector<std::string> b = rows_of(drill_scoring(started_on(DAY), "Ming", 100));
    const std::string later = drill_scoring(started_on(DAY, "18:07:00"), "Ming", 50);
    struct order {
        std::vector<std::string> rows;
        std::vector<int> scores;
    };
    // Rows of a are worth 10, 10, 7 and 5, those of b 10 each. Take a[2], b[2], a[3], b[3]: the
    // second question 3 opens a second drill, then the first question 4 goes back to the first
    // drill and the next to the second, giving 7 + 5 = 12 and 10 + 10 = 20.
    const std::vector<order> orders = {
        {{a[0], a[1]}, {20}},
        {{a[1], a[0]}, {20}},
        {{a[3], a[1], a[2]}, {22}},
        {{a[2], a[3], b[2], b[3]}, {12, 20}},
        {{a[3], a[2], b[3], b[2]}, {12, 20}},
        {{a[2], b[2], a[3], b[3]}, {12, 20}},
        {{b[1], a[1], b[0], a[0]}, {20, 20}},
    };
    for (const order& o : orders) {
        std::string rows;
        for (const std::string& row : o.rows)
            rows += row;
        // The drill of 18:07:00 is put before and after the mixed rows. Its 50 must come last both
        // times, because drills are ordered by when they began and not by where their rows stand.
        for (const bool later_first : {false, true}) {
            SCOPED_TRACE(rows + (later_first ? " after the later drill" : ""));
            const record_progress p(later_first ? later + rows : rows + later);
            std::vector<int> expected = o.scores;
            expected.push_back(50);
            EXPECT_EQ(scores_of(p.learner("Ming")), expected);
        }
    }
}

TEST(ProgressDrills, ADrillDatedAheadRanksBelowEveryDrillUpToNow)
{
    // Read at noon of the 24th, UTC (20:00 in the rows' offset): a clock a
    // year ahead one evening, and a few hours ahead another.
    const long long noon = (static_cast<long long>(DAY + 4) * 86400) + (12 * 3600);
    const std::string ahead_year = drill_scoring(started_on(day_of(2028, 1, 8)), "Ming", 100);
    // 21:00 in the rows' offset is 13:00 UTC, one hour past noon, so this drill lies ahead
    // although its date is today's. The 10:00 one below is 02:00 UTC and has already been.
    const std::string ahead_hours = drill_scoring(started_on(DAY + 4, "21:00:00"), "Ming", 80);
    const std::string up_to_now = drill_scoring(started_on(DAY), "Ming", 40) +
                                  drill_scoring(started_on(DAY + 3), "Ming", 70) +
                                  drill_scoring(started_on(DAY + 4, "10:00:00"), "Ming", 60);
    const std::string ann = drill_scoring(started_on(DAY + 2), "Ann", 50);
    const std::string bo = drill_scoring(started_on(day_of(2028, 1, 1)), "Bo", 50) +
                           drill_scoring(started_on(DAY + 3), "Bo", 55);
    // The same drills in two row orders, which must give the same result throughout.
    for (const std::string& rows :
         {ahead_year + ahead_hours + up_to_now + bo + ann, up_to_now + ahead_hours + ann +
                                                               bo + ahead_year}) {
        const record_progress p(rows, noon);
        const learner_progress& ming = p.learner("Ming");
        // The two drills ahead come first, in order of their dates (80 today, 100 in 2028), then
        // the three up to now. The latest score is thus the 60 of this morning and not the one a
        // wrong clock dated 2028.
        EXPECT_EQ(scores_of(ming), (std::vector<int>{80, 100, 40, 70, 60}));
        EXPECT_EQ(ming.first_day, DAY);
        EXPECT_EQ(ming.last_day, DAY + 4);
        // The three days are DAY, DAY + 3 and DAY + 4. The day in 2028 is not counted, nor does it
        // become last_day.
        EXPECT_EQ(ming.days, 3);
        // By their first drills up to now: Ann's before Bo's.
        const progress& all = p.get();
        // Ming began on DAY, Ann on DAY + 2 and Bo on DAY + 3. Bo's 2028 drill does not move him,
        // and his last_day below ignores it too.
        ASSERT_EQ(all.learner_count, 3U);
        EXPECT_EQ(all.learners[0].name.text(), "Ming");
        EXPECT_EQ(all.learners[1].name.text(), "Ann");
        EXPECT_EQ(all.learners[2].name.text(), "Bo");
        EXPECT_EQ(p.learner("Bo").last_day, DAY + 3);
    }
}

TEST(ProgressDrills, LearnersInterleavedRowByRow)
{
    // Each drill is told apart by its learner, even in the same second.
    const std::string started = started_on(DAY);
    const std::string ming = drill_scoring(started, "Ming", 30);
    const std::string hong = drill_scoring(started, "Hong", 95);
    std::string rows;
    std::size_t m = 0;
    std::size_t h = 0;
    // m and h are the offsets of each drill's next unused row. Each round takes one row from both,
    // so no two neighbouring rows belong to the same learner.
    for (int k = 0; k < QUESTION_COUNT; ++k) {
        const std::size_t m_end = ming.find("\r\n", m) + 2;
        const std::size_t h_end = hong.find("\r\n", h) + 2;
        rows += ming.substr(m, m_end - m) + hong.substr(h, h_end - h);
        m = m_end;
        h = h_end;
    }
    // A third drill in that same second: Ming's question 1 comes again and opens a new drill for
    // Ming, while Hong's stays as it was.
    const record_progress p(rows + drill_scoring(started, "Ming", 60));
    EXPECT_EQ(scores_of(p.learner("Ming")), (std::vector<int>{30, 60}));
    EXPECT_EQ(scores_of(p.learner("Hong")), std::vector<int>{95});
}

TEST(ProgressScores, DrillsBestFirstAndLastDay)
{
    // Two drills share DAY + 1, and the best is neither the first nor the last. The final drill
    // scores 0 and must still count as a drill and set last_day.
    const record_progress p(drill_scoring(started_on(DAY), "Ming", 50) +
                            drill_scoring(started_on(DAY + 1), "Ming", 90) +
                            drill_scoring(started_on(DAY + 1, "19:00:00"), "Ming", 85) +
                            drill_scoring(started_on(DAY + 14), "Ming", 0));
    const learner_progress& ming = p.learner("Ming");
    EXPECT_EQ(ming.drills, 4);
    EXPECT_EQ(ming.best, 90);
    EXPECT_EQ(ming.first_day, DAY);
    EXPECT_EQ(ming.last_day, DAY + 14);
}

TEST(ProgressScores, TheLastTenInTheOrderTaken)
{
    // Counts below ten, at ten and just above it, then twice ten and beyond, where older scores
    // have been pushed out more than once over.
    for (const int drills : {1, 9, 10, 11, 20, 23}) {
        SCOPED_TRACE(drills);
        std::string rows;
        std::vector<int> expected;
        for (int k = 0; k < drills; ++k) {
            // Scores 100, 95, ... 0, 100 ..., a day each.
            const int score = 100 - k % 21 * 5;
            rows += drill_scoring(started_on(DAY + k), "Ming", score);
            // The cast keeps the subtraction signed: with one drill the bound is 1 - 10 = -9 and
            // the drill is kept, where an unsigned difference would wrap to a huge number. With 23
            // drills k runs from 13 to 22, so the scores are 35 down to 0, then 100 and 95.
            if (k >= drills - static_cast<int>(LAST_SCORES))
                expected.push_back(score);
        }
        const record_progress p(rows);
        const learner_progress& ming = p.learner("Ming");
        EXPECT_EQ(ming.drills, drills);
        EXPECT_EQ(scores_of(ming), expected);
        std::array<scored_drill, LAST_SCORES> scores{};
        const std::size_t count = last_scores(ming, scores);
        // Stops the test before count - 1 below could wrap and index outside the array.
        ASSERT_GT(count, 0U);
        EXPECT_EQ(scores[count - 1].day, DAY + drills - 1);
        // With 23 drills and ten scores kept, the oldest one shown is from DAY + 13.
        EXPECT_EQ(scores[0].day, DAY + drills - static_cast<int>(count));
    }
}

TEST(ProgressKinds, AskedRightAtOnceAndTheLowerMedian)
{
    const std::string s = started_on(DAY);
    const std::string rows =
        // Four additions: the lower median is the second fastest.
        record_line(s, "Ming", 1, "1 + 1", 10, "4.0") +
        record_line(s, "Ming", 2, "2 + 1", 7, "1.0") +
        record_line(s, "Ming", 3, "3 + 1", 10, "3.0") +
        record_line(s, "Ming", 4, "4 + 1", 0, "2.0") +
        // Three subtractions, one with no time: the lower of the two.
        record_line(s, "Ming", 5, "5 - 1", 10, "9.0") +
        record_line(s, "Ming", 6, "6 - 1", 10, "") +
        record_line(s, "Ming", 7, "7 - 1", 5, "5.5") +
        // Multiplication with no time at all; its kind is the question's,
        // whatever its row's ops say.
        record_line(s, "Ming", 8, "7 \u00d7 8", 10, "", "10,+") +
        record_line(s, "Ming", 9, "8 \u00d7 7", 0, "", "10,+") +
        // One slow division.
        record_line(s, "Ming", 10, "64 \u00f7 8", 10, "300.0");
    const record_progress p(rows);
    const learner_progress& ming = p.learner("Ming");
    struct expected_kind {
        long long asked;
        long long right_at_once;
        int median;
    };
    // In the order addition, subtraction, multiplication, division. Only 10 points count as right
    // at once, so the additions worth 7 and 0 do not. Their times sorted are 1.0, 2.0, 3.0 and
    // 4.0, and the second gives 20 tenths. A kind with no time has the median -1, and 300.0
    // seconds lands in the last time slot.
    const std::array<expected_kind, OP_KIND_COUNT> expected = {{
        {4, 2, 20},
        {3, 2, 55},
        {2, 1, -1},
        {1, 1, static_cast<int>(TIME_SLOTS - 1)},
    }};
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ming.kinds[k].asked, expected[k].asked);
        EXPECT_EQ(ming.kinds[k].right_at_once, expected[k].right_at_once);
        EXPECT_EQ(median_tenths(ming.kinds[k]), expected[k].median);
    }
    EXPECT_TRUE(ming.multiplied);
}

TEST(ProgressKinds, TheMedianOfAnOddAndAnEvenCount)
{
    struct median_case {
        std::vector<std::string_view> seconds;
        int median;
    };
    // The lower median of n times is the one at n / 2, rounded up, in sorted order. Six times,
    // three of 1.0 and three of 5.0, give the third, 10 tenths, with no averaging of the middle
    // two.
    for (const median_case& c : std::vector<median_case>{
             {{"3.0"}, 30},
             {{"3.0", "1.0"}, 10},
             {{"3.0", "1.0", "2.0"}, 20},
             {{"0.0", "0.0", "9.9", "9.9"}, 0},
             {{"0.0", "9.9", "9.9", "9.9"}, 99},
             {{"5.0", "5.0", "5.0", "1.0", "1.0", "1.0"}, 10},
         }) {
        SCOPED_TRACE(c.seconds.size());
        std::string rows;
        int k = 0;
        for (const std::string_view time : c.seconds) {
            ++k;
            // Each time is question 1 of a drill on its own day, so every row surely counts as a
            // separate addition.
            rows += record_line(started_on(DAY + k), "Ming", 1, "1 + 1", 10, time);
        }
        const record_progress p(rows);
        EXPECT_EQ(median_tenths(p.learner("Ming").kinds[0]), c.median);
    }
}

TEST(ProgressLearners, InOrderOfFirstAppearance)
{
    // Hong and Ming begin in the same second, so between them the order of their rows decides.
    const record_progress p(drill_scoring(started_on(DAY), "Hong", 50) +
                            drill_scoring(started_on(DAY), "Ming", 60) +
                            drill_scoring(started_on(DAY + 1), "Hong", 70) +
                            drill_scoring(started_on(DAY + 1), "\u5c0f\u660e", 80) +
                            drill_scoring(started_on(DAY + 2), "Ming", 90));
    const progress& pr = p.get();
    ASSERT_EQ(pr.learner_count, 3U);
    EXPECT_EQ(pr.learners[0].name.text(), "Hong");
    EXPECT_EQ(pr.learners[1].name.text(), "Ming");
    EXPECT_EQ(pr.learners[2].name.text(), "\u5c0f\u660e");
    EXPECT_EQ(scores_of(pr.learners[0]), (std::vector<int>{50, 70}));
    EXPECT_EQ(scores_of(pr.learners[1]), (std::vector<int>{60, 90}));
    // Compares addresses: the result points at the entry in pr.learners and is not a copy.
    EXPECT_EQ(find_learner(pr, "Ming"), &pr.learners[1]);
    // Names are told apart byte by byte.
    EXPECT_EQ(find_learner(pr, "ming"), nullptr);
    // A name that is only the beginning of another is not a match.
    EXPECT_EQ(find_learner(pr, "Min"), nullptr);
}

// Sorted in a spreadsheet: newest first, or by question, the rows of the
// drills mixed. Each drill is its start; the learners come in the order of
// their first drills.
TEST(ProgressLearners, ByTheirFirstDrillsWhateverTheRowsOrder)
{
    const record_progress newest_first(
        drill_scoring(started_on(DAY + 2), "Ming", 90) +
        drill_scoring(started_on(DAY + 1), "Hong", 70) +
        drill_scoring(started_on(DAY, "10:00:00"), "Ming", 60) +
        drill_scoring(started_on(DAY, "09:00:00"), "Hong", 50));
    const progress& pr = newest_first.get();
    ASSERT_EQ(pr.learner_count, 2U);
    // Ming's rows stand first in the text, but Hong's 09:00 drill is earlier than Ming's 10:00 one
    // on the same day.
    EXPECT_EQ(pr.learners[0].name.text(), "Hong");
    EXPECT_EQ(pr.learners[1].name.text(), "Ming");
    EXPECT_EQ(scores_of(pr.learners[0]), (std::vector<int>{50, 70}));
    EXPECT_EQ(scores_of(pr.learners[1]), (std::vector<int>{60, 90}));
    EXPECT_EQ(pr.learners[1].drills, 2);
    EXPECT_EQ(pr.learners[1].first_day, DAY);
    EXPECT_EQ(pr.learners[1].last_day, DAY + 2);

    // Two drills' rows by question, the later drill's first.
    std::string by_question;
    for (int k = 1; k <= QUESTION_COUNT; ++k) {
        // For every question the row of DAY + 1 comes before that of DAY. The earlier drill gets 5
        // points a question and the later 10, so the scores 50 and 100 come out only if no row
        // went to the wrong drill.
        for (const int d : {1, 0}) {
            by_question += record_line(started_on(DAY + d), "Ming", k,
                                       std::to_string(k - 1) + " + 1", d == 0 ? 5 : 10,
                                       "2.5", "10,+");
        }
    }
    const record_progress mixed(by_question);
    const learner_progress& ming = mixed.learner("Ming");
    EXPECT_EQ(ming.drills, 2);
    EXPECT_EQ(scores_of(ming), (std::vector<int>{50, 100}));
    EXPECT_EQ(ming.best, 100);
    EXPECT_EQ(ming.latest_range, 10);
}

// Past the learners' first index, and back and forth among them: each
// name is found again, its facts its own, in order of first appearance.
TEST(ProgressLearners, ManyFoundAgainWhereverTheyCome)
{
    constexpr int LEARNERS = 300;
    std::string rows;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < LEARNERS; ++k) {
            // The second round runs backwards, from L299 to L0, so names are looked up in an order
            // unlike the one they were added in.
            const int who = round == 0 ? k : LEARNERS - 1 - k;
            // Neighbouring learners get different facts, 1 + 2 for even numbers and 2 + 1 for odd,
            // so a fact filed under the wrong learner shows in its left operand or its count. The
            // points are 10 in the first round and 5 in the second.
            rows += record_line(started_on(DAY + round), "L" + std::to_string(who), 1,
                                who % 2 == 0 ? "1 + 2" : "2 + 1", 10 - 5 * round, "2.5");
        }
    }
    const record_progress p(rows);
    const progress& pr = p.get();
    ASSERT_EQ(pr.learner_count, static_cast<std::size_t>(LEARNERS));
    for (int k = 0; k < LEARNERS; ++k) {
        const learner_progress& l = pr.learners[k];
        EXPECT_EQ(l.name.text(), "L" + std::to_string(k));
        EXPECT_EQ(l.drills, 2);
        EXPECT_EQ(scores_of(l), (std::vector<int>{10, 5}));
        // fact_slots_of gives positions in pr.facts, not the facts themselves, so each slot is
        // looked up there.
        const std::span<const std::uint32_t> facts = fact_slots_of(pr, static_cast<std::size_t>(k));
        ASSERT_EQ(facts.size(), 1U);
        EXPECT_EQ(pr.facts[facts[0]].history.appearances, 2);
        EXPECT_EQ(pr.facts[facts[0]].key.left, k % 2 == 0 ? 1 : 2);
    }
}

TEST(ProgressFacts, EachLearnersOwnAndNotOneMoreForEveryRow)
{
    // The same ten facts drilled 300 times: ten facts kept, not 3000.
    std::string rows;
    for (int k = 0; k < 300; ++k)
        rows += drill_scoring(started_on(DAY + k), "Ming", 100);
    rows += drill_scoring(started_on(DAY + 300), "Hong", 0);
    const record_progress p(rows);
    const progress& pr = p.get();
    // Ten facts for Ming and the same ten again for Hong: a fact's history belongs to one learner.
    // The bound on fact_room below ties the table's size to these 20 and not to the 3010 rows.
    EXPECT_EQ(pr.fact_count, 20U);
    EXPECT_LE(pr.fact_room, 1024U);
    const fact two_and_one{2, op_kind::addition, 1};
    const fact_history* ming = history_of(pr, 0, two_and_one);
    const fact_history* hong = history_of(pr, 1, two_and_one);
    ASSERT_NE(ming, nullptr);
    ASSERT_NE(hong, nullptr);
    EXPECT_EQ(ming->appearances, 300);
    EXPECT_EQ(state_of(ming), fact_state::mastered);
    EXPECT_EQ(hong->appearances, 1);
    EXPECT_EQ(state_of(hong), fact_state::missed);
    // 1 + 2 and 2 + 1 are separate facts. A fact the learner was never asked has no history, which
    // is told by a null pointer.
    EXPECT_EQ(history_of(pr, 0, {1, op_kind::addition, 2}), nullptr);
}

TEST(ProgressFacts, TheLatestDrillsSettings)
{
    const record_progress p(
        record_line(started_on(DAY), "Ming", 1, "7 \u00d7 8", 10, "2.5", "12,x") +
        record_line(started_on(DAY + 1), "Ming", 1, "7 + 8", 10, "2.5", "15,+-") +
        record_line(started_on(DAY + 1), "Hong", 1, "7 + 8", 10, "2.5", "5,/"));
    const learner_progress& ming = p.learner("Ming");
    // Range and kinds are those of the drill on DAY + 1 alone. multiplied looks at the whole
    // record, so 7 x 8 on DAY still sets it; Hong, with division settings and only an addition
    // asked, does not get it.
    EXPECT_EQ(ming.latest_range, 15);
    EXPECT_EQ(ming.latest_kinds, (std::array<bool, OP_KIND_COUNT>{true, true, false, false}));
    EXPECT_TRUE(ming.multiplied);
    EXPECT_FALSE(p.learner("Hong").multiplied);
}

// The report, in English and ASCII unless told otherwise, as a pipe would
// take it.
std::string report_of(const progress& p,
                      const report_style& style = {false, report_glyphs::ascii, false,
                                                   {text_encoding::utf8, write_bytes}},
                      record_day today = DAY + 4)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    write_report(p, nullptr, style, today, out);
    // Closing the stream is what makes text and size final, so it has to come before they are
    // read. The buffer then belongs to the caller, and it is copied into a string before being
    // freed.
    std::fclose(out);
    std::string report(text, size);
    std::free(text);
    return report;
}

TEST(ProgressReport, EachKindAtItsLargestRangeInTheLastTenDrills)
{
    // 7 x 8 mastered under x, then a drill of sums alone, all fluent: the
    // times tables still count. Ten drills of sums later, they do not.
    std::string rows;
    for (int day = 0; day < 3; ++day)
        rows += record_line(started_on(DAY + day), "Ming", 1, "7 \u00d7 8", 10, "2.5", "10,x");
    rows += drill_scoring(started_on(DAY + 3), "Ming", 100, "10,+");
    const record_progress p(rows);
    const std::string report = report_of(p.get());
    // With range 10 there are 66 sums up to 10, counting from 0 + 0, and 11 x 11 = 121 products,
    // 187 in all. One is mastered and the ten sums of the last drill are being learned, which
    // leaves 176 new.
    EXPECT_NE(report.find("  Facts the last ten drills' settings allow: 187\n"
                          "    1 mastered, 10 learning, 0 missed, 176 new\n"),
              std::string::npos)
        << report;
    std::string later = rows;
    // These ten drills push every earlier one, and with them the x settings and the range of 10,
    // out of the last ten. The final one has the smaller range 6, so taking the latest range
    // instead of the largest would give another total.
    for (int day = 4; day < 14; ++day)
        later += drill_scoring(started_on(DAY + day), "Ming", 100, day == 13 ? "6,+" : "8,+");
    const record_progress q(later);
    const std::string after = report_of(q.get());
    // Range 8 allows 45 sums. Of the ten facts drilled, 0 + 1 to 7 + 1 fit within it and are
    // mastered; 8 + 1 and 9 + 1 exceed it and are left out, so 45 - 8 = 37 are new.
    EXPECT_NE(after.find("  Facts the last ten drills' settings allow: 45\n"
                         "    8 mastered, 0 learning, 0 missed, 37 new\n"),
              std::string::npos)
        << after;
    // The times-table grid still shows it: row 7, column 8.
    const std::size_t row_7 = report.find("\n     7");
    ASSERT_NE(row_7, std::string::npos) << report;
    // The matched row heading is 7 characters long, newline included, and each cell takes 3.
    // Columns start at 0, so eight cells are skipped to reach column 8.
    EXPECT_EQ(report.substr(row_7 + 7 + 8 * 3, 3), "  *") << report;
}

// Past the fact table's first room (and its growing): 600 facts missed
// are 600; the most-missed list stops at five.
TEST(ProgressReport, SixHundredFactsMissedAreSixHundred)
{
    std::string rows;
    int fact_no = 0;
    for (int drill_no = 0; drill_no < 60; ++drill_no) {
        for (int k = 1; k <= QUESTION_COUNT; ++k, ++fact_no) {
            // fact_no runs on from drill to drill, so the 600 pairs are all different. The largest
            // is 23 + 24 = 47, within the range of 50, whose 1326 possible sums less 600 leave the
            // 726 new.
            const int left = fact_no / 25;
            const int right = fact_no % 25;
            rows += record_line(started_on(DAY + drill_no), "Ming", k,
                                std::to_string(left) + " + " + std::to_string(right), 0,
                                "9.0", "50,+");
        }
    }
    const record_progress p(rows);
    EXPECT_EQ(p.get().fact_count, 600U);
    const std::string report = report_of(p.get());
    EXPECT_NE(report.find("    0 mastered, 0 learning, 600 missed, 726 new\n"),
              std::string::npos)
        << report;
    const std::size_t list = report.find("  Missed most often:\n");
    ASSERT_NE(list, std::string::npos) << report;
    const std::string listed = report.substr(list, report.find("  Times", list) - list);
    // Six line ends are the heading and five facts. The cut stops at the times-table heading, so
    // lines further down are not counted.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 6) << listed;
}

TEST(ProgressReport, MissedMostOftenLeavesOutTheFactsMasteredSince)
{
    const std::string times = "10,x";
    // 7 x 8 missed three times, then fluent on four days: mastered. 2 x 3
    // missed once and not known yet.
    std::string rows;
    for (int k = 0; k < 3; ++k)
        rows += record_line(started_on(DAY + k), "Ming", 1, "7 \u00d7 8", 0, "9.0", times);
    for (int k = 3; k < 7; ++k)
        rows += record_line(started_on(DAY + k), "Ming", 1, "7 \u00d7 8", 10, "2.5", times);
    rows += record_line(started_on(DAY + 7), "Ming", 2, "2 \u00d7 3", 0, "9.0", times);
    const record_progress p(rows);
    // Asserted first, because the report checks below mean something only if the later fluent days
    // did make 7 x 8 mastered.
    ASSERT_EQ(state_of(history_of(p.get(), 0, {7, op_kind::multiplication, 8})),
              fact_state::mastered);
    const std::string report = report_of(p.get(), {false, report_glyphs::ascii, false,
                                                   {text_encoding::utf8, write_bytes}},
                                         DAY + 8);
    // The fact missed once stands directly under the heading, where the one missed three times
    // would come if it were still listed.
    EXPECT_NE(report.find("  Missed most often:\n    once  2 x 3\n  "),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("3 times  7 x 8"), std::string::npos) << report;
}

TEST(ProgressReport, TheFactsDueTodayOfEachLearnerUnderTheLatestSettings)
{
    const std::string times = "10,x";
    const std::string rows =
        // Ming missed 7 x 8, then 3 + 4 in a drill of sums alone: both are
        // among the facts the last ten drills' settings allow.
        record_line(started_on(DAY), "Ming", 1, "7 \u00d7 8", 0, "9.0", times) +
        record_line(started_on(DAY + 2), "Ming", 1, "3 + 4", 7, "2.5", "10,+") +
        // Hong: 7 x 8 fluent on two days waits three, 2 x 3 missed none,
        // 9 x 9 fluent once one.
        record_line(started_on(DAY), "Hong", 1, "7 \u00d7 8", 10, "2.5", times) +
        record_line(started_on(DAY + 1), "Hong", 1, "7 \u00d7 8", 10, "2.5", times) +
        record_line(started_on(DAY + 1), "Hong", 2, "2 \u00d7 3", 0, "9.5", times) +
        record_line(started_on(DAY + 1), "Hong", 3, "9 \u00d7 9", 10, "6.0", times);
    const record_progress p(rows);
    const report_style style = {false, report_glyphs::ascii, false,
                                {text_encoding::utf8, write_bytes}};
    // (today, the line under each learner's states). On DAY + 1 Ming's
    // 3 + 4, missed on a day after it, is due all the same.
    const std::vector<std::tuple<record_day, std::string, std::string>> cases = {
        {DAY + 1, "    2 due for practice today\n", "    1 due for practice today\n"},
        {DAY + 2, "    2 due for practice today\n", "    2 due for practice today\n"},
        {DAY + 3, "    2 due for practice today\n", "    2 due for practice today\n"},
        {DAY + 4, "    2 due for practice today\n", "    3 due for practice today\n"},
    };
    for (const auto& [today, ming, hong] : cases) {
        const std::string report = report_of(p.get(), style, today);
        // Ming's and Hong's lines can be word for word the same, so the position of Hong's heading
        // decides whose line was found: Ming's must come before it, and the search for Hong's
        // starts from it.
        const std::size_t hong_at = report.find("\nHong\n");
        ASSERT_NE(hong_at, std::string::npos) << report;
        EXPECT_NE(report.find("new\n" + ming), std::string::npos) << report;
        EXPECT_LT(report.find("new\n" + ming), hong_at) << report;
        EXPECT_NE(report.find("new\n" + hong, hong_at), std::string::npos) << report;
    }
}

// The columns a line takes in a CJK terminal: two for each character
// that is not ASCII (in GBK, one for each byte of its pair).
std::size_t columns_of(std::string_view line, text_encoding encoding)
{
    std::size_t columns = 0;
    for (const char c : line) {
        // Plain char may be signed, and a byte such as 0xe6 would then be negative and pass for
        // ASCII in the test below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || encoding != text_encoding::utf8)
            ++columns;
        else if ((byte & 0xc0U) != 0x80U)
            columns += 2;
    }
    return columns;
}

// The widest of everything: the longest name, the widest facts any
// settings can draw, full marks; and the largest numbers a question may
// hold, which no settings draw.
std::string widest_record()
{
    const std::string name =
        "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
        "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
        "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
        "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e";
    std::string rows;
    // Twelve drills, more than the ten scores kept, so the list of last scores is full and each
    // entry has three digits.
    for (int k = 0; k < 12; ++k)
        rows += drill_scoring(started_on(DAY + k), name, 100, "1000,+-x/");
    for (const std::string_view question :
         {"500 + 500", "1000 - 1000", "1000 \u00d7 1000", "1000000 \u00f7 1000",
          "2147483647 + 2147483647", "2147483647 - 2147483647",
          "2147483647 \u00d7 2147483647", "2147483647 \u00f7 2147483647"}) {
        // All eight questions use the same starts and numbers. Each therefore comes as a repeated
        // question number and opens a drill of its own. Every question is missed on ten days, so
        // its count has two digits as well.
        for (int k = 1; k <= QUESTION_COUNT; ++k)
            rows += record_line(started_on(DAY + 20 + k), name, k, question, 0,
                                "99999999.9", "1000,+-x/");
    }
    return rows;
}

TEST(ProgressReport, EveryLineFitsIn80ColumnsInEveryStyle)
{
    const record_progress p(widest_record());
    for (const bool chinese : {false, true}) {
        for (const report_style& style :
             {report_style{chinese, report_glyphs::utf8, false, {text_encoding::utf8, write_bytes}},
              report_style{chinese, report_glyphs::gbk, false, {text_encoding::gbk, write_bytes}},
              report_style{chinese, report_glyphs::ascii, false,
                           {text_encoding::gbk_ascii_signs, write_bytes}}}) {
            SCOPED_TRACE(testing::Message() << chinese << " " << static_cast<int>(style.glyphs));
            const std::string report = report_of(p.get(), style);
            // Every line of the report has to end in a newline, the last one included, since the
            // loop moves on from the newline it finds.
            for (std::size_t at = 0; at < report.size();) {
                const std::size_t end = report.find('\n', at);
                const std::string_view line(report.data() + at, end - at);
                EXPECT_LE(columns_of(line, style.output.encoding), 80U) << line;
                at = end + 1;
            }
        }
    }
}

// A question that no settings draw is an answer of its kind, but no fact:
// a record mended by hand cannot make the facts kept grow without end.
TEST(ProgressReport, TheWidestFactsAreSetApartFromTheirCountsAndNoMoreAreFacts)
{
    // The temporary record lasts until the end of this statement, and report_of returns a string
    // of its own, so nothing refers to it afterwards.
    const std::string report = report_of(record_progress(widest_record()).get());
    EXPECT_NE(report.find("\n    10 times  1000000 / 1000\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("2147483647"), std::string::npos) << report;
    // The additions are 12 drills of ten, ten times 500 + 500 and ten times the sum of the largest
    // numbers: 120 + 10 + 10 = 140. Answers that are no facts are thus still counted under their
    // kind.
    EXPECT_NE(report.find("\n  addition                 140 "), std::string::npos) << report;
}

}  // namespace
