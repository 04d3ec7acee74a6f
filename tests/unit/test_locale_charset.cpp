#include <gtest/gtest.h>

#include <string_view>

#include "platform/locale_charset.h"

namespace {

constexpr text_encoding UTF8 = text_encoding::utf8;
constexpr text_encoding GB = text_encoding::gbk;
constexpr text_encoding OTHER = text_encoding::gbk_ascii_signs;

struct name_case {
    std::string_view locale;
    text_encoding encoding;
};

// The character set part of a locale that is not installed, compared
// letter by letter in any case, in either spelling of each name.
const name_case NAME_CASES[] = {
    {"C", GB}, {"POSIX", GB},
    {"C.UTF-8", UTF8}, {"xx_YY.UTF-8", UTF8}, {"xx_YY.utf-8", UTF8},
    {"xx_YY.Utf8", UTF8}, {"xx_YY.utf8", UTF8}, {"xx_YY.UTF-8@euro", UTF8},
    {"xx_YY.utf8@euro", UTF8}, {"UTF-8", UTF8}, {"utf8", UTF8},
    {"xx_YY.Xtf8", OTHER}, {"xx_YY.UTF-88", OTHER}, {"xx_YY.UTF8x", OTHER},
    {"xx_YY.UTF", OTHER}, {"xx_YY.UTF-", OTHER}, {"xx_YY.UTF_8", OTHER},
    {"xx_YY.TF-8", OTHER}, {"xx_YY.UTF-8.x", OTHER}, {"xx_YY.", OTHER},
    {"xx_YY.GBK", GB}, {"xx_YY.gbk", GB}, {"xx_YY.Gbk@x", GB},
    {"xx_YY.GB18030", GB}, {"xx_YY.gb18030", GB}, {"xx_YY.GB2312", GB},
    {"xx_YY.gb2312", GB}, {"xx_YY.EUC-CN", GB}, {"xx_YY.EUCCN", GB},
    {"xx_YY.euccn", GB}, {"GBK", GB},
    {"xx_YY.GBKx", OTHER}, {"xx_YY.GB", OTHER}, {"xx_YY.GB1803", OTHER},
    {"xx_YY.GB180300", OTHER}, {"xx_YY.XBK", OTHER}, {"xx_YY.EUC-CNx", OTHER},
    {"xx_YY.EUC-JP", OTHER}, {"zh_TW.BIG5", OTHER}, {"xx_YY.CP936", OTHER},
    {"en_US.ISO-8859-1", OTHER}, {"de_DE.ISO-8859-15@euro", OTHER},
    {"ru_RU.KOI8-R", OTHER},
    // No character set named: not a UTF-8 or GB one as far as anyone knows.
    {"zh_CN", OTHER}, {"xx_YY@euro", OTHER}, {"c", OTHER}, {"C.", OTHER},
};

TEST(LocaleCharset, ALocaleThatIsNotInstalledIsJudgedByItsName)
{
    for (const name_case& c : NAME_CASES)
        EXPECT_EQ(encoding_for_locale_name(c.locale), c.encoding) << c.locale;
}

// As nl_langinfo(CODESET) spells the character sets of installed locales.
TEST(LocaleCharset, AnInstalledLocaleIsJudgedByItsCodeset)
{
    for (const name_case& c : std::initializer_list<name_case>{
             {"UTF-8", UTF8}, {"GBK", GB}, {"GB18030", GB}, {"GB2312", GB},
             {"ISO-8859-1", OTHER}, {"ANSI_X3.4-1968", OTHER}, {"BIG5", OTHER},
             {"EUC-KR", OTHER}, {"", OTHER}})
        EXPECT_EQ(encoding_for_codeset(c.locale), c.encoding) << c.locale;
}

}  // namespace
