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
    // Digits past the limit still count: this one is no INT_MIN.
    {"-21474836480 1\n", {NONE, 1}},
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
    // Signs are + and - only: nothing before a digit makes it negative or
    // lets it answer.
    {"(5) *6 7\n", {NONE, NONE, 7}},
    {"x5 .5 /5 6\n", {NONE, NONE, NONE, 6}},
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
    // A character is never read as a digit by its last byte: 确 (C8 B7)
    // and 》 (A1 B7) are no ７ (A3 B7), and neither is 众 (E4 BC 97) in
    // UTF-8 (EF BC 97).
    {GBK, {"12\xc8\xb7 5", {12, 5}}},
    {GBK, {"12\xa1\xb7 5", {12, 5}}},
    {UTF8, {"12\xe4\xbc\x97 5", {12, 5}}},
    // Nor as the space A1 A1 by one byte of it: 、 (A1 A2), 啊 (B0 A1),
    // 仭 (81 A1).
    {GBK, {"2\xa1\xa2" "3 4", {2, 4}}},
    {GBK, {"5\xb0\xa1" "6 7", {5, 7}}},
    {GBK, {"5\x81\xa1" "6 7", {5, 7}}},
    // Characters at the edges of the lead and trail ranges, and bytes that
    // start none, each followed by the ideographic space: read whole, they
    // leave the space its own.
    {GBK, {"5\x81\xa1\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\xfe\xa1\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\x81\x40\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\x81\x7e\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\x81\x80\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\x81\xfe\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\x80\xa1\xa1" "6", {5, 6}}},
    {GBK, {"5\xff\xa1\xa1" "6", {5, 6}}},
    // Nor, in UTF-8, as the space E3 80 80 by two bytes of it: 、 (E3 80
    // 81), 。 (E3 80 82), 一 (E4 B8 80), 怀 (E6 80 80); and 五 (E4 BA 94)
    // is no ４ (EF BC 94), fullwidth ｐ (EF BD 90) no ０ (EF BC 90).
    {UTF8, {"2\xe3\x80\x81" "3 4", {2, 4}}},
    {UTF8, {"2\xe3\x80\x82" "3 4", {2, 4}}},
    {UTF8, {"2\xe4\xb8\x80" "3 4", {2, 4}}},
    {UTF8, {"5\xe6\x80\x80" "6 7", {5, 7}}},
    {UTF8, {"\xe4\xba\x94 5", {NONE, 5}}},
    {UTF8, {"\xef\xbd\x90 5", {NONE, 5}}},
};

// A byte order mark at the start of the input is no attempt, in any
// locale, and says what form the answers are in.
const input_case MARKED_CASES[] = {
    {"\xef\xbb\xbf" "12 5\n", {12, 5}},
    // UTF-8 by its mark, though the texts are GBK.
    {"\xef\xbb\xbf" "\xef\xbc\x91\xef\xbc\x92\xe3\x80\x80" "3", {12, 3}},
    {"\xef\xbb\xbf", {}},
    // Only at the start: anywhere else it is a character.
    {"\xef\xbb\xbf\xef\xbb\xbf" "5 6", {NONE, 6}},
    {"7 \xef\xbb\xbf 8", {7, NONE, 8}},
    {"\xff\xfe" "1\0" "2\0" " \0" "5\0"s, {12, 5}},
    {"\xfe\xff" "\0" "1" "\0" "2" "\0" " " "\0" "5"s, {12, 5}},
    // In UTF-16 a byte left over at the end is no character.
    {"\xff\xfe" "1\0" "2"s, {1}},
    {"\xff\xfe" "1\0 \0" "2"s, {1}},
    {"\xfe\xff" "\0" "1" "\0"s, {1}},
    {"\xff\xfe" "1"s, {}},
    {"\xff\xfe", {}},
};

// Input that only begins like a mark, read as it would be without one;
// each would read otherwise if a byte looked at were lost, kept or moved.
const std::string NEAR_MARKS[] = {
    "\xef 5",          "\xef\xbb 5",   "\xef\xbb\x41 5", "\xef\xbb\xa1\xa1" "5",
    "\xef\xbc\x91 5", "\xef\xbf\xbf 5", "\xff 5",        "\xff\xff 5",
    "\xff\xa1\xa1" "5", "\xfe 5",     "\xfe\xfe 5",   "\xfe\xa3\xb5 5",
    "\xbb\xbf 5",       "\xef",        "\xef\xbb",      "\xff",
};

struct utf16_case {
    std::u16string text;
    std::vector<std::optional<int>> reads;
};

// Read as the text they are in either byte order, whatever the texts'
// encoding.
const utf16_case UTF16_CASES[] = {
    {u"12 5\r\n-3\r\n+4\t7", {12, 5, -3, 4, 7}},
    {u"\uff11\uff12\u3000\uff0b\uff15\u3000\uff0d\uff13", {12, 5, -3}},
    {u"17\uff0c 2\u3002 3.5", {17, 2, 3}},
    {u"2\u30013 4", {2, 4}},  // 、 is no space
    // Characters whose bytes, one at a time, would be digits and spaces.
    {u"\u3532 \u2035 \u0a31 7", {NONE, NONE, NONE, 7}},
    // ٠ 五 ｐ are no digits.
    {u"\u0660 \u4e94 \uff50 1", {NONE, NONE, NONE, 1}},
    {u"\ufeff" u"5 6", {NONE, 6}},  // a second mark is a character
    {u"2\U0001f600 \U0001f600 3", {2, NONE, 3}},
    {u"\xd83d" u"5 \xdc00 6", {NONE, NONE, 6}},
    {u"\0 5"s, {NONE, 5}},
    {u"", {}},
};

void expect_reads(text_encoding encoding, const input_case& c)
{
    memory_streams streams(c.input);
    answer_stream in{streams.in()};
    for (const std::optional<int>& expected : c.reads)
        EXPECT_EQ(read_answer(in, encoding), expected) << hex(c.input);
    EXPECT_EQ(read_answer(in, encoding), NONE) << hex(c.input);
    EXPECT_TRUE(std::feof(streams.in())) << hex(c.input);
}

// Every answer read, to the end of the input.
std::vector<std::optional<int>> all_reads(const std::string& input,
                                          text_encoding encoding)
{
    memory_streams streams(input);
    answer_stream in{streams.in()};
    std::vector<std::optional<int>> reads;
    while (!std::feof(streams.in()) && reads.size() <= input.size())
        reads.push_back(read_answer(in, encoding));
    return reads;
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

TEST(ReadAnswer, AByteOrderMarkAtTheStartSaysTheFormAndIsNoAttempt)
{
    for (const input_case& c : MARKED_CASES) {
        expect_reads(GBK, c);
        expect_reads(UTF8, c);
    }
}

TEST(ReadAnswer, InputThatOnlyBeginsLikeAMarkIsReadAsItIs)
{
    // No mark begins with a space, so after one nothing is looked at.
    for (const std::string& input : NEAR_MARKS) {
        for (const text_encoding encoding : {GBK, UTF8})
            EXPECT_EQ(all_reads(input, encoding), all_reads(" " + input, encoding))
                << hex(input);
    }
    EXPECT_EQ(all_reads("\xef 5", GBK), (std::vector<std::optional<int>>{NONE, 5}));
}

TEST(ReadAnswer, UTF16InEitherByteOrderAsTheTextItIs)
{
    for (const utf16_case& c : UTF16_CASES) {
        for (const bool big_endian : {false, true}) {
            const input_case file = {utf16_file(c.text, big_endian), c.reads};
            expect_reads(GBK, file);
            expect_reads(UTF8, file);
        }
    }
}

TEST(ReadAnswer, LeavesTheNextLineForTheNextRead)
{
    memory_streams streams("5 6\nnext");
    answer_stream in{streams.in()};
    EXPECT_EQ(read_answer(in, GBK), 5);
    EXPECT_EQ(streams.remaining_input(), "6\nnext");
}

TEST(ReadAnswer, AtTheEndOfInputOrAfterAReadErrorEveryReadFailsAtOnce)
{
    memory_streams streams("7");
    answer_stream in{streams.in()};
    EXPECT_EQ(read_answer(in, GBK), 7);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(read_answer(in, GBK), NONE);

    // Every read of a directory fails.
    std::FILE* directory = std::fopen("/", "r");
    ASSERT_NE(directory, nullptr);
    answer_stream from_directory{directory};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(read_answer(from_directory, GBK), NONE);
    EXPECT_TRUE(std::ferror(directory));
    std::fclose(directory);
}

}  // namespace
