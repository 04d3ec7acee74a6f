/*
 * Plays whole drills in memory and checks the score, the printed text, the wait for a key, the
 * error messages and the exit status. A script of draws fixes the questions and a string supplies
 * the answers, so each run's outcome can be worked out beforehand. The failure tests copy the
 * drill's io and put a stream that cannot be read or written in place of one of its own. What was
 * seen of the key is kept in last_key_reads, outside the drill, and is looked at after each run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "memory_io.h"

namespace {

TEST(VerdictFor, BandBounds)
{
    // Each band includes its lower bound, so the pairs 90 and 89, 80 and 79, 70 and 69, 60 and 59
    // stand on either side of a change.
    const struct {
        int score;
        const char* text;
    } cases[] = {
        {100, "\nSMART"}, {90, "\nSMART"},    {89, "\nGOOD"},
        {80, "\nGOOD"},   {79, "\nOK"},       {70, "\nOK"},
        {69, "\nPASS"},   {60, "\nPASS"},     {59, "\nTRY AGAIN"},
        {0, "\nTRY AGAIN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(verdict_for(c.score), c.text) << c.score;
}

// Question k (0 to 9) is k + 1 = k + 1 for these runs.
std::vector<int> ten_questions()
{
    std::vector<std::array<int, 3>> questions;
    for (int k = 0; k < QUESTION_COUNT; ++k)
        questions.push_back({k, 1, 0});
    // The ten triples become 30 single draws, three to a question: left, right and the operation,
    // where 0 is plus.
    return script_of(questions);
}

// misses[k] wrong answers before the right one to question k; 3 misses it.
std::string answers_for(const std::array<int, QUESTION_COUNT>& misses)
{
    std::string input;
    for (int k = 0; k < QUESTION_COUNT; ++k) {
        const int m = misses[static_cast<std::size_t>(k)];
        // 99 is never right, since the answers run from 1 to 10. Two misses on question 9 give 99,
        // 99, 10; three use up the attempts, so no right answer may follow or the next question
        // would read it.
        for (int i = 0; i < m; ++i)
            input += "99\n";
        if (m < 3)
            input += std::to_string(k + 1) + "\n";
    }
    return input;
}

std::string tail(const std::string& s, std::size_t n)
{
    // The min keeps the subtraction from wrapping below zero: a string shorter than n comes back
    // whole, and the comparison then fails with the text shown.
    return s.substr(s.size() - std::min(n, s.size()));
}

// One pattern of misses with the score and the closing lines it must lead to. The verdict's text
// includes the empty line before it and the newline after it, so a test compares exactly the end
// of the output.
struct run_case {
    std::array<int, QUESTION_COUNT> misses;
    int score;
    const char* verdict_line;
};

// A question is worth 10, 7, 5 or 0 points after 0, 1, 2 or 3 misses. The third row is seven times
// 10, then 7, 7 and 5, which makes 89 and falls just short of SMART.
const run_case RUN_CASES[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100, "\n\nSMART\n"},
    {{0, 0, 0, 0, 0, 3, 0, 0, 0, 0}, 90, "\n\nSMART\n"},
    {{0, 0, 0, 0, 0, 0, 0, 1, 1, 2}, 89, "\n\nGOOD\n"},
    {{0, 3, 0, 0, 0, 0, 0, 0, 0, 3}, 80, "\n\nGOOD\n"},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 70, "\n\nOK\n"},
    {{0, 0, 0, 0, 0, 0, 3, 3, 3, 3}, 60, "\n\nPASS\n"},
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 50, "\n\nTRY AGAIN\n"},
    {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 0, "\n\nTRY AGAIN\n"},
};

TEST(RunDrill, ScoresAndVerdictForEachPatternOfAnswers)
{
    for (const run_case& c : RUN_CASES) {
        memory_drill drill(ten_questions(), answers_for(c.misses));
        EXPECT_EQ(run_drill(drill.io()), c.score);
        const std::string out = drill.streams.output();
        EXPECT_EQ(tail(out, std::string(c.verdict_line).size()),
                  c.verdict_line)
            << c.score;
        EXPECT_EQ(last_key_reads.count, 1);
        // The size of the output when the key was read equals its final size, so everything is
        // written before the wait and nothing after it.
        EXPECT_EQ(last_key_reads.output_size_at_read, out.size());
        // No question is repeated or out of range in this script, so three draws each is the whole
        // cost.
        EXPECT_EQ(drill.gen.draws(), 30U);
    }
}

// The right answers, as Notepad or PowerShell would save them on Windows.
std::vector<std::string> forms_of(const std::string& answers)
{
    std::string with_crlf;
    std::u16string wide;
    for (const char c : answers) {
        with_crlf += c == '\n' ? "\r\n" : std::string(1, c);
        // Widening char by char is right only for ASCII, which holds here because the answers are
        // digits and newlines.
        wide += c == '\n' ? u"\r\n" : std::u16string(1, static_cast<char16_t>(c));
    }
    // Five forms of the same answers: plain, with a UTF-8 mark, with the mark and CRLF, and UTF-16
    // with either value of the flag.
    return {answers, "\xef\xbb\xbf" + answers, "\xef\xbb\xbf" + with_crlf,
            utf16_file(wide, false), utf16_file(wide, true)};
}

TEST(RunDrill, AByteOrderMarkOrUTF16CostsNoAttemptWhateverTheEncoding)
{
    // Empty braces zero the array, so there are no misses, and 100 is reached only if the first
    // answer is read right too. A mark taken for part of it would cost question 1 an attempt.
    for (const std::string& input : forms_of(answers_for({}))) {
        for (const text_encoding encoding :
             {text_encoding::gbk, text_encoding::utf8}) {
            memory_drill drill(ten_questions(), input, encoding);
            // The input is printed in hex on failure because the marks and the zero bytes of
            // UTF-16 cannot be seen as text.
            EXPECT_EQ(run_drill(drill.io()), 100) << hex(input);
            EXPECT_EQ(tail(drill.streams.output(), 8), "\n\nSMART\n") << hex(input);
        }
    }
}

TEST(RunDrill, AsksTheTenQuestionsInOrderAndStartsWithTheFirst)
{
    memory_drill drill(ten_questions(), answers_for({}));
    run_drill(drill.io());
    const std::string out = drill.streams.output();
    // With 0 as its start, rfind can match only at the very beginning, so this says that nothing
    // is printed before the first question.
    EXPECT_EQ(out.rfind("0 + 1 = \n\n", 0), 0U);
    std::size_t at = 0;
    for (int k = 0; k < QUESTION_COUNT; ++k) {
        const std::string line = std::to_string(k) + " + 1 = \n\n";
        // Each search starts where the last one matched, so a question printed too early is not
        // found and the order is checked along with the presence.
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
}

TEST(RunDrill, EndOfInputRunsThroughToTheVerdictAndTheKey)
{
    memory_drill drill(ten_questions(), "3\n");
    // The 3 is a wrong first answer to 0 + 1; the end of the input then leaves this question and
    // the nine others without points.
    EXPECT_EQ(run_drill(drill.io()), 0);
    const std::string out = drill.streams.output();
    EXPECT_EQ(tail(out, 12), "\n\nTRY AGAIN\n");
    EXPECT_EQ(last_key_reads.count, 1);
}

TEST(RunDrill, AReadErrorIsSaidOnceAndTheDrillRunsThroughToTheVerdict)
{
    // The expected message contains the system's own error text, so the locale is fixed before the
    // run.
    const user_locale english("C");
    memory_drill drill(ten_questions(), "");
    // On Linux a directory can be opened for reading, but reading from it fails with "Is a
    // directory".
    std::FILE* directory = std::fopen("/", "r");  // every read fails
    ASSERT_NE(directory, nullptr);
    drill_io io = drill.io();
    io.in = {directory};
    EXPECT_EQ(run_drill(io), 0);
    EXPECT_EQ(tail(drill.streams.output(), 12), "\n\nTRY AGAIN\n");
    EXPECT_EQ(last_key_reads.count, 1);
    // Ten questions want an answer, yet the message stands once. The failure also shows in the
    // exit status, although the drill still reaches its verdict and the key.
    EXPECT_EQ(drill.streams.errors(),
              "drill_fixed: cannot read standard input: Is a directory\n");
    EXPECT_EQ(exit_status(io), EXIT_FAILURE);
    // Closed only after exit_status, which is given the io that still points to this stream.
    std::fclose(directory);
}

TEST(RunDrill, TheEndOfTheInputIsNoError)
{
    memory_drill drill(ten_questions(), "3\n");
    const drill_io io = drill.io();
    run_drill(io);
    EXPECT_EQ(drill.streams.errors(), "");
    EXPECT_EQ(exit_status(io), EXIT_SUCCESS);
}

// The lines that end in " = ", joined with ';'.
std::string question_lines(const std::string& out)
{
    // Text after the last newline is not looked at. From "1 + 1 = \n\n" the result is "1 + 1 = ;",
    // and blank lines and verdicts fall out because they lack the ending.
    std::string lines;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos;
         start = end + 1, end = out.find('\n', start)) {
        const std::string line = out.substr(start, end - start);
        if (line.ends_with(" = "))
            lines += line + ";";
    }
    return lines;
}

TEST(RunDrill, StopsAskingAndDoesNotWaitWhenTheOutputIsLost)
{
    // However the stream is buffered: a line-buffered or unbuffered one
    // has already failed when it is flushed, and the flush succeeds.
    const user_locale english("C");
    for (const int buffering : {_IOFBF, _IOLBF, _IONBF}) {
        memory_drill drill(ten_questions(), "1\n2\n3\n");
        // Linux lets this device be opened, and then every write to it fails for want of space.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        // The buffering has to be chosen before anything else is done with the stream; the
        // standard allows setvbuf only then.
        std::setvbuf(full, nullptr, buffering, BUFSIZ);
        drill_io io = drill.io();
        io.out = full;
        EXPECT_EQ(run_drill(io), 0) << buffering;
        EXPECT_EQ(exit_status(io), EXIT_FAILURE) << buffering;
        EXPECT_EQ(last_key_reads.count, 0) << buffering;
        EXPECT_EQ(drill.gen.draws(), 3U) << buffering;  // only the first question
        // No answer has been taken from the input, so the lost output is noticed before the first
        // read, not after it.
        EXPECT_EQ(drill.streams.remaining_input(), "1\n2\n3\n") << buffering;
        EXPECT_EQ(drill.streams.errors(), "drill_fixed: cannot write to standard "
                                          "output: No space left on device\n")
            << buffering;
        std::fclose(full);
    }
}

TEST(RunDrill, QuestionsDoNotDependOnTheAnswers)
{
    // Eleven triples for ten questions: the second 1 + 1 is a repeat and is passed over, and the 1
    // in the fourth makes it 3 - 3.
    const auto script = script_of({{1, 1, 0}, {1, 1, 0}, {2, 2, 0},
                                   {3, 3, 1}, {4, 4, 0}, {5, 5, 0}, {6, 6, 0},
                                   {7, 7, 0}, {8, 8, 0}, {9, 9, 0},
                                   {10, 10, 0}});
    // No answers, all answers right, and none right. The last one also uses up three attempts on
    // each of the first three questions, so neither the score nor the number of reads may move the
    // draws.
    const char* const inputs[] = {"", "2 4 0 8 10 12 14 16 18 20\n",
                                  "x y z 1 1 1 -5 +7 99999999999\n"};
    for (const char* input : inputs) {
        memory_drill drill(script, input);
        run_drill(drill.io());
        EXPECT_EQ(question_lines(drill.streams.output()),
                  "1 + 1 = ;2 + 2 = ;3 - 3 = ;4 + 4 = ;5 + 5 = ;6 + 6 = ;"
                  "7 + 7 = ;8 + 8 = ;9 + 9 = ;10 + 10 = ;")
            << input;
    }
}

}  // namespace
