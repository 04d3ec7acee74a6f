#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "text/decimal.h"
#include "text/encoded_text.h"
#include "text/messages.h"
#include "text/voice.h"
#include "text/drill_texts.h"
#include "text/write.h"
#include "memory_io.h"
#include "tests/every_text.h"

namespace {

constexpr text_encoding ALL_ENCODINGS[] = {
    text_encoding::gbk, text_encoding::utf8, text_encoding::gbk_ascii_signs};

struct text_case {
    std::string_view drill_texts::*member;
    const char* utf8;
    const char* gbk_hex;  // as the e2e tests and iconv have them too
};

// The punctuation is one-byte ASCII in both forms.
const text_case TEXT_CASES[] = {
    {&drill_texts::enter_result, "输入计算结果:", "cae4c8ebbcc6cbe3bde1b9fb3a"},
    {&drill_texts::correct, "回答正确!", "bbd8b4f0d5fdc8b721"},
    {&drill_texts::wrong_try_again, "错误,请重新回答:",
     "b4edcef32cc7ebd6d8d0c2bbd8b4f03a"},
    {&drill_texts::wrong_answer_is, "错误,正确答案: ",
     "b4edcef32cd5fdc8b7b4f0b0b83a20"},
};

TEST(Texts, FeedbackInEachEncodingAndGBKWhereTheConsoleHasNeither)
{
    for (const text_case& c : TEXT_CASES) {
        EXPECT_STREQ((texts_for(text_encoding::utf8).*c.member).data(), c.utf8);
        EXPECT_EQ(hex(texts_for(text_encoding::gbk).*c.member), c.gbk_hex) << c.utf8;
        EXPECT_EQ(texts_for(text_encoding::gbk_ascii_signs).*c.member,
                  texts_for(text_encoding::gbk).*c.member) << c.utf8;
    }
}

TEST(Texts, HelpTextsInTheUsersLanguageAndTheConsolesEncoding)
{
    for (const auto member : EVERY_MESSAGE) {
        const message_text& t = MESSAGES.*member;
        for (const text_encoding encoding : ALL_ENCODINGS)
            EXPECT_EQ(in_language(t, false, encoding), t.english);
        EXPECT_EQ(in_language(t, true, text_encoding::utf8), t.chinese.utf8);
        EXPECT_EQ(in_language(t, true, text_encoding::gbk), t.chinese.gbk);
        EXPECT_EQ(in_language(t, true, text_encoding::gbk_ascii_signs), t.chinese.gbk);
    }
    EXPECT_EQ(hex(MESSAGES.operand.chinese.gbk),
              "2570a3ba"              // %p：
              "b6e0d3e0b5c4b2cecafd"  // 多余的参数
              "a1b02576a1b10a");      // “%v”\n
}

struct conversion_case {
    std::string_view name;
    gbk_conversion<16> converted;
    const char* gbk_hex;
    bool complete;
};

template <std::size_t N>
constexpr gbk_conversion<16> converted(const char (&utf8)[N])
{
    const gbk_conversion<N> c = to_gbk(std::to_array(utf8));
    gbk_conversion<16> out{{}, c.complete};
    for (std::size_t k = 0; k < N; ++k)
        out.bytes[k] = c.bytes[k];
    return out;
}

// Through the table: two bytes for each character beyond ASCII, whether it
// takes two bytes in UTF-8 (×) or three (中); a character missing from the
// table, or bytes that are not UTF-8, leave the conversion incomplete,
// which stops the build for a text.
const conversion_case CONVERSION_CASES[] = {
    {"empty", converted(""), "", true},
    {"ASCII", converted("1 + 2 = "), "31202b2032203d20", true},
    {"two-byte UTF-8", converted("×÷"), "a1c1a1c2", true},
    {"three-byte UTF-8", converted("中（"), "d6d0a3a8", true},
    {"mixed", converted("a×中!"), "61a1c1d6d021", true},
    {"missing", converted("a€b"), "6162", false},
    {"four-byte UTF-8", converted("a😀b"), "6162", false},
    {"a lone trail byte", converted("a\x97" "b"), "6162", false},
    {"cut short", converted("a\xe4\xb8"), "61", false},
    {"cut short before ASCII", converted("\xe4\xb8" "b"), "62", false},
    {"overlong", converted("\xc1\x81"), "", false},
    // Longer forms than a character needs are no UTF-8 either: not '0',
    // not 中.
    {"overlong ASCII", converted("\xe0\x80\xb0"), "", false},
    {"overlong 中", converted("a\xf0\x84\xb8\xad" "b"), "6162", false},
};

TEST(EncodedText, GBKFormsAreMadeThroughTheTable)
{
    for (const conversion_case& c : CONVERSION_CASES) {
        const std::string_view bytes(c.converted.bytes.data());
        EXPECT_EQ(hex(bytes), c.gbk_hex) << c.name;
        EXPECT_EQ(c.converted.complete, c.complete) << c.name;
        for (std::size_t k = bytes.size(); k < c.converted.bytes.size(); ++k)
            EXPECT_EQ(c.converted.bytes[k], '\0') << c.name;
    }
}

TEST(EncodedText, EachTextIsHeldOnceAndNULTerminatedInBothForms)
{
    constexpr encoded_text signs = both_encodings<"×÷">();
    EXPECT_EQ(hex(signs.utf8), "c397c3b7");
    EXPECT_EQ(hex(signs.gbk), "a1c1a1c2");
    EXPECT_EQ(in_encoding(signs, text_encoding::utf8), signs.utf8);
    EXPECT_EQ(in_encoding(signs, text_encoding::gbk), signs.gbk);
    EXPECT_EQ(in_encoding(signs, text_encoding::gbk_ascii_signs), signs.gbk);
}

// The sizes of the pieces the console was handed, in order.
std::vector<std::size_t> console_pieces;

void record_piece(std::FILE* out, std::string_view text)
{
    console_pieces.push_back(text.size());
    write_bytes(out, text);
}

// A console that converts what it is handed must get whole characters:
// the template's text goes to it whole from mark to mark, however long.
TEST(WriteTemplate, TheConsoleIsHandedTheTextWholeBetweenTheMarks)
{
    std::string wrong;
    for (int k = 0; k < 1500; ++k)
        wrong += "\xb4\xed";  // 错
    const std::string text = "%p: " + wrong + "%v\n";
    memory_streams streams("");
    console_pieces.clear();
    write_template({{text_encoding::gbk, record_piece}, streams.out()}, text,
                   {{'p', "drill_fixed"}, {'v', "-x"}});
    EXPECT_EQ(console_pieces, (std::vector<std::size_t>{0, 2 + wrong.size(), 1}));
    EXPECT_EQ(streams.output(), "drill_fixed: " + wrong + "-x\n");
}

TEST(Texts, PutDecimalWritesWhatPercentDWould)
{
    for (const int value : {0, 7, 10, 50, 99, -1, -50, 2147483647,
                            -2147483647 - 1}) {
        std::array<char, 12> buffer{};
        char* end = put_decimal(buffer.data(), value);
        EXPECT_EQ(std::string(buffer.data(), end), std::to_string(value));
    }
}

TEST(Texts, WriteLineAddsExactlyOneLineFeed)
{
    memory_streams streams("");
    write_line(streams.out(), "\nSMART");
    write_line(streams.out(), "");
    EXPECT_EQ(streams.output(), "\nSMART\n\n");
}

}  // namespace
