/*
 * Checks which names may be given for a drill and which verdict refuses the others. Each table
 * case goes through verdict_of, which asks learner_name_of first and given_name_fault only about
 * what that accepts, and folds both answers into one enum. One table holds single characters,
 * which utf8 encodes and a test sets into a short name; the other holds whole names. The last test
 * calls learner_name_of alone, because reading a record has to stay more lenient than giving a
 * name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "record/learner_name.h"

namespace {

// What becomes of a name given for a drill: not a name at all (as the
// record's reader would refuse it too), or given_name_fault's answer.
enum class verdict { not_a_name, none, formula, invisible, other_space, spreadsheet_value };

// Both sides of a comparison pass through here, so a failed check prints a word such as
// other_space and not a bare enum number. No two verdicts may share a word, or they would compare
// as equal.
const char* name_of(verdict v)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when verdict gains one.
    switch (v) {
    case verdict::not_a_name: return "not_a_name";
    case verdict::none: return "none";
    case verdict::formula: return "formula";
    case verdict::invisible: return "invisible";
    case verdict::other_space: return "other_space";
    case verdict::spreadsheet_value: return "spreadsheet_value";
    }
    // Only a value without a case gets here. Two different ones would give the same text and so
    // pass for equal, which is why each enumerator needs its own case.
    return "?";
}

// Runs the two checks in the order they depend on each other: given_name_fault takes a
// learner_name, and there is one only once learner_name_of has accepted the text. A name both
// would refuse therefore comes out as not_a_name.
verdict verdict_of(const std::string& given)
{
    const std::optional<learner_name> name = learner_name_of(given, text_encoding::utf8);
    // This must come before the dereference below, since an empty optional holds no name to judge.
    // A no-break space before Ann ends here, while one between Ann and Lee goes on and comes out
    // as other_space.
    if (!name)
        return verdict::not_a_name;
    // Translated case by case and not by a cast, so the two enums may list their values in
    // different orders.
    switch (given_name_fault(*name)) {
    case name_fault::none: return verdict::none;
    case name_fault::formula: return verdict::formula;
    case name_fault::invisible: return verdict::invisible;
    case name_fault::other_space: return verdict::other_space;
    case name_fault::spreadsheet_value: return verdict::spreadsheet_value;
    }
    // A fault without a case above falls through to not_a_name, so a table row that expects
    // another verdict fails visibly.
    return verdict::not_a_name;
}

// Encodes one code point as one to four UTF-8 bytes: the lead byte takes the high bits, and each
// later byte takes six more under the mark 0x80. Surrogates and values above 0x10ffff are not
// checked for, so a new table row must not hold one.
std::string utf8(char32_t c)
{
    // The explicit cast is needed because the braced lists below do not allow a char32_t to be
    // narrowed to char.
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (c < 0x80)
        return {byte(c)};
    // U+00AD takes this branch: 0xad >> 6 is 2, giving 0xc2, and the low six bits 0x2d give 0xad,
    // so the bytes are c2 ad.
    if (c < 0x800)
        return {byte(0xc0 | (c >> 6)), byte(0x80 | (c & 0x3f))};
    // U+200B becomes e2 80 8b: its top four bits are 2, the middle six are 0 and the low six are
    // 0x0b.
    if (c < 0x10000)
        return {byte(0xe0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3f)),
                byte(0x80 | (c & 0x3f))};
    // Everything from 0x10000 up takes four bytes. U+E0001 becomes f3 a0 80 81.
    return {byte(0xf0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3f)),
            byte(0x80 | ((c >> 6) & 0x3f)), byte(0x80 | (c & 0x3f))};
}

// One character and the verdict that any name holding it must get.
struct character_case {
    char32_t code_point;
    // The same for all three places in the name, so a character whose verdict depends on its
    // position cannot go in this table; such names belong in NAMES.
    verdict expected;
};

using enum verdict;

// The first and last of each run of characters refused, and some between;
// then the visible characters just outside the runs.
const std::vector<character_case> CHARACTERS = {
    // Format characters (Cf), and the line and paragraph separators.
    {0x00ad, invisible}, {0x0600, invisible}, {0x0605, invisible},
    {0x061c, invisible}, {0x06dd, invisible}, {0x070f, invisible},
    {0x0890, invisible}, {0x0891, invisible}, {0x08e2, invisible},
    {0x180e, invisible}, {0x200b, invisible}, {0x200f, invisible},
    {0x2028, invisible}, {0x2029, invisible}, {0x202a, invisible},
    {0x202e, invisible}, {0x2060, invisible}, {0x2064, invisible},
    {0x2066, invisible}, {0x206f, invisible}, {0xfeff, invisible},
    {0xfff9, invisible}, {0xfffb, invisible}, {0x110bd, invisible},
    {0x110cd, invisible}, {0x13430, invisible}, {0x1343f, invisible},
    {0x1bca0, invisible}, {0x1bca3, invisible}, {0x1d173, invisible},
    {0x1d17a, invisible}, {0xe0001, invisible}, {0xe0020, invisible},
    {0xe007f, invisible},
    // Default-ignorable code points that are not format characters.
    {0x034f, invisible}, {0x115f, invisible}, {0x1160, invisible},
    {0x17b4, invisible}, {0x17b5, invisible}, {0x180b, invisible},
    {0x180f, invisible}, {0x2065, invisible}, {0x3164, invisible},
    {0xfe00, invisible}, {0xfe0e, invisible}, {0xfe0f, invisible},
    {0xffa0, invisible}, {0xfff0, invisible}, {0xfff8, invisible},
    {0xe0000, invisible}, {0xe0002, invisible}, {0xe001f, invisible},
    {0xe0080, invisible}, {0xe0100, invisible}, {0xe01ef, invisible},
    {0xe01f0, invisible}, {0xe0fff, invisible},
    // The blank Braille pattern.
    {0x2800, invisible},
    // Spaces but U+0020 (the no-break and ideographic ones below).
    {0x1680, other_space}, {0x2000, other_space}, {0x2003, other_space},
    {0x2009, other_space}, {0x200a, other_space}, {0x202f, other_space},
    {0x205f, other_space},
    // Just outside.
    {0x00ac, none}, {0x00ae, none}, {0x00a1, none}, {0x034e, none},
    {0x0350, none}, {0x0606, none}, {0x061b, none}, {0x061d, none},
    {0x06dc, none}, {0x06de, none}, {0x0710, none}, {0x088e, none},
    {0x08e1, none}, {0x08e3, none}, {0x115e, none}, {0x1161, none},
    {0x167f, none}, {0x1681, none}, {0x17b3, none}, {0x17b6, none},
    {0x180a, none}, {0x1810, none}, {0x2010, none}, {0x2027, none},
    {0x2030, none}, {0x205e, none}, {0x2070, none}, {0x27ff, none},
    {0x2801, none}, {0x2ffb, none}, {0x3001, none}, {0x3163, none},
    {0x3165, none}, {0xfdff, none}, {0xfe10, none}, {0xff9f, none},
    {0xffa1, none}, {0xfffc, none}, {0x110bc, none}, {0x110be, none},
    {0x1342e, none}, {0x1bc9f, none}, {0x1d172, none}, {0x1d17b, none},
    // Private use shows whatever the font has for it.
    {0xe000, none}, {0xf8ff, none}, {0x10fffd, none},
};

// Each character at the start, inside and at the end of a name.
TEST(GivenName, EachCharacterIsJudgedWhereverItStands)
{
    for (const character_case& c : CHARACTERS) {
        const std::string ch = utf8(c.code_point);
        // Three names for each character, since a check that trimmed the ends or looked only at
        // the first character would pass some and miss others. The letters around it are plain
        // ASCII that gets the verdict none by itself, so the character alone decides.
        for (const std::string& name : {ch + "Ann", "An" + ch + "n", "Ann" + ch}) {
            // EXPECT_STREQ compares the text and not the two pointers. The code point is printed
            // in hex because many of these characters cannot be seen in the name printed after it.
            EXPECT_STREQ(name_of(verdict_of(name)), name_of(c.expected))
                << std::hex << "U+" << static_cast<unsigned>(c.code_point) << " in "
                << name;
        }
    }
}

// A whole name and its verdict, for rules that look at the name's form and not at one character.
struct name_case {
    std::string name;
    verdict expected;
};

// Many rows are near pairs that pin down where a rule ends: 12:30:15 is a value but 1:2:3:4 is
// not, Jan 5 is but Jan5 is not, and U+2764 is kept until U+FE0F follows it. Rows with two faults
// fix which is reported: a zero-width space beside a no-break space gives invisible. The literals
// must be compiled to UTF-8, since verdict_of reads them as that.
const std::vector<name_case> NAMES = {
    // Ordinary names, digits and all.
    {"Ann", none}, {"Bo 2", none}, {"\u5c0f\u660e", none}, {"Anna-Lena", none},
    {"Li 3B", none}, {"Mayday", none}, {"May", none}, {"April", none},
    {"Jun", none}, {"Sun Jun", none}, {"Sun 5", none}, {"2B", none},
    {"3rd", none}, {"No. 5", none}, {"#5", none}, {"007a", none},
    {"Ann 5", none}, {"Jan5", none}, {"5Jan", none}, {"1e", none},
    {"e5", none}, {"9 a", none}, {"1 2", none}, {"(3", none}, {"3)", none},
    {"%", none}, {"$", none}, {".", none}, {"1\u6708", none}, {"5\u65e5", none},
    {"US$5", none}, {"1/2/3/4", none}, {"1:2:3:4", none},
    {"\u2764", none}, {"Jose\u0301", none},
    // Spaces: the no-break and ideographic ones, inside; at either end the
    // record's own rule refuses them.
    {"Ann\u00a0Lee", other_space}, {"\u00a0Ann", not_a_name},
    {"\u738b\u3000\u5c0f\u7ea2", other_space}, {"\u3000\u5c0f\u7ea2", not_a_name},
    {"\u5c0f\u7ea2\u3000", not_a_name}, {"\u2003Ann", other_space},
    {"Ann\u2003", other_space}, {"\u2003", invisible}, {"\u2800\u2800", invisible},
    {"\u2764\ufe0f", invisible}, {"\u200bAnn\u00a0Lee", invisible},
    // Numbers.
    {"007", spreadsheet_value}, {"0", spreadsheet_value}, {"1,000", spreadsheet_value},
    {"12,345.67", spreadsheet_value}, {"1,5", spreadsheet_value},
    {"1.000,5", spreadsheet_value}, {".5", spreadsheet_value}, {"5.", spreadsheet_value},
    {"12.30", spreadsheet_value}, {"1e5", spreadsheet_value}, {"1E-3", spreadsheet_value},
    {"1.5e+10", spreadsheet_value}, {"(3)", spreadsheet_value},
    {"(1,000)", spreadsheet_value}, {"5-", spreadsheet_value}, {"5 -", spreadsheet_value},
    {"5+", spreadsheet_value}, {"1/2", spreadsheet_value}, {"1 1/2", spreadsheet_value},
    // Percentages and amounts.
    {"50%", spreadsheet_value}, {"50 %", spreadsheet_value}, {"%50", spreadsheet_value},
    {"5.5%", spreadsheet_value}, {"$5", spreadsheet_value}, {"$ 5", spreadsheet_value},
    {"$-5", spreadsheet_value}, {"($3)", spreadsheet_value}, {"5$", spreadsheet_value},
    {"$1,000.50", spreadsheet_value}, {"\u00a55", spreadsheet_value},
    {"\uffe55", spreadsheet_value}, {"5 \uffe5", spreadsheet_value},
    {"(\uffe55)", spreadsheet_value}, {"\u20ac5", spreadsheet_value},
    {"2,50 \u20ac", spreadsheet_value}, {"\u00a35", spreadsheet_value},
    // Dates.
    {"2027-01-05", spreadsheet_value}, {"2027-1-5", spreadsheet_value},
    {"2027/1/5", spreadsheet_value}, {"1/2/2027", spreadsheet_value},
    {"1-2", spreadsheet_value}, {"1.2.3", spreadsheet_value}, {"5.1.", spreadsheet_value},
    {"5.1.2027", spreadsheet_value}, {"Jan 5", spreadsheet_value},
    {"JAN 05", spreadsheet_value}, {"june 5", spreadsheet_value},
    {"Sept 5", spreadsheet_value}, {"Jan-5", spreadsheet_value},
    {"Jan/5", spreadsheet_value}, {"Jan.5", spreadsheet_value},
    {"Jan. 5", spreadsheet_value}, {"5 Jan", spreadsheet_value},
    {"5-Jan", spreadsheet_value}, {"5-Jan-2027", spreadsheet_value},
    {"January 2027", spreadsheet_value}, {"Jan 5 2027", spreadsheet_value},
    {"January 5, 2027", spreadsheet_value}, {"5 January 2027", spreadsheet_value},
    {"May 2", spreadsheet_value}, {"Jun 2", spreadsheet_value},
    {"Mon Jan 5", spreadsheet_value}, {"Sun Jun 2", spreadsheet_value},
    {"Monday, January 5", spreadsheet_value}, {"Mon 1/2", spreadsheet_value},
    {"2027\u5e741\u67085\u65e5", spreadsheet_value}, {"2027\u5e741\u6708", spreadsheet_value},
    {"1\u67085\u65e5", spreadsheet_value},
    // Times, and a date's.
    {"12:30", spreadsheet_value}, {"12:30:15", spreadsheet_value},
    {"12:30:15.5", spreadsheet_value}, {"11:", spreadsheet_value},
    {"25:00", spreadsheet_value}, {"9:30 am", spreadsheet_value},
    {"12:30 PM", spreadsheet_value}, {"9:30am", spreadsheet_value},
    {"9:30 a", spreadsheet_value}, {"9:30 a.m.", spreadsheet_value},
    {"9 am", spreadsheet_value}, {"9am", spreadsheet_value}, {"10 PM", spreadsheet_value},
    {"9:30\u4e0a\u5348", spreadsheet_value}, {"\u4e0b\u53483:00", spreadsheet_value},
    {"2027-01-05 12:30", spreadsheet_value}, {"1/2 12:30", spreadsheet_value},
    {"Jan 5, 2027 9:30", spreadsheet_value},
    // Truth values.
    {"TRUE", spreadsheet_value}, {"true", spreadsheet_value}, {"fAlSe", spreadsheet_value},
    // Full-width forms, and the digits of other scripts.
    {"\uff10\uff10\uff17", spreadsheet_value}, {"\uff11\uff0f\uff12", spreadsheet_value},
    {"\uff15\uff10\uff05", spreadsheet_value}, {"\uff11\uff12\uff1a\uff13\uff10", spreadsheet_value},
    {"\uff34\uff32\uff35\uff25", spreadsheet_value}, {"\u0660\u0660\u0667", spreadsheet_value},
    {"\u0e51\u0e52", spreadsheet_value}, {"\u1811\u1812", spreadsheet_value},
    {"\U0001d7cf\U0001d7d0", none},
    // The formula comes first.
    {"-5", formula}, {"+1e5", formula},
};

TEST(GivenName, ASpreadsheetsValuesAreRefusedAndNamesWithDigitsKept)
{
    // A failure does not stop the loop, so one run lists every name that is judged otherwise than
    // expected.
    for (const name_case& c : NAMES)
        EXPECT_STREQ(name_of(verdict_of(c.name)), name_of(c.expected)) << c.name;
}

// The record's reader takes every name given_name_fault refuses, so that
// a record holding 007 or Ann Lee from an earlier version still reads.
TEST(GivenName, ARecordsNamesStillReadWhateverTheFault)
{
    // given_name_fault is deliberately not asked here. The names cover each kind of fault it can
    // report, and every one must still give a learner_name; tightening learner_name_of to refuse
    // one of them would make old rows unreadable.
    for (const std::string name : {"007", "Ann\u00a0Lee", "TRUE", "Jan 5", "Ann\ufe0f",
                                   "\u2800", "=1+1"})
        EXPECT_TRUE(learner_name_of(name, text_encoding::utf8)) << name;
}

}  // namespace
