// What a learner's drills add up to, as the report shows it: the best
// score, drills whose rows are doubled or missing, the pace read from
// rows out of order, answers kept past their first room, the weeks' first
// change and the week-ago mark, and the overview's cut of a long name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "memory_io.h"
#include "record/progress.h"
#include "record/reader.h"
#include "record/weeks.h"
#include "record_text.h"
#include "report/figures.h"
#include "report/report.h"

namespace {

// Sunday 2026-12-20.
const record_day DAY = day_of(2026, 12, 20);

// A drill's rows, question k worth points[k - 1] (none where -1), each
// "k - 1 + 1" in 2.5 s.
std::string drill_rows(std::string_view started, const std::vector<int>& points,
                       std::string_view name = "Ming")
{
    std::string rows;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k] >= 0)
            rows += record_line(started, name, static_cast<int>(k + 1),
                                std::to_string(k) + " + 1", points[k], "2.5");
    }
    return rows;
}

// A drill worth score, a multiple of 5.
std::string drill_scoring(std::string_view started, int score, std::string_view name = "Ming")
{
    std::vector<int> points(QUESTION_COUNT);
    for (int& p : points) {
        p = score >= 10 ? 10 : score;
        score -= p;
    }
    return drill_rows(started, points, name);
}

// The lines of text, each with its line end.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at) + 2;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

std::string reversed(const std::string& rows)
{
    std::vector<std::string> lines = lines_of(rows);
    std::reverse(lines.begin(), lines.end());
    return joined(lines);
}

std::string shuffled(const std::string& rows, unsigned seed)
{
    std::vector<std::string> lines = lines_of(rows);
    std::mt19937 random(seed);
    std::shuffle(lines.begin(), lines.end(), random);
    return joined(lines);
}

std::vector<int> scores_of(const learner_progress& l)
{
    std::array<scored_drill, LAST_SCORES> scores{};
    const std::size_t count = last_scores(l, scores);
    std::vector<int> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(scores[k].score);
    return out;
}

// Each row of a record, read, to take.
template <typename Take>
void each_row(const std::string& record, Take take)
{
    memory_streams streams(record);
    record_reader reader{};
    reader.in = streams.in();
    ASSERT_EQ(read_header(reader), header_check::record);
    record_row row{};
    for (;;) {
        const row_result result = read_row(reader, row);
        if (result == row_result::end)
            return;
        ASSERT_EQ(result, row_result::row) << "line " << reader.line_no;
        take(row);
    }
}

// The progress of rows read as a report reads them on today: the weeks
// wanted, and the day a week before.
class weekly_progress {
public:
    weekly_progress(const std::string& rows, record_day today)
    {
        p_.weekly = {true, today};
        const std::string record = RECORD_HEAD + rows;
        each_row(record, [this](const record_row& row) { add_pace(p_, row); });
        settle_pace(p_);
        each_row(record, [this](const record_row& row) { add_row(p_, row); });
        finish_progress(p_);
        EXPECT_FALSE(p_.out_of_memory);
    }
    ~weekly_progress() { free_progress(p_); }
    weekly_progress(const weekly_progress&) = delete;
    weekly_progress& operator=(const weekly_progress&) = delete;

    const progress& get() const { return p_; }
    std::size_t index_of(std::string_view name) const
    {
        for (std::size_t k = 0; k < p_.learner_count; ++k) {
            if (p_.learners[k].name.text() == name)
                return k;
        }
        ADD_FAILURE() << "no learner " << name;
        std::abort();
    }
    const learner_progress& learner(std::string_view name) const
    {
        return p_.learners[index_of(name)];
    }
    mastered_counts mastered(std::string_view name) const
    {
        return count_mastered(p_, index_of(name), practised_ranges(learner(name)));
    }

private:
    progress p_{};
};

std::string text_of(const std::vector<int>& numbers)
{
    std::string text;
    for (const int n : numbers)
        text += std::to_string(n) + " ";
    return text;
}

// The best score wherever it came among the drills, the first of them
// too; and the first and last days, whatever order the rows come in.
TEST(DrillScores, TheBestWhereverItCame)
{
    const std::vector<std::vector<int>> cases = {
        {100, 50, 70}, {100, 50}, {95, 95, 90}, {0, 50, 70}, {70, 100, 50},
        {50},          {0},       {0, 0},       {35, 20, 5, 40},
    };
    for (const std::vector<int>& scores : cases) {
        std::string rows;
        for (std::size_t k = 0; k < scores.size(); ++k)
            rows += drill_scoring(started_on(DAY + static_cast<int>(k)), scores[k]);
        for (const bool newest_first : {false, true}) {
            SCOPED_TRACE(text_of(scores) + (newest_first ? "newest first" : "in order"));
            const record_progress p(newest_first ? reversed(rows) : rows);
            const learner_progress& ming = p.learner("Ming");
            EXPECT_EQ(ming.best, *std::max_element(scores.begin(), scores.end()));
            EXPECT_EQ(ming.drills, static_cast<long long>(scores.size()));
            EXPECT_EQ(scores_of(ming), scores);
            EXPECT_EQ(ming.first_day, DAY);
            EXPECT_EQ(ming.last_day, DAY + static_cast<int>(scores.size()) - 1);
        }
    }
}

// The same row twice, as a copy and paste in a spreadsheet leaves it: a
// question that comes twice in one start is a second drill begun in that
// second, so the copy is a drill of its own of that one question, and an
// appearance of its fact.
TEST(DrillRows, TheSameRowTwice)
{
    const std::vector<int> points = {10, 10, 7, 5, 0, 10, 10, 10, 10, 10};
    const std::vector<std::string> rows = lines_of(drill_rows(started_on(DAY), points));
    const std::string later = drill_scoring(started_on(DAY + 1), 100);
    for (const std::size_t doubled : {std::size_t{0}, std::size_t{4}, std::size_t{9}}) {
        std::vector<std::string> with_copy = rows;
        with_copy.insert(with_copy.begin() + static_cast<std::ptrdiff_t>(doubled) + 1,
                         rows[doubled]);
        for (const bool copy_last : {false, true}) {
            std::vector<std::string> order = with_copy;
            if (copy_last) {
                order = rows;
                order.push_back(rows[doubled]);
            }
            SCOPED_TRACE(testing::Message() << "question " << doubled + 1
                                            << (copy_last ? " again at the end" : " twice"));
            const record_progress p(joined(order) + later);
            const learner_progress& ming = p.learner("Ming");
            EXPECT_EQ(ming.drills, 3);
            EXPECT_EQ(scores_of(ming), (std::vector<int>{82, points[doubled], 100}));
            EXPECT_EQ(ming.best, 100);
            const fact_history* h =
                history_of(p.get(), 0, {static_cast<int>(doubled), op_kind::addition, 1});
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->appearances, 3);
            EXPECT_EQ(h->missed, points[doubled] < 10 ? 2 : 0);
            EXPECT_EQ(ming.kinds[0].asked, 21);
        }
    }
}

// Two drills begun in the same second, day after day, more than any
// sorting keeps in the order found: told apart by the questions that
// come twice, each pair in the order read, the days in their order.
TEST(DrillRows, TwoDrillsInOneSecondDayAfterDay)
{
    std::string rows;
    std::vector<int> scores;
    for (int d = 0; d < 12; ++d) {
        const int first = 5 * d;
        const int second = 100 - 5 * d;
        rows += drill_scoring(started_on(DAY + d), first) +
                drill_scoring(started_on(DAY + d), second);
        scores.push_back(first);
        scores.push_back(second);
    }
    const record_progress p(rows);
    const learner_progress& ming = p.learner("Ming");
    EXPECT_EQ(ming.drills, 24);
    EXPECT_EQ(scores_of(ming), std::vector<int>(scores.end() - 10, scores.end()));
    EXPECT_EQ(ming.best, 100);
    // Each pair's second drill read first: the pairs turn round.
    std::vector<std::string> lines = lines_of(rows);
    std::string pairs_turned;
    for (std::size_t d = 0; d < 12; ++d) {
        for (const std::size_t half : {std::size_t{1}, std::size_t{0}}) {
            for (std::size_t q = 0; q < QUESTION_COUNT; ++q)
                pairs_turned += lines[d * 20 + half * 10 + q];
        }
    }
    const record_progress turned(pairs_turned);
    std::vector<int> turned_scores = scores;
    for (std::size_t k = 0; k + 1 < turned_scores.size(); k += 2)
        std::swap(turned_scores[k], turned_scores[k + 1]);
    EXPECT_EQ(scores_of(turned.learner("Ming")),
              std::vector<int>(turned_scores.end() - 10, turned_scores.end()));
}

// A drill some of whose rows were deleted by hand is one drill of the
// rest, in whatever order they are left, beside the drills before and
// after it, even one begun in the same second.
TEST(DrillRows, RowsMissing)
{
    struct missing_case {
        const char* what;
        std::vector<int> points;  // -1: the row is gone
    };
    const std::vector<missing_case> cases = {
        {"questions 1 to 4 and 7 to 10", {10, 10, 7, 5, -1, -1, 10, 0, 10, 10}},
        {"question 1 gone", {-1, 10, 7, 5, 10, 10, 10, 0, 10, 10}},
        {"question 10 gone", {10, 10, 7, 5, 10, 10, 10, 0, 10, -1}},
        {"questions 1 and 10 alone", {7, -1, -1, -1, -1, -1, -1, -1, -1, 10}},
        {"question 5 alone", {-1, -1, -1, -1, 5, -1, -1, -1, -1, -1}},
        {"every other question", {10, -1, 7, -1, 5, -1, 0, -1, 10, -1}},
    };
    for (const missing_case& c : cases) {
        int score = 0;
        for (const int p : c.points)
            score += std::max(p, 0);
        const std::string rows = drill_rows(started_on(DAY, "09:00:00"), c.points);
        const std::string before = drill_scoring(started_on(DAY - 1), 40);
        const std::string after = drill_scoring(started_on(DAY, "09:10:00"), 60);
        const std::vector<std::string> orders = {rows, reversed(rows), shuffled(rows, 3)};
        for (std::size_t o = 0; o < orders.size(); ++o) {
            SCOPED_TRACE(testing::Message() << c.what << ", order " << o);
            for (const bool newest_first : {false, true}) {
                SCOPED_TRACE(newest_first);
                const std::string all = newest_first ? after + orders[o] + before
                                                     : before + orders[o] + after;
                const record_progress p(all);
                EXPECT_EQ(scores_of(p.learner("Ming")), (std::vector<int>{40, score, 60}));
            }
        }
    }
}

struct pace_answer {
    long long instant;
    int question_no;
    int tenths;
};

long long when_of_answer(const pace_answer& a)
{
    return when_of(a.instant, a.question_no);
}

// The latest PACE_ANSWERS of the answers by when they were given, in
// that order: what the pace is to be worked out from.
std::vector<pace_answer> latest_of(std::vector<pace_answer> answers)
{
    std::sort(answers.begin(), answers.end(), [](const pace_answer& a, const pace_answer& b) {
        return when_of_answer(a) < when_of_answer(b);
    });
    if (answers.size() > PACE_ANSWERS)
        answers.erase(answers.begin(), answers.end() - static_cast<std::ptrdiff_t>(PACE_ANSWERS));
    return answers;
}

// The limit worked out from every answer at once: the lower median of
// the latest and a half again.
int limit_of_all(const std::vector<pace_answer>& answers)
{
    const std::vector<pace_answer> latest = latest_of(answers);
    if (latest.size() < PACE_ANSWERS_LEAST)
        return FLUENT_TENTHS;
    std::vector<int> tenths;
    for (const pace_answer& a : latest)
        tenths.push_back(a.tenths);
    std::sort(tenths.begin(), tenths.end());
    return std::max(FLUENT_TENTHS, tenths[(tenths.size() - 1) / 2] * 3 / 2);
}

std::vector<long long> whens_of(const std::vector<pace_answer>& answers)
{
    std::vector<long long> whens;
    for (const pace_answer& a : answers)
        whens.push_back(when_of_answer(a));
    return whens;
}

std::vector<long long> whens_kept(const pace& p)
{
    std::vector<long long> whens;
    for (std::size_t k = 0; k < p.count; ++k)
        whens.push_back(p.answers[k].when);
    std::sort(whens.begin(), whens.end());
    return whens;
}

// The pace of a learner whose answers come in any order, more of them
// than are kept: the latest fifty by when, whatever the order read.
TEST(DrillPace, MoreThanFiftyAnswersInAnyOrder)
{
    // Twelve drills of ten, a minute apart: the older ones quick, the
    // newer ones slower, no two answers' times the same, so that an old
    // answer kept in place of a newer one moves the median.
    std::vector<pace_answer> answers;
    constexpr int OLD = 70;
    for (int d = 0; d < 12; ++d) {
        for (int q = 1; q <= QUESTION_COUNT; ++q) {
            const int k = d * QUESTION_COUNT + q - 1;
            const int tenths = k < OLD ? 10 + k : 130 - (k - OLD) * 37 % 50;
            answers.push_back({1'800'000'000LL + d * 60, q, tenths});
        }
    }
    struct order {
        std::string what;
        std::vector<pace_answer> answers;
    };
    std::vector<order> orders = {{"in order", answers}};
    orders.push_back({"newest first", {answers.rbegin(), answers.rend()}});
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::vector<pace_answer> a = answers;
        std::mt19937 random(seed);
        std::shuffle(a.begin(), a.end(), random);
        orders.push_back({"shuffled", a});
    }
    {
        // Each pair turned round: nearly in order, never quite.
        std::vector<pace_answer> a = answers;
        for (std::size_t k = 0; k + 1 < a.size(); k += 2)
            std::swap(a[k], a[k + 1]);
        orders.push_back({"each pair turned round", a});
    }
    {
        // The newest fifty in order, then the older ones in order.
        std::vector<pace_answer> a(answers.end() - 50, answers.end());
        a.insert(a.end(), answers.begin(), answers.end() - 50);
        orders.push_back({"the newest fifty first, then the rest", a});
    }
    // In order but for one answer read later, or earlier, by so many:
    // before the room is full and after, kept when it comes or not, and
    // passed by the answers in order after it.
    constexpr std::array<std::size_t, 10> MOVED = {0, 1, 20, 49, 50, 55, 69, 70, 100, 119};
    constexpr std::array<std::size_t, 9> BY = {1, 2, 10, 30, 49, 50, 51, 70, 119};
    for (const std::size_t moved : MOVED) {
        for (const std::size_t by : BY) {
            std::vector<pace_answer> later = answers;
            if (moved + by < later.size()) {
                const auto at = later.begin() + static_cast<std::ptrdiff_t>(moved);
                std::rotate(at, at + 1, at + static_cast<std::ptrdiff_t>(by) + 1);
                orders.push_back({"answer " + std::to_string(moved) + " read " +
                                      std::to_string(by) + " later", later});
            }
            std::vector<pace_answer> earlier = answers;
            if (moved >= by) {
                const auto at = earlier.begin() + static_cast<std::ptrdiff_t>(moved);
                std::rotate(at - static_cast<std::ptrdiff_t>(by), at, at + 1);
                orders.push_back({"answer " + std::to_string(moved) + " read " +
                                      std::to_string(by) + " earlier", earlier});
            }
        }
    }
    const std::vector<long long> latest = whens_of(latest_of(answers));
    const int expected = limit_of_all(answers);
    ASSERT_GT(expected, FLUENT_TENTHS);
    for (const order& o : orders) {
        SCOPED_TRACE(o.what);
        pace p{};
        for (const pace_answer& a : o.answers)
            note_pace(p, a.instant, a.question_no, 10, a.tenths);
        EXPECT_EQ(whens_kept(p), latest);
        EXPECT_EQ(fluent_limit(p), expected);
    }
    // From the record's rows, newest drill first: the same limit. Written
    // at +08:00, each moment is eight hours before the same digits in UTC.
    std::string rows;
    for (auto a = answers.rbegin(); a != answers.rend(); ++a) {
        const long long day = a->instant / 86400;
        const long long second = a->instant % 86400;
        std::array<char, 16> time{};
        std::snprintf(time.data(), time.size(), "%02lld:%02lld:%02lld", second / 3600,
                      second / 60 % 60, second % 60);
        std::array<char, 16> seconds{};
        std::snprintf(seconds.data(), seconds.size(), "%d.%d", a->tenths / 10, a->tenths % 10);
        rows += record_line(started_on(static_cast<record_day>(day), time.data()), "Ming",
                            a->question_no, std::to_string(a->question_no) + " + 2", 10,
                            seconds.data());
    }
    const record_progress p(rows);
    EXPECT_EQ(fluent_tenths_of(p.learner("Ming")), expected);
}

// The record's rows of a learner who practised daily, a drill a day of
// ten facts from a small set, some slow and some missed, so that facts
// are mastered and lost from week to week; answers in all.
std::string daily_rows(int answers, record_day first)
{
    std::string rows;
    for (int n = 0; n < answers; ++n) {
        const int d = n / QUESTION_COUNT;
        const int q = n % QUESTION_COUNT + 1;
        const int left = (d * 3 + q * 7) % 9;
        const int right = (d + q) % 4;
        const int shape = (d * 5 + q * 3) % 11;
        const int points = shape == 0 ? 0 : shape == 1 ? 7 : 10;
        const std::string_view seconds = shape == 2 ? "7.5" : "2.5";
        rows += record_line(started_on(first + d), "Ming", q,
                            std::to_string(left) + " + " + std::to_string(right), points,
                            seconds, "10,+");
    }
    return rows;
}

// What the weeks and the states come to for a learner, to compare two
// readings of the same rows.
std::string figures_of(const weekly_progress& w)
{
    const mastered_counts counts = w.mastered("Ming");
    std::string text = "now " + std::to_string(counts.now) + " before " +
                       std::to_string(counts.before_weeks) + " week ago " +
                       std::to_string(counts.week_ago) + " weeks";
    const learner_progress& l = w.learner("Ming");
    for (int k = 0; k < l.window.weeks; ++k)
        text += " " + std::to_string(counts.weeks[static_cast<std::size_t>(k)]);
    const state_counts states = count_states(w.get(), 0, practised_ranges(l));
    text += " states";
    for (const long long n : states.by_state)
        text += " " + std::to_string(n);
    return text;
}

// A learner whose rows are out of order has every answer in the weeks
// shown kept until the record is read, past the room first made for them
// (1024) and as it grows: the weeks and the states are those of the same
// rows in order.
TEST(DrillAnswersKept, PastTheirFirstRoom)
{
    const record_day first = monday_of(DAY) - 7 * 15;
    for (const int answers : {1023, 1024, 1025, 1100, 1800}) {
        SCOPED_TRACE(answers);
        const std::string rows = daily_rows(answers, first);
        const int days = (answers + QUESTION_COUNT - 1) / QUESTION_COUNT;
        const record_day today = first + days;
        const weekly_progress in_order(rows, today);
        const std::string expected = figures_of(in_order);
        const learner_progress& l = in_order.learner("Ming");
        // Every answer falls in the weeks shown.
        ASSERT_EQ(week_index(l.window, first), 0) << expected;
        ASSERT_FALSE(l.out_of_order);
        EXPECT_GT(in_order.mastered("Ming").now, 0) << expected;
        for (const unsigned seed : {0U, 1U, 2U}) {
            SCOPED_TRACE(seed);
            const weekly_progress other(seed == 0 ? reversed(rows) : shuffled(rows, seed), today);
            ASSERT_TRUE(other.learner("Ming").out_of_order);
            EXPECT_EQ(figures_of(other), expected);
            EXPECT_EQ(other.learner("Ming").drills, days);
            EXPECT_EQ(other.learner("Ming").best, l.best);
        }
    }
}

// A fact fluent on three days in a row, from day on: mastered on the
// third; ten rows of a drill each day, the other nine of a fact of its own.
std::string mastered_from(record_day day, std::string_view question,
                          std::string_view name = "Ming")
{
    std::string rows;
    for (int d = 0; d < 3; ++d)
        rows += record_line(started_on(day + d, "07:00:00"), name, 1, question, 10, "2.5",
                            "10,+");
    return rows;
}

// A drill a week on Monday, from the first Monday to the last: the weeks
// between are practised, and nothing new is mastered by it.
std::string weekly_drills(record_day first_monday, int weeks)
{
    std::string rows;
    for (int w = 0; w < weeks; ++w)
        rows += record_line(started_on(first_monday + 7 * w, "20:00:00"), "Ming", 1, "0 + 0", 0,
                            "9.0", "10,+");
    return rows;
}

// The report's lines of the weeks' table, its title and heading first.
std::vector<std::string> weeks_shown(const progress& p, record_day today)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    write_report(p, nullptr,
                 {false, report_glyphs::ascii, false, {text_encoding::utf8, write_bytes}}, today,
                 out);
    std::fclose(out);
    const std::string report(text, size);
    std::free(text);
    std::vector<std::string> lines;
    const std::size_t title = report.find("  Facts mastered at the end of each week:\n");
    if (title == std::string::npos)
        return lines;
    for (std::size_t at = title; at < report.size();) {
        const std::size_t end = report.find('\n', at);
        const std::string line = report.substr(at, end - at);
        if (!lines.empty() && !line.starts_with("    "))
            break;
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The change beside a week is from the week before it; the first week
// shown has one too, from a week that is not shown (the eight the console
// shows of more), or from the day before the weeks kept (26 of more). The
// learner's first week alone has none.
TEST(DrillWeeks, TheFirstShownWeeksChange)
{
    const record_day monday = monday_of(DAY) - 7 * 40;
    struct weeks_case {
        const char* what;
        int weeks;                           // from the first drill's to the last's
        std::vector<int> mastered_in;    // the weeks a fact is mastered in
        int lost_in;                     // the week the first is missed in; -1: never
        std::string first_change;        // of week 0 of those kept
        std::string first_shown_change;  // of the first the console shows
    };
    const std::vector<weeks_case> cases = {
        {"one week, a fact mastered in it", 1, {0}, -1, "", ""},
        {"three weeks, a fact mastered in the first", 3, {0, 2}, -1, "", ""},
        {"eight weeks, all shown", 8, {0, 1}, -1, "", ""},
        {"nine weeks, the first not shown", 9, {0, 1}, -1, "", "+1"},
        {"twelve weeks", 12, {3, 4, 4}, -1, "", "+2"},
        {"twelve weeks, nothing new in the first shown", 12, {3, 5}, -1, "", ""},
        {"twelve weeks, a fact lost in the first shown", 12, {3, 3}, 4, "", "-1"},
        {"26 weeks, all kept", 26, {0, 18, 18}, -1, "", "+2"},
        {"27 weeks, the first before those kept", 27, {0, 1, 1, 19}, -1, "+2", "+1"},
        {"30 weeks", 30, {2, 4, 4, 4, 23}, -1, "+3", ""},
        {"40 weeks, a fact lost in the first kept", 40, {2, 16}, 14, "-1", ""},
        {"40 weeks, nothing new in the first kept", 40, {2, 16}, -1, "", ""},
    };
    for (const weeks_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rows = weekly_drills(monday, c.weeks);
        for (std::size_t k = 0; k < c.mastered_in.size(); ++k) {
            // From Tuesday of the week on, a fact of its own.
            rows += mastered_from(monday + 7 * c.mastered_in[k] + 1,
                                  std::to_string(k + 1) + " + 1");
        }
        if (c.lost_in >= 0)
            rows += record_line(started_on(monday + 7 * c.lost_in + 2, "12:00:00"), "Ming", 1,
                                "1 + 1", 0, "9.0", "10,+");
        const record_day today = monday + 7 * (c.weeks - 1) + 5;
        const weekly_progress w(rows, today);
        const learner_progress& l = w.learner("Ming");
        const mastered_counts counts = w.mastered("Ming");
        ASSERT_EQ(l.window.weeks, std::min(c.weeks, WEEKS_KEPT));
        number_text text{};
        EXPECT_EQ(week_change(text, l, counts, 0), c.first_change);
        const auto kept = static_cast<std::size_t>(l.window.weeks);
        const std::size_t first_shown = kept > WEEKS_SHOWN ? kept - WEEKS_SHOWN : 0;
        EXPECT_EQ(week_change(text, l, counts, first_shown), c.first_shown_change);
        // The console's first line of weeks says the same.
        const std::vector<std::string> lines = weeks_shown(w.get(), today);
        ASSERT_EQ(lines.size(), 2 + std::min(kept, std::size_t{WEEKS_SHOWN}));
        EXPECT_EQ(lines[2].substr(24, 8), std::string(8 - c.first_shown_change.size(), ' ') +
                                              c.first_shown_change)
            << lines[2];
    }
}

// The days kept beside the weeks: the end of the 26th, the day before the
// first, and the day a week before today, each its own mark. A fact
// mastered in the last days counts in the last week and now, not a week
// ago; one mastered before the weeks kept counts before them too.
TEST(DrillWeeks, TheWeekAgoMarkBesideTheLastWeekKept)
{
    for (const int weeks : {25, 26, 27, 30}) {
        SCOPED_TRACE(testing::Message() << weeks << " weeks");
        const record_day monday = monday_of(DAY) - 7 * (weeks - 1);
        const record_day last_monday = monday + 7 * (weeks - 1);
        // Thursday of the last week: a week ago was the Thursday before.
        const record_day today = last_monday + 3;
        std::string rows = weekly_drills(monday, weeks);
        // Mastered in the first week; three weeks before the last's end;
        // on the three days before today.
        rows += mastered_from(monday + 1, "1 + 1");
        rows += mastered_from(last_monday - 21, "2 + 1");
        rows += mastered_from(today - 3, "3 + 1");
        const weekly_progress w(rows, today);
        const learner_progress& l = w.learner("Ming");
        const mastered_counts counts = w.mastered("Ming");
        const int kept = std::min(weeks, WEEKS_KEPT);
        ASSERT_EQ(l.window.weeks, kept);
        EXPECT_EQ(l.window.week_ago, today - 7);
        EXPECT_EQ(counts.now, 3);
        EXPECT_EQ(counts.weeks[static_cast<std::size_t>(kept - 1)], 3);
        EXPECT_EQ(counts.weeks[static_cast<std::size_t>(kept - 2)], 2);
        EXPECT_EQ(counts.week_ago, 2);
        // Before the weeks kept: nothing for a learner who began in the
        // first of them, the first week's fact for one who began before.
        EXPECT_EQ(counts.before_weeks, weeks > WEEKS_KEPT ? 1 : 0);
        // No mark is set past the weeks kept.
        for (std::size_t k = static_cast<std::size_t>(kept); k < WEEKS_KEPT; ++k)
            EXPECT_EQ(counts.weeks[k], 0) << k;
        // And the same with the rows in another order.
        const weekly_progress newest_first(reversed(rows), today);
        const mastered_counts again = newest_first.mastered("Ming");
        EXPECT_EQ(again.week_ago, counts.week_ago);
        EXPECT_EQ(again.before_weeks, counts.before_weeks);
        EXPECT_TRUE(std::equal(again.weeks.begin(), again.weeks.end(), counts.weeks.begin()));
    }
}


// A fact's state at a day kept is the state its appearances up to the end
// of that day leave, an appearance on the day itself included: mastered
// on a Sunday counts for that week, mastered on the day a week before
// today counts then, wherever its next appearance comes or if none does.
TEST(DrillWeeks, AppearancesOnTheDaysKept)
{
    const record_day monday = monday_of(DAY) - 7 * 5;
    const record_day today = monday + 7 * 5 + 3;  // Thursday of week 5
    const record_day week_ago = today - 7;
    std::string rows = weekly_drills(monday, 6);
    // Fluent on Friday, Saturday and Sunday of week 1, and again in week 3.
    rows += mastered_from(monday + 7 + 4, "1 + 1");
    rows += record_line(started_on(monday + 21 + 2), "Ming", 2, "1 + 1", 10, "2.5", "10,+");
    // The same in week 2, and never again.
    rows += mastered_from(monday + 14 + 4, "2 + 1");
    // Mastered on the day a week ago, and never again.
    rows += mastered_from(week_ago - 2, "3 + 1");
    // Mastered on the day a week ago, and missed the day after.
    rows += mastered_from(week_ago - 2, "4 + 1");
    rows += record_line(started_on(week_ago + 1), "Ming", 2, "4 + 1", 0, "9.0", "10,+");
    for (const bool newest_first : {false, true}) {
        SCOPED_TRACE(newest_first);
        const weekly_progress w(newest_first ? reversed(rows) : rows, today);
        const learner_progress& l = w.learner("Ming");
        ASSERT_EQ(l.window.weeks, 6);
        ASSERT_EQ(l.window.week_ago, week_ago);
        const mastered_counts counts = w.mastered("Ming");
        EXPECT_EQ(std::vector<long long>(counts.weeks.begin(), counts.weeks.begin() + 6),
                  (std::vector<long long>{0, 1, 2, 2, 3, 3}));
        EXPECT_EQ(counts.now, 3);
        EXPECT_EQ(counts.week_ago, 4);
        EXPECT_EQ(counts.before_weeks, 0);
    }
}

// The report of two learners, the second of a long ASCII name, in this
// style: the overview's line for the name.
std::string overview_line(const std::string& name, report_glyphs glyphs, text_encoding encoding)
{
    const record_progress p(drill_scoring(started_on(DAY), 100, "Kai") +
                            drill_scoring(started_on(DAY), 90, name));
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    write_report(p.get(), nullptr, {false, glyphs, false, {encoding, write_bytes}}, DAY + 1, out);
    std::fclose(out);
    const std::string report(text, size);
    std::free(text);
    const std::size_t kai = report.find("  Kai\n");
    if (kai == std::string::npos) {
        ADD_FAILURE() << report;
        return {};
    }
    const std::size_t line = kai + 6;
    return report.substr(line, report.find('\n', line) - line);
}

// The name comes last in the overview, in what is left of 80 columns (30
// of them), cut short with an ellipsis where it would pass them: three
// dots in ASCII, … (two columns at most) where the console has it.
TEST(DrillOverview, ALongAsciiNameIsCutToFitItsColumns)
{
    const std::string letters = "Alexandria-Konstantinopolous-Maximilian";
    ASSERT_EQ(letters.size(), 39U);
    struct style_case {
        const char* what;
        report_glyphs glyphs;
        text_encoding encoding;
        std::string ellipsis;
        std::size_t kept;  // of a name cut short
    };
    const std::vector<style_case> styles = {
        {"ASCII", report_glyphs::ascii, text_encoding::utf8, "...", 27},
        {"UTF-8", report_glyphs::utf8, text_encoding::utf8, "\u2026", 28},
        {"GBK", report_glyphs::gbk, text_encoding::gbk, "\xa1\xad", 28},
    };
    for (const style_case& s : styles) {
        for (const std::size_t length : std::array<std::size_t, 6>{1, 29, 30, 31, 32, 39}) {
            SCOPED_TRACE(testing::Message() << s.what << ", " << length << " letters");
            const std::string name = letters.substr(0, length) + (length == 39 ? "X" : "");
            const std::string line = overview_line(name, s.glyphs, s.encoding);
            ASSERT_GE(line.size(), 50U) << line;
            EXPECT_EQ(line.substr(0, 50).find_first_not_of(" 0123456789-/+"), std::string::npos)
                << line;
            const std::string shown = line.substr(50);
            const std::string expected =
                name.size() <= 30 ? name : name.substr(0, s.kept) + s.ellipsis;
            EXPECT_EQ(shown, expected);
        }
    }
}

}  // namespace
