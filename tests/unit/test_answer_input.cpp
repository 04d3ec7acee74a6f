#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "drill/answer_input.h"
#include "memory_io.h"

namespace {

using namespace std::string_literals;

constexpr std::optional<int> NONE = std::nullopt;
constexpr text_encoding GBK = text_encoding::gbk;
constexpr text_encoding UTF8 = text_encoding::utf8;

struct input_case {
    std::string input;
    std::vector<std::optional<int>> reads;  // then the end of the input
};

// Read the same in either encoding: ASCII only, or bytes that are neither
// GBK nor UTF-8 forms of a digit, sign or space.
const input_case ASCII_CASES[] = {
    {"12", {12}},
    {"  \n\n\t 12\n", {12}},
    {"+12\n", {12}},
    {"-7\n", {-7}},
    {"-0\n", {0}},
    {"000000000000000000000012\n", {12}},
    {"3 4\n", {3, 4}},
    // Line ends of every kind between answers: an answer file written on
    // Windows or an old Mac must not cost an attempt per line.
    {"5\r\n6\r\n", {5, 6}},
    {"5\r6\r", {5, 6}},
    {"5\f6\v7\n", {5, 6, 7}},
    {"5\n\n\r\n\t6", {5, 6}},
    // The extremes of int, and the first numbers past them.
    {"2147483647 -2147483648\n", {INT_MAX, INT_MIN}},
    {"2147483648 -2147483649\n", {NONE, NONE}},
    // Would wrap round to 2 in 32 bits.
    {"4294967298 2\n", {NONE, 2}},
    {"4294967298abc 2\n", {NONE, 2}},
    {"99999999999999999999999999999999 1\n", {NONE, 1}},
    // Not a number: one attempt used, the token gone, the next one read.
    {"abc 5\n", {NONE, 5}},
    {"abc12 5\n", {NONE, 5}},
    {"- 5\n", {NONE, 5}},
    {"+\n5\n", {NONE, 5}},
    {"+-5 6\n", {NONE, 6}},
    {"\0 9\n"s, {NONE, 9}},
    {"\0\x01\x1b[A 9\n"s, {NONE, 9}},
    // Text glued to a number goes with it: one token, one attempt.
    {"12abc 7\n", {12, 7}},
    {"1.5 2\n", {1, 2}},
    {"2.0\n14\n", {2, 14}},
    {"2\0\n14\n"s, {2, 14}},
    {"2,3\n", {2}},
    // Longer than any buffer.
    {std::string(10000, '7') + " 5", {NONE, 5}},
    {"1" + std::string(10000, 'x') + " 5", {1, 5}},
    {"", {}},
    {"   \n\n", {}},
};

struct encoded_case {
    text_encoding encoding;
    input_case c;
};

const encoded_case ENCODED_CASES[] = {
    // Fullwidth digits and signs, as an input method types them.
    {GBK, {"\xa3\xb2\n", {2}}},                          // ２
    {GBK, {"\xa3\xb1\xa3\xb7 1\xa3\xb7\n", {17, 17}}},   // １７ 1７
    {GBK, {"\xa3\xab\xa3\xb5 \xa3\xad\xa3\xb5", {5, -5}}},  // ＋５ －５
    {UTF8, {"\xef\xbc\x92\n", {2}}},
    {UTF8, {"\xef\xbc\x91\xef\xbc\x97 1\xef\xbc\x97\n", {17, 17}}},
    {UTF8, {"\xef\xbc\x8b\xef\xbc\x95 \xef\xbc\x8d\xef\xbc\x95", {5, -5}}},
    // Fullwidth punctuation glued on: 2， 2。
    {GBK, {"2\xa3\xac\n3 2\xa1\xa3\n3", {2, 3, 2, 3}}},
    {UTF8, {"2\xef\xbc\x8c\n3 2\xe3\x80\x82\n3", {2, 3, 2, 3}}},
    // The ideographic space is white space.
    {GBK, {"2\xa1\xa1" "3\xa1\xa1\xa1\xa1" "4", {2, 3, 4}}},
    {UTF8, {"2\xe3\x80\x80" "3\xe3\x80\x80\xe3\x80\x80" "4", {2, 3, 4}}},
    // The other encoding's forms are text, glued to a number or not.
    {GBK, {"2\xe3\x80\x80\n14 \xef\xbc\x92 5", {2, 14, NONE, 5}}},
    {UTF8, {"2\xa1\xa1\n14 \xa3\xb2 5", {2, 14, NONE, 5}}},
    // A character whose second byte looks like a first one is still read
    // whole: 膜 is C4 A3, and A3 B2 would be ２.
    {GBK, {"\xc4\xa3\xb2\xa1 5", {NONE, 5}}},
    // A broken character never swallows the white space after it.
    {GBK, {"\xa3\n5 7\xa3", {NONE, 5, 7}}},
    {UTF8, {"\xef\xbc\n5 7\xef\xbc", {NONE, 5, 7}}},
    {UTF8, {"2\xf0\x9f\x98\x80 3", {2, 3}}},
};

void expect_reads(text_encoding encoding, const input_case& c)
{
    memory_streams streams(c.input);
    for (const std::optional<int>& expected : c.reads)
        EXPECT_EQ(read_answer(streams.in(), encoding), expected) << hex(c.input);
    EXPECT_EQ(read_answer(streams.in(), encoding), NONE) << hex(c.input);
    EXPECT_TRUE(std::feof(streams.in())) << hex(c.input);
}

TEST(ReadAnswer, OneTokenIsOneAttemptAndANumberAtItsStartAnswers)
{
    for (const input_case& c : ASCII_CASES) {
        expect_reads(GBK, c);
        expect_reads(UTF8, c);
    }
}

TEST(ReadAnswer, FullwidthFormsAndTheIdeographicSpaceInTheTextsEncoding)
{
    for (const encoded_case& e : ENCODED_CASES)
        expect_reads(e.encoding, e.c);
}

TEST(ReadAnswer, LeavesTheNextLineForTheNextRead)
{
    memory_streams streams("5 6\nnext");
    EXPECT_EQ(read_answer(streams.in(), GBK), 5);
    EXPECT_EQ(streams.remaining_input(), "6\nnext");
}

TEST(ReadAnswer, AtTheEndOfInputOrAfterAReadErrorEveryReadFailsAtOnce)
{
    memory_streams streams("7");
    EXPECT_EQ(read_answer(streams.in(), GBK), 7);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(read_answer(streams.in(), GBK), NONE);

    // Every read of a directory fails.
    std::FILE* directory = std::fopen("/", "r");
    ASSERT_NE(directory, nullptr);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(read_answer(directory, GBK), NONE);
    EXPECT_TRUE(std::ferror(directory));
    std::fclose(directory);
}

}  // namespace
