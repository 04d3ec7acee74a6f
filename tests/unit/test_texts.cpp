#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <string>

#include "drill/help_texts.h"
#include "drill/texts.h"
#include "memory_io.h"

namespace {

// glibc's own converter, as an oracle independent of the drill's tables.
// A cross toolchain's C library ships no converters (gconv modules); the
// texts are the same bytes on every architecture, and the native build
// checks them.
bool gbk_converter_available()
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

#define SKIP_WITHOUT_GBK_CONVERTER()                                        \
    if (!gbk_converter_available())                                         \
    GTEST_SKIP() << "this C library has no GBK converter (no gconv "        \
                    "modules, as in a cross sysroot); the native build "    \
                    "checks the texts"

std::string utf8_to_gbk(const std::string& utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    std::string out(in.size() * 2, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t src_left = in.size();
    std::size_t dst_left = out.size();
    EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left),
              static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

struct text_case {
    const char* drill_texts::*member;
    const char* utf8;
};

const text_case TEXT_CASES[] = {
    {&drill_texts::enter_result, "输入计算结果:"},
    {&drill_texts::correct, "回答正确!"},
    {&drill_texts::wrong_try_again, "错误,请重新回答:"},
    {&drill_texts::wrong_answer_is, "错误,正确答案: "},
};

TEST(Texts, UTF8FormsAreTheCharactersOfTheGBKTexts)
{
    SKIP_WITHOUT_GBK_CONVERTER();
    for (const text_case& c : TEXT_CASES) {
        const std::string expected_gbk = utf8_to_gbk(c.utf8);
        EXPECT_EQ(hex(texts_for(text_encoding::gbk).*c.member),
                  hex(expected_gbk))
            << c.utf8;
        EXPECT_STREQ(texts_for(text_encoding::utf8).*c.member, c.utf8);
    }
}

TEST(Texts, HelpTextsInGBKAreTheCharactersOfTheirUTF8Forms)
{
    SKIP_WITHOUT_GBK_CONVERTER();
    const help_text all[] = {
        HELP_TEXTS.usage,       HELP_TEXTS.unknown_option, HELP_TEXTS.operand,
        HELP_TEXTS.needs_value, HELP_TEXTS.given_twice,    HELP_TEXTS.bad_range,
        HELP_TEXTS.bad_ops,     HELP_TEXTS.too_small,      HELP_TEXTS.try_help,
        HELP_TEXTS.cannot_read, HELP_TEXTS.cannot_write};
    static_assert(sizeof all == sizeof HELP_TEXTS, "a help text is left out");
    for (const help_text& t : all) {
        EXPECT_EQ(hex(t.chinese_gbk), hex(utf8_to_gbk(t.chinese_utf8)))
            << t.chinese_utf8;
        EXPECT_STREQ(in_language(t, false, text_encoding::gbk), t.english);
        EXPECT_STREQ(in_language(t, true, text_encoding::utf8), t.chinese_utf8);
        EXPECT_STREQ(in_language(t, true, text_encoding::gbk), t.chinese_gbk);
    }
}

TEST(Texts, PunctuationIsOneByteASCII)
{
    EXPECT_EQ(hex(texts_for(text_encoding::gbk).correct),
              "bbd8b4f0d5fdc8b721");
    EXPECT_EQ(hex(texts_for(text_encoding::gbk).wrong_try_again),
              "b4edcef32cc7ebd6d8d0c2bbd8b4f03a");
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
