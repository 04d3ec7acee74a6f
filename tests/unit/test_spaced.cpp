// A drill whose questions a record spaces, driven in memory: a source of
// the test's own says which facts are due, and a scripted generator draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "memory_io.h"

namespace {

using fact_key = std::tuple<int, int, int>;

// A tuple has the ordering that std::map needs of its keys. The kind is part of it, so 5 + 5 and 5
// - 5 stay two facts.
fact_key key_of(const fact& f)
{
    return {f.left, static_cast<int>(f.kind), f.right};
}

// What a record would say of each fact: the class of those it names, new
// for every other.
struct fake_record {
    std::map<fact_key, fact_class> classes;

    // Static, because the source holds a plain function pointer. The record comes back through the
    // untyped context pointer, which has to be the one that source() stored.
    static fact_class classify(const void* self, const fact& f)
    {
        const auto& known = static_cast<const fake_record*>(self)->classes;
        const auto found = known.find(key_of(f));
        return found == known.end() ? fact_class::new_fact : found->second;
    }

    // The two counts are passed on as given and not derived from classes, so a test can claim 1000
    // new facts without naming them. They are what tells the planner how many of a class can still
    // be found.
    question_source source(const std::vector<fact>& due, long long new_count,
                           long long not_due_count) const
    {
        question_source s{};
        for (const fact& f : due) {
            // Facts past the tenth are dropped, as the array has no place for them: of 14 given,
            // the first 10 are kept.
            if (s.due_count < QUESTION_COUNT)
                s.due[static_cast<std::size_t>(s.due_count++)] = f;
        }
        s.new_count = new_count;
        s.not_due_count = not_due_count;
        s.classify = classify;
        // The source points back at this record and copies nothing from classes, so the record has
        // to outlive it.
        s.context = this;
        return s;
    }
};

fact sum(int left, int right)
{
    return {left, op_kind::addition, right};
}

std::string text_of(const question& q)
{
    const std::string text = q.text.data();
    return text.substr(0, text.size() - 4);  // no " = \n"
}

// What was planned: the question texts in order, and how many single values were taken from the
// generator. One scripted question takes three.
struct plan {
    std::vector<std::string> asked;
    std::size_t draws;
};

// The ten questions planned with source and the draws scripted as
// (left, right, 0 for plus) under the default settings.
plan plan_of(const question_source& source, const std::vector<std::array<int, 3>>& script)
{
    scripted_generator gen(script_of(script));
    question_log_slots log{};
    std::array<question, QUESTION_COUNT> questions{};
    plan_questions(source, gen.as_generator(), DEFAULT_SETTINGS, text_encoding::gbk, log,
                   questions);
    plan p{{}, gen.draws()};
    for (std::size_t k = 0; k < questions.size(); ++k) {
        p.asked.push_back(text_of(questions[k]));
        // The log has to hold the same text as the question in the same place.
        EXPECT_EQ(std::string(log[k].data()), std::string(questions[k].text.data()));
    }
    return p;
}

TEST(SpacedDrill, DueFactsAlternateWithDrawnOnesADrawnOneFirst)
{
    // (how many are due, the questions that are due: 1 to 10)
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {}},
        {1, {2}},
        {2, {2, 4}},
        {5, {2, 4, 6, 8, 10}},
        {6, {2, 4, 6, 8, 9, 10}},
        {8, {2, 4, 5, 6, 7, 8, 9, 10}},
        {9, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    fake_record record;
    std::vector<fact> all_due;
    for (int k = 0; k < 14; ++k) {
        all_due.push_back(sum(30, k));
        record.classes[key_of(sum(30, k))] = fact_class::due;
    }
    std::vector<std::array<int, 3>> drawn;
    for (int k = 0; k < QUESTION_COUNT; ++k)
        drawn.push_back({k, 20, 0});
    // A drawn question comes first and the two kinds alternate until one runs out; the other then
    // fills the rest. With 6 due, 4 are drawn: these take 1, 3, 5 and 7, and the due ones 2, 4, 6,
    // 8, 9 and 10.
    for (const auto& [due, positions] : cases) {
        SCOPED_TRACE(due);
        const std::vector<fact> due_facts(all_due.begin(), all_due.begin() + due);
        const int drawn_count = QUESTION_COUNT - std::min(due, QUESTION_COUNT);
        // No fact is not yet due, so drawn questions after the third new one may be of any class.
        // Thus each scripted question is accepted at once, and the script needs just as many as
        // there are places left.
        const plan p = plan_of(record.source(due_facts, 1000, 0),
                               {drawn.begin(), drawn.begin() + drawn_count});
        std::vector<std::string> expected;
        int next_due = 0;
        int next_drawn = 0;
        for (int question_no = 1; question_no <= QUESTION_COUNT; ++question_no) {
            const bool is_due =
                std::find(positions.begin(), positions.end(), question_no) != positions.end();
            // Only the chosen branch is evaluated, so only its counter moves on: due facts read 30
            // + 0, 30 + 1, and drawn ones 0 + 20, 1 + 20.
            expected.push_back(is_due ? "30 + " + std::to_string(next_due++)
                                      : std::to_string(next_drawn++) + " + 20");
        }
        EXPECT_EQ(p.asked, expected);
        EXPECT_EQ(p.draws, 3U * static_cast<std::size_t>(drawn_count));
    }
}

TEST(SpacedDrill, ThreeNewAtMostThenNotYetDueOthersPassedOverAtNoCost)
{
    fake_record record;
    for (const fact& f : {sum(1, 1), sum(1, 2), sum(1, 3), sum(1, 4)})
        record.classes[key_of(f)] = fact_class::not_due;
    // Due, but not among the ten: more were due than a drill asks.
    record.classes[key_of(sum(9, 9))] = fact_class::due;
    // With nothing due, the ten places go to 3 new facts, then the 4 that are not yet due, then 3
    // of any class. A draw that does not fit the current stage is passed over, and the next is
    // tried for the same place.
    const plan p = plan_of(record.source({}, 1000, 4), {
        {5, 5, 0},    // new: 1
        {1, 1, 0},    // not due: passed over
        {9, 9, 0},    // due: passed over
        {5, 6, 0},    // new: 2
        {50, 50, 0},  // out of range
        {5, 7, 0},    // new: 3, the last
        {5, 8, 0},    // new: passed over now
        {1, 2, 0},    // not due: 1
        {1, 2, 0},    // again: a repeat
        {1, 3, 0}, {9, 9, 0}, {1, 4, 0}, {1, 1, 0},  // not due: 2, 3, 4
        {1, 1, 0},    // none left: any question, but not twice
        {5, 8, 0}, {9, 9, 0}, {2, 2, 0},  // so new or due alike
    });
    EXPECT_EQ(p.asked, (std::vector<std::string>{"5 + 5", "5 + 6", "5 + 7", "1 + 2", "1 + 3",
                                                 "1 + 4", "1 + 1", "5 + 8", "9 + 9",
                                                 "2 + 2"}));
    // Seven of the 17 scripted questions are passed over. They fill no place in the drill but
    // still use up three values each.
    EXPECT_EQ(p.draws, 3U * 17);
}

TEST(SpacedDrill, FewerNewThanThreeLeaveRoomForTheRest)
{
    // One fact left new, two not due, one due: then any question at all.
    fake_record record;
    for (const fact& f : {sum(1, 1), sum(1, 2)})
        record.classes[key_of(f)] = fact_class::not_due;
    record.classes[key_of(sum(3, 3))] = fact_class::due;
    // new_count is 1, so the new stage ends after 7 + 7 and 7 + 8 is passed over at first. It is
    // taken later, once both facts not yet due have been asked and any class will do. The due 3 +
    // 3 has the second place and needs no draw.
    const plan p = plan_of(record.source({sum(3, 3)}, 1, 2), {
        {1, 1, 0}, {7, 7, 0},        // the new one
        {7, 8, 0}, {1, 2, 0}, {1, 1, 0},  // not due
        {3, 3, 0},                   // due, asked already: no repeat
        {7, 8, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0},
    });
    EXPECT_EQ(p.asked, (std::vector<std::string>{"7 + 7", "3 + 3", "1 + 2", "1 + 1", "7 + 8",
                                                 "1 + 3", "1 + 4", "1 + 5", "1 + 6",
                                                 "1 + 7"}));
    EXPECT_EQ(p.draws, 3U * 12);
}

TEST(SpacedDrill, ADrawnQuestionNeverRepeatsADueOneAskedAfterIt)
{
    fake_record record;
    record.classes[key_of(sum(5, 5))] = fact_class::due;
    // Nothing new or not due: each drawn question is any question.
    std::vector<std::array<int, 3>> script = {{5, 5, 0}};
    for (int k = 0; k < 10; ++k)
        script.push_back({k, 1, 1});  // 0 - 1 is out of range
    // 5 + 5 is drawn for the first place while the due one waits for the second, so the planner
    // must compare a draw with all the due facts, not just with the questions already placed. 0 -
    // 1 is then passed over too, and 1 - 1 opens the drill.
    const plan p = plan_of(record.source({sum(5, 5)}, 0, 0), script);
    EXPECT_EQ(p.asked[0], "1 - 1");
    EXPECT_EQ(p.asked[1], "5 + 5");
    EXPECT_EQ(std::count(p.asked.begin(), p.asked.end(), "5 + 5"), 1);
    EXPECT_EQ(p.draws, 3U * 11);
}

TEST(SpacedDrill, TenDueAreAskedWithoutADraw)
{
    fake_record record;
    std::vector<fact> due;
    for (int k = 0; k < 12; ++k)
        due.push_back({k, op_kind::multiplication, 12});
    // The script is empty, so nothing is there to draw. The large counts of new and not yet due
    // facts must not take places from ten due ones.
    const plan p = plan_of(record.source(due, 1000, 1000), {});
    EXPECT_EQ(p.draws, 0U);
    // GBK writes × as the bytes a1 c1. The space after them also ends the hex escape, which would
    // otherwise take in the digits that follow.
    EXPECT_EQ(p.asked.front(), "0 \xa1\xc1 12");
    EXPECT_EQ(p.asked.back(), "9 \xa1\xc1 12");
}

TEST(SpacedDrill, TheDueFactsTextsInTheConsolesEncoding)
{
    const std::vector<std::tuple<fact, int, std::array<const char*, 3>>> cases = {
        {{7, op_kind::multiplication, 8}, 56, {"7 \xa1\xc1 8", "7 \u00d7 8", "7 x 8"}},
        {{42, op_kind::division, 6}, 7, {"42 \xa1\xc2 6", "42 \u00f7 6", "42 / 6"}},
        {{12, op_kind::subtraction, 5}, 7, {"12 - 5", "12 - 5", "12 - 5"}},
        {{1000, op_kind::addition, 0}, 1000, {"1000 + 0", "1000 + 0", "1000 + 0"}},
        {{1000000, op_kind::division, 1000}, 1000,
         {"1000000 \xa1\xc2 1000", "1000000 \u00f7 1000", "1000000 / 1000"}},
    };
    // In the same order as the three texts of a case, since one index picks both. The last
    // encoding is GBK with the signs as plain x and /.
    const std::array<text_encoding, 3> encodings = {
        text_encoding::gbk, text_encoding::utf8, text_encoding::gbk_ascii_signs};
    for (const auto& [f, expected, texts] : cases) {
        for (std::size_t e = 0; e < encodings.size(); ++e) {
            // question_of also works out the expected answer and carries the operands over: 42 ÷ 6
            // gives 7 in any of the encodings, as only the text depends on them.
            const question q = question_of(f, encodings[e]);
            EXPECT_EQ(text_of(q), texts[e]);
            EXPECT_EQ(q.expected, expected);
            EXPECT_EQ(q.left, f.left);
            EXPECT_EQ(q.right, f.right);
            EXPECT_EQ(q.kind, f.kind);
        }
    }
}

TEST(SpacedDrill, RunDrillAsksThePlannedQuestionsInOrder)
{
    fake_record record;
    record.classes[key_of(sum(30, 1))] = fact_class::due;
    const question_source source = record.source({sum(30, 1)}, 1000, 0);
    std::vector<std::array<int, 3>> script;
    for (int k = 0; k < 9; ++k)
        script.push_back({k, 20, 0});
    // The answers follow the planned order: 20 for 0 + 20, 31 for the due 30 + 1, then 21 to 28
    // for the rest. A due question in another place would meet the wrong answer and cost points.
    memory_drill drill(script_of(script), "20\n31\n21\n22\n23\n24\n25\n26\n27\n28\n");
    drill_io io = drill.io();
    // Only the address is handed over, so source, and the record it points to, have to last until
    // run_drill returns.
    io.source = &source;
    EXPECT_EQ(run_drill(io), 100);
    const std::string out = drill.streams.output();
    std::vector<std::string> asked;
    // The group captures the sum without its " = ", which gives the questions in the order they
    // were printed.
    const std::regex question_line(R"((\d+ \+ \d+) = )");
    for (auto m = std::sregex_iterator(out.begin(), out.end(), question_line);
         m != std::sregex_iterator(); ++m)
        asked.push_back((*m)[1]);
    EXPECT_EQ(asked, (std::vector<std::string>{"0 + 20", "30 + 1", "1 + 20", "2 + 20", "3 + 20",
                                               "4 + 20", "5 + 20", "6 + 20", "7 + 20",
                                               "8 + 20"}));
    // Nine drawn questions at three values each; the due one takes none.
    EXPECT_EQ(drill.gen.draws(), 27U);
}

}  // namespace
