/*
 * Puts a fixed question to ask_question with typed input held in memory, and checks the points
 * returned and the exact bytes written. Each table row gives the input, the points and the number
 * of misses, from which expected_output rebuilds the whole exchange. A right answer earns 10, 7 or
 * 5 points on the first, second or third attempt, and three misses earn 0. Other tests check what
 * input is left unread and the same exchange in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "memory_io.h"

namespace {

// The texts as the learner sees them, spelled out here byte for byte.
const std::string GBK_ENTER = "\xca\xe4\xc8\xeb\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb:\n";
const std::string GBK_CORRECT = "\xbb\xd8\xb4\xf0\xd5\xfd\xc8\xb7!\n";
const std::string GBK_AGAIN =
    "\xb4\xed\xce\xf3,\xc7\xeb\xd6\xd8\xd0\xc2\xbb\xd8\xb4\xf0:\n";
const std::string GBK_ANSWER_IS =
    "\xb4\xed\xce\xf3,\xd5\xfd\xc8\xb7\xb4\xf0\xb0\xb8: ";

// Scripts the generator's one draw, so the question is known: 12, 5 and op 0 give 12 + 5, and 9, 4
// and op 1 give 9 - 4.
question question_of(int left, int right, int op)
{
    scripted_generator gen(script_of({{left, right, op}}));
    question_log_slots log{};
    return make_question(log, 0, gen.as_generator());
}

struct attempts_case {
    const char* input;
    int points;
    int misses;  // wrong answers before the right one, or all three
};

// The question is 12 + 5 = 17.
const attempts_case ATTEMPT_CASES[] = {
    {"17\n", 10, 0},
    {"1\n17\n", 7, 1},
    {"1\n2\n17\n", 5, 2},
    {"1\n2\n3\n", 0, 3},
    {"1 2 3 17\n", 0, 3},
    {"   \n\n  +17\n", 10, 0},
    {"-17\n17\n", 7, 1},
    {"abc\n17\n", 7, 1},
    {"- 17\n", 7, 1},
    {"17abc\n", 10, 0},
    {"1abc 17\n", 7, 1},
    {"\xa3\xb1\xa3\xb7\n", 10, 0},  // fullwidth １７ in GBK
    {"4294967313\n17\n", 7, 1},  // 17 + 2^32
    // Notepad's byte order mark costs no attempt.
    {"\xef\xbb\xbf" "17\r\n", 10, 0},
    {"\xef\xbb\xbf" "1\r\n17\r\n", 7, 1},
    {"", 0, 3},
    {"abc", 0, 3},
    {"5", 0, 3},
};

std::string expected_output(const std::string& question_line, int points,
                            int misses)
{
    std::string out = question_line + "\n" + GBK_ENTER;
    // Only the first two misses ask again; the third ends the question, so 3 misses give two retry
    // prompts and then the answer.
    for (int k = 0; k < misses && k < 2; ++k)
        out += GBK_AGAIN;
    out += points > 0 ? GBK_CORRECT : GBK_ANSWER_IS + "17\n";
    return out;
}

TEST(AskQuestion, PointsAndFeedbackBytesForEachWayOfAnswering)
{
    const question q = question_of(12, 5, 0);
    for (const attempts_case& c : ATTEMPT_CASES) {
        memory_drill drill({}, c.input);
        EXPECT_EQ(ask_question(q, drill.io()), c.points) << c.input;
        EXPECT_EQ(hex(drill.streams.output()),
                  hex(expected_output("12 + 5 = \n", c.points, c.misses)))
            << c.input;
    }
}

TEST(AskQuestion, LeavesWhatFollowsTheRightAnswerForTheNextQuestion)
{
    const question q = question_of(9, 4, 1);
    memory_drill drill({}, "5 6\n");
    EXPECT_EQ(ask_question(q, drill.io()), 10);
    EXPECT_EQ(drill.streams.remaining_input(), "6\n");
}

TEST(AskQuestion, WritesUTF8WhenAskedTo)
{
    const question q = question_of(1, 1, 1);
    memory_drill drill({}, "7 8 \xef\xbc\x99", text_encoding::utf8);
    EXPECT_EQ(ask_question(q, drill.io()), 0);
    EXPECT_EQ(drill.streams.output(),
              "1 - 1 = \n\n输入计算结果:\n错误,请重新回答:\n"
              "错误,请重新回答:\n错误,正确答案: 0\n");
}

}  // namespace
