#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "memory_io.h"
#include "record/record.h"

namespace {

// The writer hands its context back untyped, so the cast holds only while the context is the
// address of a std::string, as rows_of passes. It returns true each time, so the writer never
// meets a failed write here.
bool append_to_string(void* context, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(context)->append(bytes, size);
    return true;
}

std::string rows_of(const drill_context& context, const drill_entries& entries)
{
    std::string rows;
    csv_writer w;
    w.sink = {append_to_string, &rows};
    put_rows(w, context, entries);
    flush_writer(w);
    return rows;
}

struct writes_seen {
    int count = 0;
    std::size_t bytes = 0;
};

bool count_write(void* context, const char* /*bytes*/, std::size_t size)
{
    auto& seen = *static_cast<writes_seen*>(context);
    ++seen.count;
    seen.bytes += size;
    return true;
}

// Each reading of the clock is 1.25 s after the one before.
long long clock_ms = 0;
long long ticking_clock()
{
    // The step is added before the value is returned, so after a reset to 0 the first reading is
    // 1250, the second 2500.
    return clock_ms += 1250;
}

drill_context context_for(std::string_view name, drill_settings settings)
{
    // Zeroing matters for started: string_view::copy writes no terminating null, so the end of the
    // text is the zeros left behind it.
    drill_context c{};
    const std::string_view started = "2026-12-23T09:30:05+08:00";
    started.copy(c.started.data(), started.size());
    // The result is dereferenced unchecked, so a test may pass only names that learner_name_of
    // accepts. Names are read as UTF-8 whatever encoding the drill's input has.
    c.learner = *learner_name_of(name, text_encoding::utf8);
    c.program = "drill_fixed";
    c.settings = settings;
    return c;
}

// A drill played in memory, its questions gathered by the record's
// observer; only the append is left out.
std::string rows_after(std::string_view input, std::string_view name,
                       text_encoding encoding = text_encoding::gbk)
{
    std::vector<std::array<int, 3>> questions;
    for (int k = 0; k < QUESTION_COUNT; ++k)
        questions.push_back({k, 1, 0});
    memory_drill drill(script_of(questions), input, encoding);
    // The observer is made from this record and fills it during the run, so the record has to live
    // until run_drill returns, and its context and clock are set before that.
    practice_record record{};
    record.context = context_for(name, DEFAULT_SETTINGS);
    record.clock = ticking_clock;
    clock_ms = 0;
    drill.io().observer = record_observer(record);
    // This has to follow the assignment above, which replaces the whole observer and would bring
    // the hook back.
    drill.io().observer.drill_ended = nullptr;
    run_drill(drill.io());
    return rows_of(record.context, record.entries);
}

constexpr std::string_view STARTED = "2026-12-23T09:30:05+08:00,";

// A kill between two writes would leave part of a drill: the longest rows
// there can be (-o of the most signs, a name of quotes, every attempt the
// longest number) still go in one.
TEST(RecordRows, AWholeDrillGoesToTheFileInOneWrite)
{
    const std::string ops(RECORD_OPS_MAX, '+');
    const drill_context c =
        context_for(std::string(NAME_MAX_CHARACTERS, '"'), {RANGE_MAX, ops});
    drill_entries entries{};
    entries.count = QUESTION_COUNT;
    for (question_entry& q : entries.questions) {
        q = {RANGE_MAX, RANGE_MAX, op_kind::addition, 2 * RANGE_MAX, {}, MAX_ATTEMPTS, 0,
             0, 99999999999};
        q.attempts.fill({true, -2147483647 - 1});
    }
    writes_seen seen;
    csv_writer w;
    w.sink = {count_write, &seen};
    put_bytes(w, UTF8_MARK);
    put_bytes(w, RECORD_HEADER);
    put_bytes(w, CSV_LINE_END);
    put_rows(w, c, entries);
    ASSERT_TRUE(flush_writer(w));
    EXPECT_EQ(seen.count, 1);
    EXPECT_GT(seen.bytes, QUESTION_COUNT * RECORD_OPS_MAX);
}

TEST(RecordRows, EachQuestionAsItWentAttemptsAsReadAndTheTimeToTheLast)
{
    // Question k is k + 1 = k + 1. The input runs out during question 5:
    // what was not read is no attempt, and has no time.
    const std::string input =
        "1\n"              // right at once
        "+2\n"             // a sign is no part of the number
        "-0 abc 3\n"       // -0 is 0; a word is ?
        "9 99999999999 9\n"  // too big for a number is ? too
        "0\n";
    const std::string rows = rows_after(input, "Ming");
    const std::string row = std::string(STARTED) + "Ming,drill_fixed,50,+-,";
    // Each answer read takes one tick after the showing, so one attempt is 1.25 s, written 1.3,
    // and three are 3.75 s, written 3.8. Points fall with the attempt: question 3 is right at the
    // third and gets 5, question 4 uses up three wrong ones and gets 0. Question 5 keeps its one
    // wrong answer and its time, though the input ends before a second.
    EXPECT_EQ(rows,
              row + "1,0 + 1,1,1,10,1.3\r\n" +
              row + "2,1 + 1,2,2,10,1.3\r\n" +
              row + "3,2 + 1,3,0 ? 3,5,3.8\r\n" +
              row + "4,3 + 1,4,9 ? 9,0,3.8\r\n" +
              row + "5,4 + 1,5,0,0,1.3\r\n" +
              row + "6,5 + 1,6,,0,\r\n" + row + "7,6 + 1,7,,0,\r\n" +
              row + "8,7 + 1,8,,0,\r\n" + row + "9,8 + 1,9,,0,\r\n" +
              row + "10,9 + 1,10,,0,\r\n");
}

TEST(RecordRows, FullwidthAnswersAreKeptAsTheNumbersTheyAre)
{
    const std::string rows =
        rows_after("\xef\xbc\x91 \xef\xbc\x8d\xef\xbc\x95 2\n", "Ming",
                   text_encoding::utf8);  // １, then －５
    // The fields searched for are the right answer, the attempts and the points. Question 1 is
    // right at once for 10; question 2 reads -5 and then 2, so it is right at the second attempt
    // for 7.
    EXPECT_NE(rows.find(",1,1,10,"), std::string::npos) << rows;
    EXPECT_NE(rows.find(",2,-5 2,7,"), std::string::npos) << rows;
}

// A comma or a double quote in the name brings the quotes; an apostrophe or a Chinese character
// does not. For "Ming" with its own quotes, each of the two is doubled and one more pair goes
// round the field, which makes three at either end.
TEST(RecordRows, FieldsThatNeedQuotesAreQuotedAndTheirQuotesDoubled)
{
    const struct {
        std::string_view name;
        std::string_view field;
    } cases[] = {
        {"Ming", "Ming"},
        {"\xe5\xb0\x8f\xe6\x98\x8e", "\xe5\xb0\x8f\xe6\x98\x8e"},  // 小明
        {"Li, Ming", "\"Li, Ming\""},
        {"\"Ming\"", "\"\"\"Ming\"\"\""},
        {"Ming \"M\", Jr", "\"Ming \"\"M\"\", Jr\""},
        {"Ming's", "Ming's"},
    };
    for (const auto& c : cases) {
        drill_entries entries{};
        entries.count = 1;
        // No attempts and no points: the row then ends with an empty attempts field, a 0 and an
        // empty time.
        entries.questions[0] = {3, 4, op_kind::addition, 7, {}, 0, 0, 0, 0};
        const std::string rows =
            rows_of(context_for(c.name, DEFAULT_SETTINGS), entries);
        EXPECT_EQ(rows, std::string(STARTED) + std::string(c.field) +
                            ",drill_fixed,50,+-,1,3 + 4,7,,0,\r\n")
            << c.name;
    }
}

TEST(RecordRows, TheSignIsUtf8AndTheOpsAsGiven)
{
    drill_entries entries{};
    entries.count = 4;
    entries.questions[0] = {7, 8, op_kind::multiplication, 56, {}, 0, 0, 0, 0};
    entries.questions[1] = {42, 6, op_kind::division, 7, {}, 0, 0, 0, 0};
    entries.questions[2] = {3, 4, op_kind::addition, 7, {}, 0, 0, 0, 0};
    entries.questions[3] = {9, 2, op_kind::subtraction, 7, {}, 0, 0, 0, 0};
    // The settings' ops are written just as they were given, with the doubled + and both x and *,
    // while the sign inside a question comes from its op_kind.
    const std::string rows = rows_of(context_for("M", {12, "++x*/-"}), entries);
    const std::string row = std::string(STARTED) + "M,drill_fixed,12,++x*/-,";
    EXPECT_EQ(rows, row + "1,7 \xc3\x97 8,56,,0,\r\n" +
                    row + "2,42 \xc3\xb7 6,7,,0,\r\n" +
                    row + "3,3 + 4,7,,0,\r\n" + row + "4,9 - 2,7,,0,\r\n");
}

// Seconds are tenths, rounded half up, from the showing to the last read.
TEST(RecordRows, SecondsHaveOneDecimal)
{
    // The half is what decides: 49 ms gives 0.0 and 50 ms gives 0.1, 1949 ms gives 1.9 and 1950 ms
    // gives 2.0. The last case is 123456784 ms, so a long wait keeps its tenths too.
    const struct {
        long long shown;
        long long answered;
        const char* seconds;
    } cases[] = {
        {1000, 1000, "0.0"},   {1000, 1049, "0.0"}, {1000, 1050, "0.1"},
        {1000, 2949, "1.9"},   {1000, 2950, "2.0"}, {0, 600000, "600.0"},
        {5, 123456789, "123456.8"},
    };
    for (const auto& c : cases) {
        drill_entries entries{};
        entries.count = 1;
        // One attempt, right for 10 points. When it is answered in the instant it was shown the
        // time is still written, as 0.0, unlike the empty field of a question without attempts.
        entries.questions[0] = {
            3, 4, op_kind::addition, 7, {{{true, 7}}}, 1, 10, c.shown, c.answered};
        const std::string rows = rows_of(context_for("M", DEFAULT_SETTINGS), entries);
        EXPECT_EQ(rows, std::string(STARTED) + "M,drill_fixed,50,+-,1,3 + 4,7,7,10," +
                            c.seconds + "\r\n")
            << c.seconds;
    }
}

TEST(RecordHeader, ThisProgramsHeaderAndASpreadsheetsSavingOfIt)
{
    const std::string header(RECORD_HEADER);
    const std::string mark(UTF8_MARK);
    std::string quoted;
    for (const char c : header)
        quoted += c == ',' ? std::string("\",\"") : std::string(1, c);
    quoted = "\"" + quoted + "\"";
    std::string semicolons = header;
    std::string tabs = header;
    std::replace(semicolons.begin(), semicolons.end(), ',', ';');
    std::replace(tabs.begin(), tabs.end(), ',', '\t');
    const struct {
        std::string head;
        bool whole;
        bool record;
    } cases[] = {
        {mark + header + "\r\n", true, true},
        {mark + header + "\r\n2026-12-23T09:30:05+08:00,M", false, true},
        {header + "\n", true, true},
        {header + "\r\n", true, true},
        {mark + quoted + "\r\n", true, true},
        {quoted + "\n", true, true},
        // The header alone, its line end torn off, only when it is all.
        {mark + header, true, true},
        {mark + header, false, false},
        // As spreadsheets save it again: a column of the teacher's, the
        // names in capitals or in another order, semicolons, tabs.
        {mark + header + ",notes\r\n", true, true},
        {mark + "Started" + header.substr(7) + "\r\n", true, true},
        {"notes," + header.substr(header.find(',') + 1) + ",STARTED\r\n", true, true},
        {semicolons + "\r\n", true, true},
        {tabs + "\r\n", true, true},
        // Anything else is somebody else's file.
        {"Dear diary,\n", true, false},
        {mark + mark + header + "\r\n", true, false},
        {mark + header + " \r\n", true, false},
        {mark + header + ",learner\r\n", true, false},  // a field twice
        {mark + header.substr(0, header.rfind(',')) + "\r\n", true, false},
        {mark + "\"started,learner\"" + header.substr(15) + "\r\n", true, false},
        {mark + "\"started" + header.substr(7) + "\r\n", true, false},
        {mark + "started", true, false},
        {mark, true, false},
        {"\r\n", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(begins_with_header(c.head, c.whole), c.record)
            << c.head << " whole " << c.whole;
}

}  // namespace
