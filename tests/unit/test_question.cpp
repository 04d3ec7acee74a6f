#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "memory_io.h"

namespace {

std::string text_of(const question_text& text)
{
    return text.data();
}

struct candidates_case {
    std::vector<std::array<int, 3>> candidates;  // the last one is accepted
    const char* text;
    int expected;
};

// Every candidate takes three draws, whether it is kept or not.
const candidates_case CANDIDATE_CASES[] = {
    {{{23, 14, 0}}, "23 + 14 = \n", 37},
    {{{0, 0, 0}}, "0 + 0 = \n", 0},
    {{{0, 0, 1}}, "0 - 0 = \n", 0},
    {{{50, 0, 0}}, "50 + 0 = \n", 50},
    {{{50, 50, 1}}, "50 - 50 = \n", 0},
    {{{50, 1, 0}, {3, 4, 1}, {7, 7, 0}}, "7 + 7 = \n", 14},
    {{{26, 25, 0}, {0, 1, 1}, {25, 25, 0}}, "25 + 25 = \n", 50},
    // Values are taken modulo 51, 51 and 2.
    {{{51 + 3, 102 + 4, 2}}, "3 + 4 = \n", 7},
    {{{32767, 32767, 32767}}, "25 - 25 = \n", 0},
};

TEST(MakeQuestion, RejectsResultsOutOfRangeThreeDrawsPerCandidate)
{
    for (const candidates_case& c : CANDIDATE_CASES) {
        scripted_generator gen(script_of(c.candidates));
        question_log_slots log{};
        const question q = make_question(log, 0, gen.as_generator());
        EXPECT_EQ(text_of(q.text), c.text);
        EXPECT_EQ(text_of(log[0]), c.text);
        EXPECT_EQ(q.expected, c.expected) << c.text;
        EXPECT_EQ(gen.draws(), 3 * c.candidates.size()) << c.text;
    }
}

TEST(MakeQuestion, RejectsARepeatedTextAndOverwritesItsSlot)
{
    scripted_generator gen(script_of({
        {3, 4, 0},                         // question 0
        {3, 4, 0}, {50, 50, 0}, {4, 3, 0}, // repeat, out of range, fresh
        {5, 0, 0},                         // question 2
        {3, 4, 0}, {4, 3, 0}, {5, 0, 0}, {5, 0, 1},  // question 3
    }));
    question_log_slots log{};
    EXPECT_EQ(text_of(make_question(log, 0, gen.as_generator()).text),
              "3 + 4 = \n");
    const question q1 = make_question(log, 1, gen.as_generator());
    EXPECT_EQ(text_of(q1.text), "4 + 3 = \n");
    EXPECT_EQ(text_of(log[1]), "4 + 3 = \n");
    EXPECT_EQ(gen.draws(), 12U);
    EXPECT_EQ(text_of(make_question(log, 2, gen.as_generator()).text),
              "5 + 0 = \n");
    EXPECT_EQ(text_of(make_question(log, 3, gen.as_generator()).text),
              "5 - 0 = \n");
    EXPECT_EQ(gen.draws(), 27U);
}

TEST(MakeQuestion, IgnoresLogSlotsAtAndAboveTheCurrentQuestion)
{
    question_log_slots log{};
    std::strcpy(log[2].data(), "1 + 1 = \n");
    std::strcpy(log[7].data(), "1 + 1 = \n");
    scripted_generator gen(script_of({{2, 2, 0}, {1, 1, 0}}));
    make_question(log, 0, gen.as_generator());
    EXPECT_EQ(text_of(make_question(log, 1, gen.as_generator()).text),
              "1 + 1 = \n");
}

// Over many generator sequences, every run keeps every rule.
TEST(MakeQuestion, TenFreshQuestionsInRangeForAnyGeneratorSequence)
{
    const generator rand_gen = {[](void*) { return std::rand(); }, nullptr};
    for (unsigned seed = 0; seed < 2000; ++seed) {
        std::srand(seed);
        question_log_slots log{};
        std::set<std::string> texts;
        for (int k = 0; k < QUESTION_COUNT; ++k) {
            const question q = make_question(log, k, rand_gen);
            ASSERT_GE(q.left, 0);
            ASSERT_LE(q.left, 50);
            ASSERT_GE(q.right, 0);
            ASSERT_LE(q.right, 50);
            ASSERT_GE(q.expected, 0);
            ASSERT_LE(q.expected, RESULT_MAX);
            ASSERT_EQ(q.expected,
                      q.op_index == 0 ? q.left + q.right : q.left - q.right);
            const char sign = q.op_index == 0 ? '+' : '-';
            ASSERT_EQ(text_of(q.text), std::to_string(q.left) + " " + sign +
                                           " " + std::to_string(q.right) +
                                           " = \n");
            ASSERT_TRUE(texts.insert(text_of(q.text)).second)
                << "seed " << seed << " repeats " << text_of(q.text);
        }
    }
}

}  // namespace
