#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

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
            ASSERT_LE(q.expected, DEFAULT_RANGE);
            ASSERT_EQ(q.expected,
                      q.kind == op_kind::addition ? q.left + q.right : q.left - q.right);
            const char sign = q.kind == op_kind::addition ? '+' : '-';
            ASSERT_EQ(text_of(q.text), std::to_string(q.left) + " " + sign +
                                           " " + std::to_string(q.right) +
                                           " = \n");
            ASSERT_TRUE(texts.insert(text_of(q.text)).second)
                << "seed " << seed << " repeats " << text_of(q.text);
        }
    }
}

struct kind_case {
    drill_settings settings;
    std::vector<std::array<int, 3>> candidates;  // the last one is accepted
    int expected;
    // As GBK, UTF-8 and ASCII-sign consoles are given it.
    std::array<const char*, 3> texts;
};

constexpr std::array<text_encoding, 3> ENCODINGS = {
    text_encoding::gbk, text_encoding::utf8, text_encoding::gbk_ascii_signs};

// Each kind's rule, with n the range: a + b and a - b from 0 to n with the
// result in 0 to n too; a × b from 0 to n; a ÷ b as quotient (first value,
// 0 to n) times divisor (second value, 1 to n) over the divisor. The third
// value picks from ops as given, so a kind named twice comes twice as often.
const kind_case KIND_CASES[] = {
    {{10, "+-"}, {{11 + 3, 22 + 4, 0}}, 7,
     {"3 + 4 = \n", "3 + 4 = \n", "3 + 4 = \n"}},
    {{10, "+-"}, {{10, 1, 0}, {4, 5, 1}, {10, 10, 1}}, 0,
     {"10 - 10 = \n", "10 - 10 = \n", "10 - 10 = \n"}},
    {{10, "x"}, {{10, 10, 7}}, 100,
     {"10 \xa1\xc1 10 = \n", "10 \xc3\x97 10 = \n", "10 x 10 = \n"}},
    {{10, "*"}, {{6, 7, 0}}, 42,
     {"6 \xa1\xc1 7 = \n", "6 \xc3\x97 7 = \n", "6 x 7 = \n"}},
    {{10, "/"}, {{7, 5, 0}}, 7,
     {"42 \xa1\xc2 6 = \n", "42 \xc3\xb7 6 = \n", "42 / 6 = \n"}},
    {{10, "/"}, {{0, 9, 3}}, 0,
     {"0 \xa1\xc2 10 = \n", "0 \xc3\xb7 10 = \n", "0 / 10 = \n"}},
    {{1000, "/"}, {{1000, 999, 0}}, 1000,
     {"1000000 \xa1\xc2 1000 = \n", "1000000 \xc3\xb7 1000 = \n",
      "1000000 / 1000 = \n"}},
    {{1000, "x"}, {{1000, 1000, 0}}, 1000000,
     {"1000 \xa1\xc1 1000 = \n", "1000 \xc3\x97 1000 = \n", "1000 x 1000 = \n"}},
    // ops as given: 0 and 1 pick the +, 2 the -, 3 the + again.
    {{50, "++-"}, {{9, 9, 2}}, 0, {"9 - 9 = \n", "9 - 9 = \n", "9 - 9 = \n"}},
    {{50, "++-"}, {{9, 9, 4}}, 18, {"9 + 9 = \n", "9 + 9 = \n", "9 + 9 = \n"}},
    {{50, "+-x/"}, {{5, 60, 1}, {6, 3, 3}}, 6,
     {"24 \xa1\xc2 4 = \n", "24 \xc3\xb7 4 = \n", "24 / 4 = \n"}},
};

TEST(MakeQuestion, EachKindsRuleThreeDrawsPerCandidateInEachEncoding)
{
    for (const kind_case& c : KIND_CASES) {
        for (std::size_t e = 0; e < ENCODINGS.size(); ++e) {
            scripted_generator gen(script_of(c.candidates));
            question_log_slots log{};
            const question q =
                make_question(log, 0, gen.as_generator(), c.settings, ENCODINGS[e]);
            EXPECT_EQ(hex(text_of(q.text)), hex(c.texts[e])) << c.texts[2];
            EXPECT_EQ(q.expected, c.expected) << c.texts[2];
            EXPECT_EQ(gen.draws(), 3 * c.candidates.size()) << c.texts[2];
        }
    }
}

struct count_case {
    std::string_view ops;
    int range;
    long count;
};

// Around each kind's limit of ten different questions.
const count_case COUNT_CASES[] = {
    {"+-", 1, 6},    {"+-", 2, 12},  {"+", 2, 6},     {"+", 3, 10},
    {"-", 3, 10},    {"x", 1, 4},    {"x", 2, 9},     {"x", 3, 16},
    {"/", 2, 6},     {"/", 3, 12},   {"x*", 2, 9},    {"++--", 1, 6},
    {"+-x/", 1, 12}, {"+-", 50, 2652}, {"x", 1000, 1002001},
};

TEST(QuestionCount, DifferentQuestionsTheSettingsAllow)
{
    for (const count_case& c : COUNT_CASES)
        EXPECT_EQ(question_count({c.range, c.ops}), c.count) << c.ops << c.range;
    for (const auto& [ops, smallest] : {std::pair{"+-", 2}, {"+", 3}, {"-", 3},
                                        {"x", 3}, {"/", 3}, {"+-x/", 1}}) {
        EXPECT_EQ(smallest_range(ops), smallest) << ops;
        EXPECT_GE(question_count({smallest, ops}), QUESTION_COUNT) << ops;
        if (smallest > 1) {
            EXPECT_LT(question_count({smallest - 1, ops}), QUESTION_COUNT) << ops;
        }
    }
}

// A range just large enough still ends: all twelve questions of -r 2 are
// there to be found, the last ten of them after the first two.
TEST(MakeQuestion, AJustLargeEnoughRangeFindsTenDifferentQuestions)
{
    const generator rand_gen = {[](void*) { return std::rand(); }, nullptr};
    for (const auto& [range, ops] : {std::pair{2, "+-"}, {3, "/"}, {3, "x"}, {3, "+"}}) {
        std::srand(7);
        question_log_slots log{};
        std::set<std::string> texts;
        for (int k = 0; k < QUESTION_COUNT; ++k) {
            const question q = make_question(log, k, rand_gen, {range, ops});
            EXPECT_TRUE(texts.insert(text_of(q.text)).second) << ops;
        }
    }
}

TEST(ValidOps, OnlyKindsOfSumAndAtLeastOne)
{
    for (const char* ops : {"+", "-", "x", "*", "/", "+-x/*", "++"})
        EXPECT_TRUE(valid_ops(ops)) << ops;
    for (const char* ops : {"", "%", "+-%", "X", " +", "+ -", "\xa3\xab"})
        EXPECT_FALSE(valid_ops(ops)) << ops;
}

}  // namespace
