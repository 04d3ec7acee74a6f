/*
 * Checks how a CSV record of drill answers is read back: which headers are accepted, which rows
 * count as good or damaged, and which values a good row yields. The tests build a record in
 * memory, pass it to read_record, and compare the header's verdict, the list of line numbers with
 * results, and the text describing a row's values. GOOD is the common starting point, and row_with
 * swaps one of its fields, so a different result comes from that field. Good rows placed around a
 * damaged one show that damage does not spread and that line numbers stay right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "record/csv.h"
#include "memory_io.h"
#include "platform/utf8.h"
#include "record/reader.h"
#include "record/utf16.h"
#include "record_text.h"

namespace {

using enum row_result;

// In the order of the header's columns, so the tests can name a field by its index, from 0 for
// started to 10 for seconds. No field here holds a comma or a quote. Tests rely on that when they
// split the row at its commas or swap the commas for another separator.
constexpr std::array<std::string_view, RECORD_FIELD_COUNT> GOOD_FIELDS = {
    "2026-12-23T09:30:05+08:00", "Ming", "drill_fixed", "10", "+-x/", "3",
    "7 \u00d7 8", "56", "55 56", "7", "2.5"};

// The good row with one field as given (quotes and all).
std::string row_with(std::size_t field, std::string_view value)
{
    std::string row;
    for (std::size_t k = 0; k < GOOD_FIELDS.size(); ++k) {
        if (k > 0)
            row += ',';
        // The value goes in as it stands, with no quoting added. A comma in it therefore makes an
        // extra field: Li,Lily as the learner gives a row of twelve fields instead of eleven.
        row += k == field ? value : GOOD_FIELDS[k];
    }
    return row;
}

// An index one past the last field matches no k in the loop, so nothing is replaced and the empty
// value is never used.
const std::string GOOD = row_with(RECORD_FIELD_COUNT, {});
// What a good row reads as. 20810 is the number of days from 1970-01-01 to 2026-12-23; 1111 has
// one digit each for +, -, x and /, set when ops names that kind. In 7 2 8 the 2 stands for
// multiplication, counting the kinds from 0 in the same order. The two attempts 55 and 56 appear
// only as their number, and 2.5 seconds as 25 tenths.
const std::string GOOD_READ =
    "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25";

// The UTF-8 mark, the quotes and the CR are each optional, so they are tried in several
// combinations. Each header is followed by one good row, which shows that the reader also found
// where the header ends.
TEST(ReaderHeader, WithOrWithoutItsMarkQuotedOrNotEitherLineEnd)
{
    const std::string header(RECORD_HEADER);
    const std::string quoted =
        "\"started\",\"learner\",\"program\",\"range\",\"ops\",\"question_no\","
        "\"question\",\"answer\",\"attempts\",\"points\",\"seconds\"";
    const std::string mark(UTF8_MARK);
    for (const std::string& head :
         {mark + header + "\r\n", header + "\r\n", mark + header + "\n", header + "\n",
          quoted + "\n", mark + quoted + "\r\n",
          // Some fields quoted, as an editor might leave them.
          std::string("started,\"learner\",program,range,ops,question_no,question,"
                      "answer,attempts,points,\"seconds\"\n")}) {
        SCOPED_TRACE(head);
        // The first row is line 2 whatever the header's form.
        const record_read read = read_record(head + GOOD + "\n");
        EXPECT_EQ(read.header, header_check::record);
        EXPECT_EQ(results_of(read), "2:row ");
        // A header alone, even without its line end, is a record with no rows.
        const std::string alone = head.substr(0, head.find_last_not_of("\r\n") + 1);
        // The cut above removes only CR and LF at the end, so the mark and the quotes stay. A
        // drill that was started but never answered leaves such a record, and it must not be taken
        // for a foreign file.
        EXPECT_EQ(read_record(alone).header, header_check::record);
        EXPECT_TRUE(read_record(alone).rows.empty());
    }
}

// Only a text of no bytes at all is empty. One that begins with a mark or a blank line already has
// content, so it is not_record even though a good row follows.
TEST(ReaderHeader, WhatIsNoRecord)
{
    const std::string header(RECORD_HEADER);
    EXPECT_EQ(read_record("").header, header_check::empty);
    // Among these are a column named twice, a last name one letter short, and a space before the
    // first name, which is not trimmed away. The text started,learner is 15 bytes long, so
    // substr(15) goes on at the comma before program; quoted together, the two names become one
    // unknown column.
    for (const std::string& head :
         {std::string(UTF8_MARK), std::string(UTF8_MARK) + "\r\n", std::string("\r\n"),
          GOOD + "\r\n", header + ",started\r\n",
          header.substr(0, header.size() - 1) + "\r\n",
          "\"started,learner\"" + header.substr(15) + "\r\n",
          // A mark twice, and the mark of UTF-16.
          std::string(UTF8_MARK) + std::string(UTF8_MARK) + header + "\r\n",
          "\xff\xfe" + header + "\r\n", " " + header + "\r\n"}) {
        SCOPED_TRACE(head);
        EXPECT_EQ(read_record(head + GOOD + "\r\n").header, header_check::not_record);
    }
}

// As spreadsheets save the record again: the same rows, whatever the
// separator, decimal mark, column order, letter case or the teacher's own
// columns.
TEST(ReaderForms, EachSpreadsheetsFormReadsAsTheSameRows)
{
    const std::string own = std::string(RECORD_HEADER) + "\r\n" + GOOD + "\r\n";
    const record_read expected = read_record(own);
    ASSERT_EQ(expected.rows.size(), 1U);
    ASSERT_EQ(expected.rows[0].result, row_result::row);
    // Swapping bytes one by one is enough, because the commas in this text are all separators and
    // a comma byte is never part of a longer UTF-8 character.
    std::string with_semicolons;
    std::string with_tabs;
    for (const char c : own) {
        with_semicolons += c == ',' ? ';' : c;
        with_tabs += c == ',' ? '\t' : c;
    }
    // The last point in the text is the one in 2.5, so the field becomes 2,5. That is readable
    // here because the separator is a semicolon; in a record separated by commas the quoted field
    // "2,5" is damage.
    const std::size_t point = with_semicolons.rfind('.');
    std::string decimal_comma = with_semicolons;
    decimal_comma[point] = ',';
    // Columns are found by their names, in any letter case, and the unknown column notes is passed
    // over. The row built below must follow exactly this order: seconds, the note, points, and so
    // on back to started.
    std::string reordered = "SECONDS,notes,Points,attempts,answer,question,question_no,ops,"
                            "range,program,learner,Started\r\n";
    std::vector<std::string> fields;
    {
        std::string field;
        // The added comma closes the last field. Without it seconds would stay in the buffer and
        // only ten fields would be stored.
        for (const char c : GOOD + ",") {
            if (c == ',') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
    }
    ASSERT_EQ(fields.size(), RECORD_FIELD_COUNT) << GOOD;
    reordered += fields[10] + ",a note," + fields[9] + "," + fields[8] + "," + fields[7] + "," +
                 fields[6] + "," + fields[5] + "," + fields[4] + "," + fields[3] + "," +
                 fields[2] + "," + fields[1] + "," + fields[0] + "\r\n";
    for (const std::string& form : {with_semicolons, with_tabs, decimal_comma, reordered}) {
        SCOPED_TRACE(form);
        const record_read read = read_record(form);
        EXPECT_EQ(read.header, header_check::record);
        ASSERT_EQ(read.rows.size(), 1U);
        EXPECT_EQ(read.rows[0].result, row_result::row);
        // Comparing with the comma form's text proves that every value landed in its own column,
        // which the result alone would not show.
        EXPECT_EQ(read.rows[0].text, expected.rows[0].text);
    }
}

// Excel's "Unicode text": UTF-16LE after its mark, tabs between. Read
// through blocks, a character cut between two of them (a surrogate pair
// too) is whole.
TEST(ReaderForms, UnicodeTextReadsAsTheSameRows)
{
    std::string utf8 = std::string(RECORD_HEADER) + "\r\n";
    // U+1F600 lies above U+FFFF, so it takes a surrogate pair, four bytes in UTF-16. Every second
    // row has one, which puts pairs at many different offsets.
    const std::string astral = row_with(1, "Ming\U0001f600");
    for (int k = 0; k < 400; ++k)
        utf8 += (k % 2 == 0 ? GOOD : astral) + "\r\n";
    std::string tabs;
    for (const char c : utf8)
        tabs += c == ',' ? '\t' : c;
    std::string utf16 = std::string(UTF16_MARK);
    // Four bytes hold the longest character, a surrogate pair. The array is reused for each
    // character, and only the n bytes just written are appended.
    std::array<unsigned char, 4> units{};
    // One character per turn: its length in UTF-8 moves the position on, while n is its size in
    // UTF-16. A comma or a letter goes from one byte to two, the multiplication sign stays at two.
    for (std::size_t at = 0; at < tabs.size();) {
        const utf8_char c = decode_utf8(tabs.data() + at, tabs.size() - at);
        const std::size_t n = utf8_to_utf16({tabs.data() + at, c.length}, units.data());
        utf16.append(reinterpret_cast<const char*>(units.data()), n);
        at += c.length;
    }
    // Guards the test itself: a short text would never be cut between blocks. A row has at least
    // 75 units with its line end, or 150 bytes, so 400 rows give over 60000 bytes against the
    // 32768 asked for.
    ASSERT_GT(utf16.size(), 2U * 16384U);
    const record_read as_utf8 = read_record(utf8);
    const record_read as_utf16 = read_record(utf16);
    EXPECT_EQ(as_utf16.header, header_check::record);
    ASSERT_EQ(as_utf16.rows.size(), as_utf8.rows.size());
    for (std::size_t k = 0; k < as_utf8.rows.size(); ++k) {
        EXPECT_EQ(as_utf16.rows[k].result, row_result::row) << k;
        EXPECT_EQ(as_utf16.rows[k].text, as_utf8.rows[k].text) << k;
    }
}

// The last argument tells whether the input ends here. While more may come, an unfinished
// character is left unused for the next call; at the end it has to be written as something.
TEST(ReaderForms, UnitsCutShortOrAloneAreOneReplacementEach)
{
    std::array<char, 64> out{};
    // A pair cut after its high surrogate waits for the rest...
    const unsigned char face[] = {0x3d, 0xd8, 0x00, 0xde};
    utf16_converted done = utf16_to_utf8(face, 2, out.data(), false);
    // D83D, stored low byte first, is only the first half of the pair. Nothing may be consumed, so
    // that the caller can offer the same two bytes again with the rest behind them.
    EXPECT_EQ(done.used, 0U);
    done = utf16_to_utf8(face, 4, out.data(), false);
    EXPECT_EQ(std::string(out.data(), done.written), "\U0001f600");
    // ...unless nothing more comes; a lone low surrogate, or an odd byte
    // at the end, is U+FFFD.
    done = utf16_to_utf8(face, 3, out.data(), true);
    // Three bytes are a high surrogate and half a unit. They give two replacements, not one,
    // because the odd byte is no part of the surrogate before it.
    EXPECT_EQ(std::string(out.data(), done.written), "\ufffd\ufffd");
    const unsigned char low[] = {0x00, 0xde, 0x41, 0x00};
    done = utf16_to_utf8(low, 4, out.data(), true);
    // The unit after the lone low surrogate is still read as itself, so one bad unit does not cost
    // the text its next character.
    EXPECT_EQ(std::string(out.data(), done.written), "\ufffdA");
}

// One way to spoil a row. The row comes without a line end, so that each test can add the one it
// is trying.
struct damage_case {
    const char* what;
    std::string row;
};

// Rows that must each be refused, nearly all of them GOOD with a single field changed. It is a
// function, not a constant, so the strings are built when a test runs, after GOOD has been
// initialised.
std::vector<damage_case> damaged_rows()
{
    // Field indexes as row_with takes them. The program's index, 2, has no name here because its
    // content is not checked: the good cases accept it empty or with commas and quotes.
    constexpr std::size_t STARTED = 0;
    constexpr std::size_t LEARNER = 1;
    constexpr std::size_t RANGE = 3;
    constexpr std::size_t OPS = 4;
    constexpr std::size_t NO = 5;
    constexpr std::size_t QUESTION = 6;
    constexpr std::size_t ANSWER = 7;
    constexpr std::size_t ATTEMPTS = 8;
    constexpr std::size_t POINTS = 9;
    constexpr std::size_t SECONDS = 10;
    // Many entries sit one step beyond a limit whose last allowed value is among the good cases:
    // range 1001 against 1000, question 11 against 10, 41 characters in a name against 40, second
    // 61 against 60, and 2147483648 against 2147483647. When a limit changes, both tables have to
    // change. An empty line counts as a damaged row and is not skipped.
    return {
        {"nothing", ""},
        {"one field", "2026-12-23T09:30:05+08:00"},
        {"too few fields", GOOD.substr(0, GOOD.rfind(','))},
        {"too many fields", GOOD + ",1"},
        {"too many fields, the last empty", GOOD + ","},
        {"a comma unquoted in a name", row_with(LEARNER, "Li,Lily")},
        {"a quote left open", row_with(LEARNER, "\"Ming")},
        {"text after a closing quote", row_with(LEARNER, "\"Mi\"ng")},

        {"started: a space for the T", row_with(STARTED, "2026-12-23 09:30:05+08:00")},
        {"started: in UTC as Z", row_with(STARTED, "2026-12-23T09:30:05Z")},
        {"started: no offset", row_with(STARTED, "2026-12-23T09:30:05")},
        {"started: the offset without its colon", row_with(STARTED, "2026-12-23T09:30:05+0800")},
        {"started: a day of one digit", row_with(STARTED, "2026-12-3T09:30:05+08:00")},
        {"started: a space after it", row_with(STARTED, "2026-12-23T09:30:05+08:00 ")},
        {"started: a letter for a digit", row_with(STARTED, "2O26-12-23T09:30:05+08:00")},
        {"started: February 29th of a common year", row_with(STARTED, "2026-02-29T09:30:05+08:00")},
        {"started: February 29th of 1900", row_with(STARTED, "1900-02-29T09:30:05+08:00")},
        {"started: April 31st", row_with(STARTED, "2026-04-31T09:30:05+08:00")},
        {"started: month 13", row_with(STARTED, "2026-13-01T09:30:05+08:00")},
        {"started: month 0", row_with(STARTED, "2026-00-10T09:30:05+08:00")},
        {"started: day 0", row_with(STARTED, "2026-12-00T09:30:05+08:00")},
        {"started: day 32", row_with(STARTED, "2026-12-32T09:30:05+08:00")},
        {"started: hour 24", row_with(STARTED, "2026-12-23T24:00:00+08:00")},
        {"started: minute 60", row_with(STARTED, "2026-12-23T09:60:05+08:00")},
        {"started: second 61", row_with(STARTED, "2026-12-23T09:30:61+08:00")},
        {"started: an offset of 24 hours", row_with(STARTED, "2026-12-23T09:30:05+24:00")},
        {"started: an offset's minute 60", row_with(STARTED, "2026-12-23T09:30:05+08:60")},
        {"started: empty", row_with(STARTED, "")},

        {"learner: empty", row_with(LEARNER, "")},
        {"learner: empty, quoted", row_with(LEARNER, "\"\"")},
        {"learner: a space before", row_with(LEARNER, " Ming")},
        {"learner: a space after", row_with(LEARNER, "Ming ")},
        {"learner: an ideographic space after", row_with(LEARNER, "\xe5\xb0\x8f\xe6\x98\x8e\xe3\x80\x80")},
        {"learner: a tab", row_with(LEARNER, "Mi\tng")},
        {"learner: a C1 control", row_with(LEARNER, "Mi\xc2\x85ng")},
        {"learner: 41 characters", row_with(LEARNER, std::string(41, 'm'))},
        {"learner: not UTF-8", row_with(LEARNER, "\xd0\xa1\xc3\xf7")},
        {"learner: an overlong form", row_with(LEARNER, "Mi\xc0\xafng")},
        {"learner: a surrogate", row_with(LEARNER, "Mi\xed\xa0\x80ng")},

        {"range 0", row_with(RANGE, "0")},
        {"range 1001", row_with(RANGE, "1001")},
        {"range empty", row_with(RANGE, "")},
        {"range negative", row_with(RANGE, "-5")},
        {"range with a decimal point", row_with(RANGE, "10.0")},
        {"range with a sign", row_with(RANGE, "+10")},
        {"range with a space", row_with(RANGE, " 10")},

        {"ops empty", row_with(OPS, "")},
        {"ops with a letter", row_with(OPS, "+-y")},
        {"ops with a space", row_with(OPS, "+ -")},
        {"ops as a capital X", row_with(OPS, "X")},
        {"ops as the division sign", row_with(OPS, "\xc3\xb7")},
        {"ops with a comma, quoted", row_with(OPS, "\"+,-\"")},

        {"question_no 0", row_with(NO, "0")},
        {"question_no 11", row_with(NO, "11")},
        {"question_no empty", row_with(NO, "")},
        {"question_no negative", row_with(NO, "-1")},

        {"question empty", row_with(QUESTION, "")},
        {"question with an ASCII x", row_with(QUESTION, "7 x 8")},
        {"question with an asterisk", row_with(QUESTION, "7 * 8")},
        {"question without spaces", row_with(QUESTION, "7\u00d78")},
        {"question with two spaces", row_with(QUESTION, "7 \u00d7  8")},
        {"question with two spaces before", row_with(QUESTION, "7  \u00d7 8")},
        {"question with its equals sign", row_with(QUESTION, "7 \u00d7 8 =")},
        {"question with a negative number", row_with(QUESTION, "-7 + 8")},
        {"question with a negative second number", row_with(QUESTION, "7 + -8")},
        {"question without a second number", row_with(QUESTION, "7 + ")},
        {"question without a first number", row_with(QUESTION, " + 8")},
        {"question of two signs", row_with(QUESTION, "8 \u00f7 4 \u00f7 2")},
        {"question of a number too big", row_with(QUESTION, "2147483648 + 1")},
        {"question with a decimal", row_with(QUESTION, "1.5 + 1")},

        {"answer empty", row_with(ANSWER, "")},
        {"answer a word", row_with(ANSWER, "abc")},
        {"answer a decimal", row_with(ANSWER, "56.0")},
        {"answer with a plus", row_with(ANSWER, "+56")},
        {"answer a minus alone", row_with(ANSWER, "-")},
        {"answer negative twice", row_with(ANSWER, "--56")},
        {"answer two numbers", row_with(ANSWER, "5 6")},

        {"attempts: four", row_with(ATTEMPTS, "1 2 3 56")},
        {"attempts: four question marks", row_with(ATTEMPTS, "? ? ? ?")},
        {"attempts: two spaces", row_with(ATTEMPTS, "55  56")},
        {"attempts: a space before", row_with(ATTEMPTS, " 56")},
        {"attempts: a space after", row_with(ATTEMPTS, "56 ")},
        {"attempts: a space alone", row_with(ATTEMPTS, " ")},
        {"attempts: a word", row_with(ATTEMPTS, "fifty")},
        {"attempts: a word among numbers", row_with(ATTEMPTS, "55 abc 56")},
        {"attempts: two question marks run together", row_with(ATTEMPTS, "??")},
        {"attempts: a comma, quoted", row_with(ATTEMPTS, "\"55,56\"")},
        {"attempts: a tab", row_with(ATTEMPTS, "55\t56")},
        {"attempts: a decimal", row_with(ATTEMPTS, "5.6")},

        {"points 6", row_with(POINTS, "6")},
        {"points 1", row_with(POINTS, "1")},
        {"points 100", row_with(POINTS, "100")},
        {"points empty", row_with(POINTS, "")},
        {"points negative", row_with(POINTS, "-7")},
        {"points as a decimal", row_with(POINTS, "7.0")},
        {"points with a leading zero", row_with(POINTS, "010")},

        {"seconds abc", row_with(SECONDS, "abc")},
        {"seconds 1.", row_with(SECONDS, "1.")},
        {"seconds negative", row_with(SECONDS, "-2.5")},
        {"seconds with a comma for the point", row_with(SECONDS, "\"2,5\"")},
        {"seconds with two points", row_with(SECONDS, "2.5.1")},
        {"seconds with an exponent", row_with(SECONDS, "2.5e1")},
        {"seconds with a space", row_with(SECONDS, " 2.5")},
        {"seconds with a unit", row_with(SECONDS, "2.5s")},
    };
}

// The good row after the damaged one matters most: it shows that an open quote or a surplus field
// ends with its line, and that the line count goes on correctly.
TEST(ReaderDamage, EachKindOfDamageIsItsOwnRowsAlone)
{
    for (const damage_case& c : damaged_rows()) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.row);
        for (const std::string_view end : {"\r\n", "\n"}) {
            const std::string e(end);
            const record_read read =
                read_record(RECORD_HEAD + GOOD + e + c.row + e + GOOD + e);
            EXPECT_EQ(results_of(read), "2:row 3:damaged 4:row ");
            // EXPECT above does not stop the test, so the index must be checked here. An ASSERT
            // would leave the function and skip the remaining cases.
            if (read.rows.size() == 3) {
                EXPECT_EQ(read.rows[2].text, GOOD_READ);
            }
        }
    }
}

// Reading all the damage in one go shows that nothing is carried over from one bad row to later
// ones, which records of three lines could miss.
TEST(ReaderDamage, EveryDamagedRowOfALongRecordAtItsLine)
{
    // The damaged rows one after another, each followed by a good row:
    // the k-th damaged (from 0) is line 2k + 2, the good one after it 2k + 3.
    std::string record = RECORD_HEAD;
    std::string expected;
    long long line = 2;
    for (const damage_case& c : damaged_rows()) {
        record += c.row + "\r\n" + GOOD + "\r\n";
        // Built in the form results_of gives, with a space after every entry, the last one
        // included.
        expected += std::to_string(line) + ":damaged " + std::to_string(line + 1) + ":row ";
        line += 2;
    }
    EXPECT_EQ(results_of(read_record(record)), expected);
}

// One field of the good row replaced by a value that must be accepted. The index
// RECORD_FIELD_COUNT leaves the row unchanged.
struct good_case {
    const char* what;
    std::size_t field;
    std::string_view value;
    // Only views are kept, so the texts must outlive the table; literals and GOOD_READ do.
    std::string_view read;  // what describe() gives
};

TEST(ReaderRows, EveryFieldAsRead)
{
    // Fields are checked one by one, not against each other: 1000000 ÷ 1000 is accepted with range
    // 10 and answer 56, and a multiplication with ops that hold only +. Days are counted from the
    // date as written, without its offset: 2024-02-29T23:59:60-05:30 is day 19782, although in UTC
    // it is already March 1st. A missing time reads as -1, which keeps it apart from 0 seconds.
    const std::vector<good_case> cases = {
        {"as the drill writes it", RECORD_FIELD_COUNT, "", GOOD_READ},
        {"a question no setting of its row allows", 6, "1000000 \u00f7 1000",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 1000000 3 1000 = 56 in 2 "
         "for 7 in 25"},
        {"numbers as large as any", 6, "2147483647 + 2147483647",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 2147483647 0 2147483647 = "
         "56 in 2 for 7 in 25"},
        {"a kind its row's ops leave out", 4, "+",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 + 1000 #3 7 2 8 = 56 in 2 for 7 in 25"},
        {"ops named twice", 4, "x*x+",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 x*x+ 1010 #3 7 2 8 = 56 in 2 for 7 in 25"},
        {"a leap day", 0, "2024-02-29T23:59:60-05:30",
         "19782 2024-02-29T23:59:60-05:30 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25"},
        {"the first day of year 0", 0, "0000-01-01T00:00:00+00:00",
         "-719528 0000-01-01T00:00:00+00:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in "
         "25"},
        {"a name with a comma and a quote", 1, "\"Li, \"\"Lily\"\"\"",
         "20810 2026-12-23T09:30:05+08:00 [Li, \"Lily\"] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 "
         "in 25"},
        {"a name of 40 Chinese characters", 1,
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e",
         "20810 2026-12-23T09:30:05+08:00 ["
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e\u660e"
         "] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25"},
        {"no attempts", 8, "",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 0 for 7 in 25"},
        {"three attempts, unread and negative among them", 8, "? -3 56",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 3 for 7 in 25"},
        {"a negative answer", 7, "-56",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = -56 in 2 for 7 in 25"},
        {"no time", 10, "",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in -1"},
        {"the smallest range", 3, "1",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 1 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25"},
        {"the largest range", 3, "1000",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 1000 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in "
         "25"},
        {"the last question", 5, "10",
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #10 7 2 8 = 56 in 2 for 7 in 25"},
        {"any program", 2, "\"a, \"\"program\"\"\"", GOOD_READ},
        {"no program", 2, "", GOOD_READ},
    };
    for (const good_case& c : cases) {
        SCOPED_TRACE(c.what);
        const record_read read = read_record(RECORD_HEAD + row_with(c.field, c.value) + "\r\n");
        // Must be an ASSERT, as the next line uses rows[0], which would not exist had no row been
        // read.
        ASSERT_EQ(results_of(read), "2:row ");
        EXPECT_EQ(read.rows[0].text, c.read);
    }
}

// Halves go up: 3.45 gives 35 and 0.05 gives 1, while 3.44 gives 34. Rounding can carry into the
// whole seconds, as 9.96 gives 100 tenths. Digits after the second decimal are allowed and do not
// spoil the result: 2.4999999999999996 is 25.
TEST(ReaderRows, SecondsToTheNearestTenth)
{
    struct seconds_case {
        std::string_view seconds;
        int tenths;
    };
    for (const seconds_case& c :
         std::vector<seconds_case>{{"2.5", 25},
                                   {"2", 20},
                                   {"0", 0},
                                   {"0.0", 0},
                                   {"6.0", 60},
                                   {"6.1", 61},
                                   {"3.45", 35},
                                   {"3.44", 34},
                                   {"3.40", 34},
                                   {"6.04", 60},
                                   {"6.05", 61},
                                   {"9.96", 100},
                                   {"0.04", 0},
                                   {"0.05", 1},
                                   {"120.0", 1200},
                                   {"86400.0", 864000},
                                   {"1.123456789", 11},
                                   // As a program that saves the time as a
                                   // double may write it.
                                   {"3.4000000000000004", 34},
                                   {"2.4999999999999996", 25}}) {
        SCOPED_TRACE(c.seconds);
        const std::string row = row_with(10, c.seconds);
        const record_read read = read_record(RECORD_HEAD + row + "\r\n");
        ASSERT_EQ(results_of(read), "2:row ");
        // The " in " before the number is needed: without it an expected 0 would also match a text
        // ending in 20.
        EXPECT_TRUE(read.rows[0].text.ends_with(" in " + std::to_string(c.tenths)))
            << read.rows[0].text;
    }
}

TEST(ReaderRows, ASpreadsheetsCopyReadsTheSame)
{
    // Saved again: no mark, LF, every field quoted, the header's too, 2 for
    // 2.0 and two decimals where the column was shown with two.
    const std::string original =
        RECORD_HEAD +
        "2026-12-20T18:05:11+08:00,Ming,drill_fixed,5,x,1,2 \u00d7 3,6,6,10,2.0\r\n"
        "2026-12-20T18:05:11+08:00,\"Li, \"\"Lily\"\"\",drill_fixed,12,+-x/,2,12 \u00f7 4,3,"
        "2 ? 3,5,10.0\r\n"
        "2026-12-21T07:00:00-03:00,\u5c0f\u660e,drill_seeded,1000,+,3,1 - 2,-1,,0,\r\n"
        "2026-12-21T07:00:00-03:00,\u5c0f\u660e,drill_seeded,1000,+,4,1 - 1,0,0,10,3.4\r\n";
    // The same four rows in the same order, one per line, so the line numbers must agree as well.
    // The doubled quotes in the name stay, while empty fields become a pair of quotes and must
    // still read as no attempts and no time.
    const std::string copy =
        "\"started\",\"learner\",\"program\",\"range\",\"ops\",\"question_no\","
        "\"question\",\"answer\",\"attempts\",\"points\",\"seconds\"\n"
        "\"2026-12-20T18:05:11+08:00\",\"Ming\",\"drill_fixed\",\"5\",\"x\",\"1\","
        "\"2 \u00d7 3\",\"6\",\"6\",\"10\",\"2\"\n"
        "\"2026-12-20T18:05:11+08:00\",\"Li, \"\"Lily\"\"\",\"drill_fixed\",\"12\","
        "\"+-x/\",\"2\",\"12 \u00f7 4\",\"3\",\"2 ? 3\",\"5\",\"10\"\n"
        "\"2026-12-21T07:00:00-03:00\",\"\u5c0f\u660e\",\"drill_seeded\",\"1000\",\"+\","
        "\"3\",\"1 - 2\",\"-1\",\"\",\"0\",\"\"\n"
        "\"2026-12-21T07:00:00-03:00\",\"\u5c0f\u660e\",\"drill_seeded\",\"1000\",\"+\","
        "\"4\",\"1 - 1\",\"0\",\"0\",\"10\",\"3.40\"\n";
    const record_read from_original = read_record(original);
    const record_read from_copy = read_record(copy);
    ASSERT_EQ(from_original.header, header_check::record);
    ASSERT_EQ(from_copy.header, header_check::record);
    ASSERT_EQ(results_of(from_original), "2:row 3:row 4:row 5:row ");
    ASSERT_EQ(results_of(from_copy), results_of(from_original));
    for (std::size_t k = 0; k < from_original.rows.size(); ++k)
        EXPECT_EQ(from_copy.rows[k].text, from_original.rows[k].text);
    // Equal texts alone would also pass if both forms were misread alike, so the hardest row is
    // compared with a fixed text too. Its name holds a comma and quotes, and the ? among its
    // attempts counts as one of three.
    EXPECT_EQ(from_original.rows[1].text,
              "20807 2026-12-20T18:05:11+08:00 [Li, \"Lily\"] 12 +-x/ 1111 #2 12 3 4 = 3 in "
              "3 for 5 in 100");
}

// The cuts are chosen so that the remainder is visibly broken: one byte less leaves 2. as the
// seconds, four bytes less leave ten fields. A cut between those two would leave 2 or an empty
// field, and both are valid seconds.
TEST(ReaderDamage, ATornLastRow)
{
    // Cut inside a field: in started, in the seconds' fraction, inside a
    // quote, before the comma of the seconds.
    for (const std::string& torn :
         {GOOD.substr(0, 10), GOOD.substr(0, GOOD.size() - 1), row_with(1, "\"Ming"),
          GOOD.substr(0, GOOD.size() - 4)}) {
        SCOPED_TRACE(torn);
        EXPECT_EQ(results_of(read_record(RECORD_HEAD + GOOD + "\r\n" + torn)),
                  "2:row 3:damaged ");
    }
}

// A missing LF is not damage in itself; the fields decide. A CR left alone at the end belongs to
// the line end, not to the seconds, or 2.5 would no longer be a number.
TEST(Reader, ALastRowWithoutItsLineEndIsTheRowItIs)
{
    // As a text editor saves it, or cut between CR and LF; in the
    // spreadsheets' forms too.
    for (const std::string_view end : {"", "\r"}) {
        SCOPED_TRACE(end.size());
        const record_read read =
            read_record(RECORD_HEAD + GOOD + "\r\n" + GOOD + std::string(end));
        EXPECT_EQ(results_of(read), "2:row 3:row ");
        ASSERT_EQ(read.rows.size(), 2U);
        EXPECT_EQ(read.rows[1].text, GOOD_READ);
    }
    // Header and row must change together, since one separator holds for the whole record.
    std::string tabbed = GOOD;
    std::replace(tabbed.begin(), tabbed.end(), ',', '\t');
    std::string header(RECORD_HEADER);
    std::replace(header.begin(), header.end(), ',', '\t');
    EXPECT_EQ(results_of(read_record(header + "\n" + tabbed)), "2:row ");
}

// Quotes may span lines in CSV generally, but a row of this record is always one line. If the open
// quote ran on, it would swallow both good rows, as they contain no quote to close it.
TEST(ReaderDamage, ATornQuoteDamagesItsOwnRowOnly)
{
    // As when a save was cut off inside a quoted name, and the next drill
    // went on after it.
    const std::string torn = "2026-12-23T09:30:05+08:00,\"Li, ";
    EXPECT_EQ(results_of(read_record(RECORD_HEAD + torn + "\r\n" + GOOD + "\r\n" + GOOD +
                                     "\r\n")),
              "2:damaged 3:row 4:row ");
}

TEST(ReaderDamage, ALineLongerThanAnyRow)
{
    // One and two bytes over the limit, then more than three times the limit, so that the rest of
    // a line has to be skipped over a long stretch without being taken for new rows.
    for (const std::size_t size :
         {RECORD_LINE_MAX + 1, RECORD_LINE_MAX + 2, 3 * RECORD_LINE_MAX + 5}) {
        for (const std::string_view end : {"\r\n", "\n"}) {
            SCOPED_TRACE(testing::Message() << size << " bytes and " << end.size());
            const std::string e(end);
            // The long line a good row with a long program's name, so that
            // only its length is wrong.
            const std::string lengthy = row_with(2, std::string(size - GOOD.size() + 11, 'p'));
            ASSERT_EQ(lengthy.size(), size);
            // The second long line shows that the skipping works again after a good row and at the
            // end of the record.
            EXPECT_EQ(results_of(read_record(RECORD_HEAD + GOOD + e + lengthy + e + GOOD +
                                             e + lengthy + e)),
                      "2:row 3:damaged 4:row 5:damaged ");
        }
    }
}

// Together with the test above this fixes the limit: RECORD_LINE_MAX counts the bytes before the
// line end, so neither CR nor LF uses up any of it.
TEST(ReaderDamage, ALineJustAsLongAsTheLimitIsARowWithEitherLineEnd)
{
    const std::string longest = row_with(2, std::string(RECORD_LINE_MAX - GOOD.size() + 11, 'p'));
    ASSERT_EQ(longest.size(), RECORD_LINE_MAX);
    for (const std::string_view end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end.size());
        const std::string e(end);
        const record_read read = read_record(RECORD_HEAD + longest + e + GOOD + e);
        EXPECT_EQ(results_of(read), "2:row 3:row ");
    }
    // The last line, its LF not yet there: the same row before and after a
    // drill ends it.
    for (const std::string_view end : {"", "\r"}) {
        SCOPED_TRACE(end.size());
        // A CR at the end without its LF must not count towards the length, or this row would be
        // good or damaged depending on when the record is read.
        EXPECT_EQ(results_of(read_record(RECORD_HEAD + GOOD + "\r\n" + longest + std::string(end))),
                  "2:row 3:row ");
    }
}

// NUL can end a string early in C functions, so a row cut off there might pass as good. The byte
// is tried alone, after the seconds, before started and inside the row.
TEST(ReaderDamage, ANulByteDamagesItsOwnRowOnly)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL, because such a literal knows its length; a plain "\0" would add
    // nothing to the string. The first 30 bytes of GOOD end right after Ming, so the last case
    // puts the NUL at the end of the learner's name.
    for (const std::string& with_nul :
         {"\0"s, GOOD + "\0"s, "\0"s + GOOD, GOOD.substr(0, 30) + "\0"s + GOOD.substr(30)}) {
        // Shown as hex so that the NUL is visible in a failure message.
        SCOPED_TRACE(hex(with_nul));
        EXPECT_EQ(results_of(read_record(RECORD_HEAD + with_nul + "\r\n" + GOOD + "\r\n" +
                                         GOOD + "\r\n")),
                  "2:damaged 3:row 4:row ");
    }
}

}  // namespace
