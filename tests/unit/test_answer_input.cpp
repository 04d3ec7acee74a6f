#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "drill/answer_input.h"
#include "memory_io.h"

namespace {

constexpr std::optional<int> NONE = std::nullopt;

struct input_case {
    const char* input;
    std::vector<std::optional<int>> reads;  // then the end of the input
};

const input_case INPUT_CASES[] = {
    {"12", {12}},
    {"  \n\n\t 12\n", {12}},
    {"+12\n", {12}},
    {"-7\n", {-7}},
    {"-0\n", {0}},
    {"000000000000000000000012\n", {12}},
    {"3 4\n", {3, 4}},
    {"5\r\n6\r\n", {5, 6}},
    // The extremes of int, and the first numbers past them.
    {"2147483647 -2147483648\n", {INT_MAX, INT_MIN}},
    {"2147483648 -2147483649\n", {NONE, NONE}},
    // Would wrap round to 2 in 32 bits.
    {"4294967298 2\n", {NONE, 2}},
    {"99999999999999999999999999999999 1\n", {NONE, 1}},
    // Not a number: one attempt used, the token gone, the next one read.
    {"abc 5\n", {NONE, 5}},
    {"- 5\n", {NONE, 5}},
    {"+\n5\n", {NONE, 5}},
    {"+-5 6\n", {NONE, 6}},
    {"12abc 7\n", {12, NONE, 7}},
    {"1.5 2\n", {1, NONE, 2}},
    {"", {}},
    {"   \n\n", {}},
};

TEST(ReadAnswer, TakesOneNumberPerReadAsPercentDWouldOrFailsSafely)
{
    for (const input_case& c : INPUT_CASES) {
        memory_streams streams(c.input);
        for (const std::optional<int>& expected : c.reads)
            EXPECT_EQ(read_answer(streams.in()), expected) << hex(c.input);
        EXPECT_EQ(read_answer(streams.in()), NONE) << hex(c.input);
        EXPECT_TRUE(std::feof(streams.in())) << hex(c.input);
    }
}

TEST(ReadAnswer, ControlBytesBeforeTheNumberAreOneBadToken)
{
    const std::string input("\0\x01\xff\x1b[A 9\n", 9);
    memory_streams streams(input);
    EXPECT_EQ(read_answer(streams.in()), NONE);
    EXPECT_EQ(read_answer(streams.in()), 9);
}

TEST(ReadAnswer, LeavesTheRestOfTheLineForTheNextRead)
{
    memory_streams streams("5 6\nnext");
    EXPECT_EQ(read_answer(streams.in()), 5);
    EXPECT_EQ(streams.remaining_input(), "6\nnext");
}

TEST(ReadAnswer, AtTheEndOfInputEveryReadFailsAtOnce)
{
    memory_streams streams("7");
    EXPECT_EQ(read_answer(streams.in()), 7);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(read_answer(streams.in()), NONE);
}

}  // namespace
