/*
 * Runs command lines through the parser and through the code that answers them, and compares the
 * results with what is expected. Tables pair an argument list with the reading it should give;
 * expect_readings turns both readings into one line of text with describe and compares the lines.
 * The answer tests go one step further, feeding a parsed line to answer_command_line with streams
 * in memory and checking the exit status and the text on both outputs. The tables are built at
 * namespace scope, and those that point into named strings must come after them. Wording depends
 * on the locale, so the answer tests set one before they compare text.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "platform/arguments.h"
#include "platform/locale_environment.h"
#include "memory_io.h"

namespace {

// The reading of args as a program's command line: argv[0] first, and
// the null pointer that ends argv.
command_line parse(std::vector<const char*> args,
                   text_encoding encoding = text_encoding::gbk)
{
    // The vector is this function's own copy, so the caller's list stays without a program name.
    // The strings are not copied, and a reading that refers to an argument's text still refers to
    // the caller's string after this vector is gone.
    args.insert(args.begin(), "drill_fixed");
    args.push_back(nullptr);
    // The count leaves out the closing null: for {"-r", "10"} the vector holds four pointers and
    // the count passed is 3, with args[3] null as C promises for argv.
    return parse_command_line(static_cast<int>(args.size() - 1), args.data(),
                              encoding);
}

// Gives each complaint its own spelling, so a failed comparison shows which mistake was reported
// instead of a number.
const char* name_of(usage_complaint complaint)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a complaint is added.
    switch (complaint) {
    case usage_complaint::none: return "none";
    case usage_complaint::unknown_option: return "unknown_option";
    case usage_complaint::operand: return "operand";
    case usage_complaint::needs_value: return "needs_value";
    case usage_complaint::given_twice: return "given_twice";
    case usage_complaint::bad_range: return "bad_range";
    case usage_complaint::bad_ops: return "bad_ops";
    case usage_complaint::too_small: return "too_small";
    case usage_complaint::bad_learner: return "bad_learner";
    case usage_complaint::formula_learner: return "formula_learner";
    case usage_complaint::invisible_learner: return "invisible_learner";
    case usage_complaint::space_learner: return "space_learner";
    case usage_complaint::value_learner: return "value_learner";
    case usage_complaint::record_needs_learner: return "record_needs_learner";
    case usage_complaint::ops_too_long: return "ops_too_long";
    case usage_complaint::report_with_settings: return "report_with_settings";
    case usage_complaint::html_needs_report: return "html_needs_report";
    case usage_complaint::open_needs_report: return "open_needs_report";
    case usage_complaint::open_needs_file: return "open_needs_file";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

// What a reading decided, as one line a failure can show.
std::string describe(const command_line& cmd)
{
    // The tests compare these lines instead of the structures, so a field that a branch does not
    // print is not compared. No arguments at all read as "drill -r 50 -o +-".
    switch (cmd.action) {
    case program_action::drill:
        // The brackets around the learner make a space at either end of the name visible. A
        // missing learner or record adds nothing, which keeps "not given" apart from "given but
        // empty".
        return "drill -r " + std::to_string(cmd.settings.range) + " -o " +
               std::string(cmd.settings.ops) +
               (cmd.learner ? " -l [" + std::string(cmd.learner->text()) + "]"
                            : std::string()) +
               (cmd.record != nullptr ? " --record " + std::string(cmd.record)
                                      : std::string());
    // Range and ops are left out here, so the expected report may carry any settings. The tests
    // rely on this when they build one from drill(50).
    case program_action::report:
        return "report" +
               (cmd.learner ? " -l [" + std::string(cmd.learner->text()) + "]"
                            : std::string()) +
               (cmd.record != nullptr ? " --record " + std::string(cmd.record)
                                      : std::string()) +
               (cmd.html != nullptr ? " --html " + std::string(cmd.html) : std::string()) +
               (cmd.open ? " --open" : "");
    case program_action::help: return "help";
    case program_action::version: return "version";
    // Leaves the switch for the return below it, which is the one place that prints the complaint,
    // the option and the value.
    case program_action::usage_error: break;
    }
    // The quotes keep empty parts visible: an unknown option reads as "unknown_option option ''
    // value '--bogus'".
    return std::string(name_of(cmd.complaint)) + " option '" +
           std::string(cmd.option) + "' value '" + std::string(cmd.value) + "'";
}

// The default ops together with a range of 50 are what an empty command line gives, so a table row
// states just what its arguments change. The text of ops is not copied and must outlive the
// result.
command_line drill(int range, std::string_view ops = "+-")
{
    // The values are matched to the members by position, so reordering or inserting a member of
    // command_line affects this list and those of HELP, VERSION and wrong.
    return {program_action::drill, {range, ops}, usage_complaint::none, {}, {},
            {}, nullptr, nullptr, false};
}

// A drill kept in name's record (name in UTF-8).
command_line kept(std::string_view name, const char* record = nullptr)
{
    command_line cmd = drill(50);
    // The expected name is given in UTF-8 even where the arguments under test are GBK, which is
    // how a test can tell that the name was converted.
    cmd.learner = learner_name_of(name, text_encoding::utf8);
    cmd.record = record;
    return cmd;
}

// The default settings stand here even for rows such as "-r 10 -o x -h", because describe prints
// just "help" for this action.
const command_line HELP = {program_action::help, DEFAULT_SETTINGS,
                           usage_complaint::none, {}, {}, {}, nullptr, nullptr, false};
const command_line VERSION = {program_action::version, DEFAULT_SETTINGS,
                              usage_complaint::none, {}, {}, {}, nullptr, nullptr, false};

// For an unknown option or an operand, option is empty and value holds the whole argument.
// Otherwise option is the short form as typed or the long name in full, so "--ran=0" is reported
// as option "--range" with value "0".
command_line wrong(usage_complaint complaint, std::string_view option,
                   std::string_view value)
{
    return {program_action::usage_error, DEFAULT_SETTINGS, complaint, option,
            value, {}, nullptr, nullptr, false};
}

struct parse_case {
    // The program name and the closing null are left out, since parse adds both. The pointers must
    // stay valid until the tests run, so they refer to literals or to strings with static
    // lifetime.
    std::vector<const char*> args;
    command_line expected;
};

using enum usage_complaint;

// The smallest ranges are pinned from both sides: a range of 3 with "+" is accepted here, and 2
// with "+" is refused in USAGE_ERRORS. More kinds lower the limit, so 1 is enough for "+-x/" but
// not for "+-".
const std::vector<parse_case> DRILLS = {
    {{}, drill(50)},
    {{"--"}, drill(50)},
    // Every spelling of a value, and abbreviations of the long names.
    {{"-r", "10"}, drill(10)},
    {{"-r10"}, drill(10)},
    {{"--range", "10"}, drill(10)},
    {{"--range=10"}, drill(10)},
    {{"--ran=10"}, drill(10)},
    {{"--ra", "10"}, drill(10)},
    {{"-o", "x"}, drill(50, "x")},
    {{"-ox/"}, drill(50, "x/")},
    {{"--ops=*"}, drill(50, "*")},
    {{"--ops", "++-"}, drill(50, "++-")},
    {{"-r7", "-ox/+-"}, drill(7, "x/+-")},
    {{"-o", "-", "-r", "20"}, drill(20, "-")},
    {{"-r", "10", "--"}, drill(10)},
    // A value that looks like an option is still the value.
    {{"-o", "--"}, drill(50, "--")},
    {{"-o", "-+"}, drill(50, "-+")},
    // The range's edges, and the digit 9 in every place.
    {{"-r", "1", "-o", "+-x/"}, drill(1, "+-x/")},
    {{"-r", "9"}, drill(9)},
    {{"-r", "90"}, drill(90)},
    {{"-r", "99"}, drill(99)},
    {{"-r", "999"}, drill(999)},
    {{"-r", "1000"}, drill(1000)},
    {{"-r", "09"}, drill(9)},
    {{"-r", "0001000"}, drill(1000)},
    // The smallest ranges that give exactly ten questions or more.
    {{"-r", "3", "-o", "+"}, drill(3, "+")},
    {{"-r", "2"}, drill(2)},
    {{"-r", "3", "-o", "x"}, drill(3, "x")},
    {{"-r", "2", "-o", "+x"}, drill(2, "+x")},
};

// Arguments are read from left to right, so help wins over whatever comes later but not over an
// earlier mistake. In "-hr" the h has decided before the missing value of r matters. Whether a
// range is too small is judged after the whole line, so "-r 1 --help" is still help.
const std::vector<parse_case> ANSWERS = {
    {{"-h"}, HELP},
    {{"--help"}, HELP},
    {{"--he"}, HELP},
    {{"--hel"}, HELP},
    {{"--version"}, VERSION},
    {{"--v"}, VERSION},
    {{"--vers"}, VERSION},
    // The first of them decides, whatever follows.
    {{"--help", "--bogus"}, HELP},
    {{"--help", "extra"}, HELP},
    {{"--version", "--help"}, VERSION},
    {{"-hr10"}, HELP},
    {{"-hx"}, HELP},
    {{"-hr"}, HELP},
    {{"-r", "10", "-o", "x", "-h"}, HELP},
    // Only a drill needs room for its questions.
    {{"-r", "1", "--help"}, HELP},
    {{"-r", "1", "-o", "x", "--version"}, VERSION},
};

// The rows also fix which mistake wins. A repeated option is refused before its value is looked
// at, so "-r 5 -r x" is given_twice; a bad first value stops the reading before the repeat, so "-r
// 0 -r 5" is bad_range. A short option takes the rest of its argument as its value, which makes
// the value in "-r10h" the text "10h". An operand ends the reading even when options follow it.
const std::vector<parse_case> USAGE_ERRORS = {
    {{"--bogus"}, wrong(unknown_option, "", "--bogus")},
    {{"--bogus=3"}, wrong(unknown_option, "", "--bogus=3")},
    {{"--helpme"}, wrong(unknown_option, "", "--helpme")},
    {{"--help=now"}, wrong(unknown_option, "", "--help=now")},
    {{"--version=2"}, wrong(unknown_option, "", "--version=2")},
    {{"--rangex=10"}, wrong(unknown_option, "", "--rangex=10")},
    {{"-x"}, wrong(unknown_option, "", "-x")},
    {{"-xh"}, wrong(unknown_option, "", "-xh")},
    {{"-?"}, wrong(unknown_option, "", "-?")},
    {{"-R", "10"}, wrong(unknown_option, "", "-R")},
    {{"--bogus", "--help"}, wrong(unknown_option, "", "--bogus")},
    {{"-r", "10", "-x"}, wrong(unknown_option, "", "-x")},
    // --range or --record?
    {{"--r", "10"}, wrong(unknown_option, "", "--r")},
    // The first operand ends the options and is named, wherever it is.
    {{"answers.txt"}, wrong(operand, "", "answers.txt")},
    {{"answers.txt", "--help"}, wrong(operand, "", "answers.txt")},
    {{"-r", "10", "x", "-o", "+"}, wrong(operand, "", "x")},
    {{"-"}, wrong(operand, "", "-")},
    {{""}, wrong(operand, "", "")},
    {{"--", "--help"}, wrong(operand, "", "--help")},
    {{"--", "--"}, wrong(operand, "", "--")},
    {{"-r", "10", "--", "x"}, wrong(operand, "", "x")},
    {{"/?"}, SLASH_QUESTION_IS_HELP ? HELP : wrong(operand, "", "/?")},
    {{"--", "/?"}, wrong(operand, "", "/?")},
    // A value missing, named as the option was given.
    {{"-r"}, wrong(needs_value, "-r", "")},
    {{"--range"}, wrong(needs_value, "--range", "")},
    {{"--ran"}, wrong(needs_value, "--range", "")},
    {{"-o"}, wrong(needs_value, "-o", "")},
    {{"--ops"}, wrong(needs_value, "--ops", "")},
    {{"-r", "5", "-o"}, wrong(needs_value, "-o", "")},
    // Ranges: whole numbers from 1 to 1000, in digits alone.
    {{"-r", "0"}, wrong(bad_range, "-r", "0")},
    {{"-r", "00"}, wrong(bad_range, "-r", "00")},
    {{"-r", "1001"}, wrong(bad_range, "-r", "1001")},
    {{"-r", "1009"}, wrong(bad_range, "-r", "1009")},
    {{"-r", "9999"}, wrong(bad_range, "-r", "9999")},
    {{"--range=99999999999"}, wrong(bad_range, "--range", "99999999999")},
    {{"-r", "abc"}, wrong(bad_range, "-r", "abc")},
    {{"-r", "5x"}, wrong(bad_range, "-r", "5x")},
    {{"-r", "9:"}, wrong(bad_range, "-r", "9:")},
    {{"-r", "/1"}, wrong(bad_range, "-r", "/1")},
    {{"-r", ""}, wrong(bad_range, "-r", "")},
    {{"--range="}, wrong(bad_range, "--range", "")},
    {{"-r", "-3"}, wrong(bad_range, "-r", "-3")},
    {{"-r", "+5"}, wrong(bad_range, "-r", "+5")},
    {{"-r", " 5"}, wrong(bad_range, "-r", " 5")},
    {{"-r", "5 "}, wrong(bad_range, "-r", "5 ")},
    {{"-r", "-o", "+"}, wrong(bad_range, "-r", "-o")},
    {{"--ran=0"}, wrong(bad_range, "--range", "0")},
    {{"-r10h"}, wrong(bad_range, "-r", "10h")},
    // Kinds of sum.
    {{"-o", "%"}, wrong(bad_ops, "-o", "%")},
    {{"-o", "+-%"}, wrong(bad_ops, "-o", "+-%")},
    {{"-o", "X"}, wrong(bad_ops, "-o", "X")},
    {{"-o", ""}, wrong(bad_ops, "-o", "")},
    {{"--ops="}, wrong(bad_ops, "--ops", "")},
    {{"--ops=+ "}, wrong(bad_ops, "--ops", "+ ")},
    // --ops or --open?
    {{"--op", "++-"}, wrong(unknown_option, "", "--op")},
    {{"-o", "-r"}, wrong(bad_ops, "-o", "-r")},
    // Each option once, however spelt.
    {{"-r", "5", "-r", "6"}, wrong(given_twice, "-r", "6")},
    {{"-r5", "--ran=6"}, wrong(given_twice, "--range", "6")},
    {{"-r", "5", "-r", "x"}, wrong(given_twice, "-r", "x")},
    {{"-o", "+", "--ops=-"}, wrong(given_twice, "--ops", "-")},
    {{"-o", "+", "-o", "+"}, wrong(given_twice, "-o", "+")},
    {{"-r", "0", "-r", "5"}, wrong(bad_range, "-r", "0")},
    // Too small for ten different questions: one short of the smallest.
    {{"-r", "1"}, wrong(too_small, "-r", "1")},
    {{"-r", "2", "-o", "+"}, wrong(too_small, "-r", "2")},
    {{"-o", "+", "-r", "2"}, wrong(too_small, "-r", "2")},
    {{"-r", "2", "-o", "x"}, wrong(too_small, "-r", "2")},
    {{"-r", "2", "-o", "x*"}, wrong(too_small, "-r", "2")},
    {{"-o", "/", "--range=2"}, wrong(too_small, "--range", "2")},
    {{"-r", "01", "-o", "-"}, wrong(too_small, "-r", "01")},
};

// Forty characters is the longest name accepted, and the next string is one longer. These are
// objects with static lifetime because the tables keep their c_str() pointers, and they are
// defined first because objects in one file are initialized in order.
const std::string FORTY = std::string(40, 'm');
const std::string FORTY_ONE = std::string(41, 'm');
// Each character takes three bytes in UTF-8, so this name is 120 bytes long yet 40 characters. It
// is accepted, which shows that the limit counts characters and not bytes.
const std::string FORTY_CHINESE = [] {
    std::string name;
    // The string constructor that repeats a char cannot repeat a character of several bytes, hence
    // the loop.
    for (int k = 0; k < 40; ++k)
        name += "\u660e";  // 明
    return name;
}();

// Names as a UTF-8 console gives them.
const std::vector<parse_case> LEARNERS = {
    {{"-l", "Ming"}, kept("Ming")},
    {{"-lMing"}, kept("Ming")},
    {{"--learner=Ming"}, kept("Ming")},
    {{"--learner", "Ming"}, kept("Ming")},
    {{"--lea=Ming"}, kept("Ming")},
    {{"-l", "\u5c0f\u660e"}, kept("\u5c0f\u660e")},
    {{"-l", "Li Ming"}, kept("Li Ming")},
    {{"-l", "Ming, Jr."}, kept("Ming, Jr.")},
    {{"-l", "\"Ming\""}, kept("\"Ming\"")},
    {{"-l", FORTY.c_str()}, kept(FORTY)},
    {{"-l", FORTY_CHINESE.c_str()}, kept(FORTY_CHINESE)},
    {{"-l", "-r"}, wrong(formula_learner, "-l", "-r")},
    {{"-l", "Jose\u0301"}, kept("Jose\u0301")},
    {{"-l", "\u2764"}, kept("\u2764")},
    {{"-l", "Ming=1"}, kept("Ming=1")},
    {{"-l", "\U0010ffff"}, kept("\U0010ffff")},  // the last code point there is
    {{"--record", "class.csv", "-l", "Ming"}, kept("Ming", "class.csv")},
    {{"-l", "Ming", "--record=/media/usb/class.csv"},
     kept("Ming", "/media/usb/class.csv")},
    {{"-l", "Ming", "--rec", "x.csv"}, kept("Ming", "x.csv")},
};

// An empty name is a bad_learner, while an empty --record or --html is needs_value, the same as
// when the value is missing. A combining mark is fine after a letter, as in LEARNERS, but a name
// made of nothing else is refused as invisible. An ideographic space is bad_learner at the start
// of a name and space_learner inside one.
const std::vector<parse_case> BAD_LEARNERS = {
    {{"-l", ""}, wrong(bad_learner, "-l", "")},
    {{"--learner="}, wrong(bad_learner, "--learner", "")},
    {{"-l", " Ming"}, wrong(bad_learner, "-l", " Ming")},
    {{"-l", "Ming "}, wrong(bad_learner, "-l", "Ming ")},
    {{"-l", " "}, wrong(bad_learner, "-l", " ")},
    {{"-l", "\u3000\u5c0f\u660e"}, wrong(bad_learner, "-l", "\u3000\u5c0f\u660e")},
    {{"-l", "Mi\tng"}, wrong(bad_learner, "-l", "Mi\tng")},
    {{"-l", "Mi\nng"}, wrong(bad_learner, "-l", "Mi\nng")},
    {{"-l", "Ming\x7f"}, wrong(bad_learner, "-l", "Ming\x7f")},
    {{"-l", "Ming\u0085"}, wrong(bad_learner, "-l", "Ming\u0085")},
    {{"-l", "\x1b[31m"}, wrong(bad_learner, "-l", "\x1b[31m")},
    {{"-l", FORTY_ONE.c_str()}, wrong(bad_learner, "-l", FORTY_ONE)},
    // Not UTF-8: GBK bytes, a lone continuation, an overlong form, a
    // surrogate, a character cut short, one past U+10FFFF.
    {{"-l", "\xd0\xa1\xc3\xf7"}, wrong(bad_learner, "-l", "\xd0\xa1\xc3\xf7")},
    {{"-l", "\x80"}, wrong(bad_learner, "-l", "\x80")},
    {{"-l", "\xc0\xaf"}, wrong(bad_learner, "-l", "\xc0\xaf")},
    {{"-l", "\xed\xa0\x80"}, wrong(bad_learner, "-l", "\xed\xa0\x80")},
    {{"-l", "\xe5\xb0"}, wrong(bad_learner, "-l", "\xe5\xb0")},
    {{"-l", "\xf4\x90\x80\x80"}, wrong(bad_learner, "-l", "\xf4\x90\x80\x80")},
    // What a spreadsheet runs as a formula, or what does not show.
    {{"-l", "=1+1"}, wrong(formula_learner, "-l", "=1+1")},
    {{"-l", "=cmd|' /C calc'!A0"}, wrong(formula_learner, "-l", "=cmd|' /C calc'!A0")},
    {{"--learner=+Ming"}, wrong(formula_learner, "--learner", "+Ming")},
    {{"-l", "-Ming"}, wrong(formula_learner, "-l", "-Ming")},
    {{"-l", "@Ming"}, wrong(formula_learner, "-l", "@Ming")},
    {{"-l", "\u200bMing"}, wrong(invisible_learner, "-l", "\u200bMing")},
    {{"-l", "Ming\ufeff"}, wrong(invisible_learner, "-l", "Ming\ufeff")},
    {{"-l", "\u202eMing"}, wrong(invisible_learner, "-l", "\u202eMing")},
    {{"-l", "Mi\u2028ng"}, wrong(invisible_learner, "-l", "Mi\u2028ng")},
    {{"-l", "\u00ad"}, wrong(invisible_learner, "-l", "\u00ad")},
    {{"-l", "\u3164"}, wrong(invisible_learner, "-l", "\u3164")},
    {{"-l", "\u0301\u0301"}, wrong(invisible_learner, "-l", "\u0301\u0301")},
    // A variation selector makes a second learner who looks like the first.
    {{"-l", "\u2764\ufe0f"}, wrong(invisible_learner, "-l", "\u2764\ufe0f")},
    {{"-l", "Ann\u034f"}, wrong(invisible_learner, "-l", "Ann\u034f")},
    {{"-l", "Ann\u2800"}, wrong(invisible_learner, "-l", "Ann\u2800")},
    // A space other than the ordinary one, where the name's ends allow it.
    {{"-l", "Ann\u00a0Lee"}, wrong(space_learner, "-l", "Ann\u00a0Lee")},
    {{"-l", "\u738b\u3000\u5c0f\u7ea2"},
     wrong(space_learner, "-l", "\u738b\u3000\u5c0f\u7ea2")},
    {{"--learner=\u2003Ann"}, wrong(space_learner, "--learner", "\u2003Ann")},
    {{"-l", "Ann\u202f"}, wrong(space_learner, "-l", "Ann\u202f")},
    // What a spreadsheet would save as another name, for a drill or a report.
    {{"-l", "007"}, wrong(value_learner, "-l", "007")},
    {{"-l", "(3)"}, wrong(value_learner, "-l", "(3)")},
    {{"--learner=Jan 5"}, wrong(value_learner, "--learner", "Jan 5")},
    {{"-l", "1e5"}, wrong(value_learner, "-l", "1e5")},
    {{"-l", "12:30", "-r", "10"}, wrong(value_learner, "-l", "12:30")},
    {{"--report", "-l", "TRUE"}, wrong(value_learner, "-l", "TRUE")},
    {{"--report", "--learner", "50%"}, wrong(value_learner, "--learner", "50%")},
    {{"-l"}, wrong(needs_value, "-l", "")},
    {{"--record"}, wrong(needs_value, "--record", "")},
    {{"-l", "A", "--record="}, wrong(needs_value, "--record", "")},
    {{"-l", "A", "--record", ""}, wrong(needs_value, "--record", "")},
    {{"-l", "A", "-l", "B"}, wrong(given_twice, "-l", "B")},
    {{"-l", "A", "--learner=A"}, wrong(given_twice, "--learner", "A")},
    {{"-l", "A", "--record=x", "--record=y"}, wrong(given_twice, "--record", "y")},
    // A record is a learner's.
    {{"--record", "class.csv"}, wrong(record_needs_learner, "--record", "class.csv")},
    {{"--record=class.csv", "-r", "10"},
     wrong(record_needs_learner, "--record", "class.csv")},
    // The page is the report's.
    {{"--html", "page.html"}, wrong(html_needs_report, "--html", "page.html")},
    {{"-l", "Ming", "--html=-"}, wrong(html_needs_report, "--html", "-")},
    {{"--report", "--html"}, wrong(needs_value, "--html", "")},
    {{"--report", "--html="}, wrong(needs_value, "--html", "")},
    {{"--report", "--html=a", "--html=b"}, wrong(given_twice, "--html", "b")},
    // --help or --html?
    {{"--h"}, wrong(unknown_option, "", "--h")},
    {{"--open"}, wrong(open_needs_report, "--open", "")},
    {{"--report", "--open", "--open"}, wrong(given_twice, "--open", "")},
    {{"--report", "--open", "--html=-"}, wrong(open_needs_file, "--open", "")},
    {{"--report", "--open=now"}, wrong(unknown_option, "", "--open=now")},
};


// The default encoding is GBK, as in parse, so a table whose names are in UTF-8 must pass that
// encoding itself.
void expect_readings(const std::vector<parse_case>& cases,
                     text_encoding encoding = text_encoding::gbk)
{
    // The cases run one after another in one process, so anything the parser keeps between calls
    // would carry over from row to row. A mismatch does not end the loop, and the remaining rows
    // are still checked.
    for (const parse_case& c : cases) {
        // Lists the arguments in brackets for the failure message, so that an empty argument shows
        // as " []" and not as nothing.
        std::string row;
        for (const char* arg : c.args)
            row += std::string(" [") + arg + "]";
        // parse receives a copy of the arguments, so the table's own list gains neither the
        // program name nor a null that the loop above would then try to print.
        EXPECT_EQ(describe(parse(c.args, encoding)), describe(c.expected)) << row;
    }
}

TEST(ParseCommandLine, DrillsWithTheirSettings) { expect_readings(DRILLS); }

TEST(ParseCommandLine, HelpAndVersionAnswerAtOnce) { expect_readings(ANSWERS); }

// The report, and its page.
TEST(ParseCommandLine, TheReportAndItsPage)
{
    // Borrowed for its other fields; the range of 50 does not matter, because describe prints no
    // settings for a report.
    command_line report = drill(50);
    report.action = program_action::report;
    command_line page = report;
    page.html = "progress.html";
    command_line out = report;
    out.html = "-";
    // The page may be named before --report as well as after it, so whether --html has its report
    // can be judged only once the whole line is read. "--htm" is long enough to tell --html from
    // --help, which "--h" is not.
    expect_readings({{{"--report"}, report},
                     {{"--report", "--html", "progress.html"}, page},
                     {{"--html=progress.html", "--report"}, page},
                     {{"--report", "--htm", "-"}, out}});
    command_line opened = page;
    opened.open = true;
    // Asking to open the report without naming a page is accepted, and html stays null. Opening is
    // refused when the page goes to "-", as a row in BAD_LEARNERS shows.
    command_line opened_beside = report;
    opened_beside.open = true;
    expect_readings({{{"--report", "--open", "--html", "progress.html"}, opened},
                     {{"--open", "--report"}, opened_beside}});
}

TEST(ParseCommandLine, UsageErrorsNameTheFirstMistake)
{
    expect_readings(USAGE_ERRORS);
}

TEST(ParseCommandLine, ALearnerIsNamedInEveryFormTheOptionsTake)
{
    // The names in the table are UTF-8 bytes, which the default GBK would read as other characters
    // or reject.
    expect_readings(LEARNERS, text_encoding::utf8);
}

TEST(ParseCommandLine, ANameIsOneToFortyCharactersOfTheConsolesEncoding)
{
    expect_readings(BAD_LEARNERS, text_encoding::utf8);
}

// The signs of -o go into every row of the record: a learner's drill takes
// as many as a row can hold, a drill without one any number.
TEST(ParseCommandLine, ARecordKeepsOpsOfAtMostAThousandSigns)
{
    // The longest ops a record takes, and below it the same with one sign more. Both are named
    // strings because the arguments and the expected readings refer to their text without copying
    // it.
    const std::string most(RECORD_OPS_MAX, '+');
    const std::string more = most + "-";
    command_line kept_most = kept("Ming");
    kept_most.settings.ops = most;
    // The third row puts --ops before --learner, so the length can be refused only after the whole
    // line is read. The last row is the same long text without a learner, and it is accepted
    // unchanged.
    expect_readings({
        {{"-l", "Ming", "-o", most.c_str()}, kept_most},
        {{"-l", "Ming", "-o", more.c_str()}, wrong(ops_too_long, "-o", more)},
        {{"--ops", more.c_str(), "--learner=Ming"}, wrong(ops_too_long, "--ops", more)},
        {{"-o", more.c_str()}, drill(50, more)},
    });
}

// Asks iconv directly instead of the parser, so a failure in the parser's own conversion is not
// mistaken for a missing module.
bool gbk_module_present()
{
    // The target encoding comes first and the source second. Failure is reported as the value -1
    // cast to iconv_t, not as a null pointer, which is why the next test compares with that.
    const iconv_t convert = iconv_open("UTF-8", "GBK");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return false;
    // The descriptor was opened just to learn whether it can be, and it must be given back.
    iconv_close(convert);
    return true;
}

// Where the console speaks GBK, a name typed there arrives as GBK bytes.
// The conversion needs the C library's GBK module, which an emulator's
// target library tree may not hold.
TEST(ParseCommandLine, ANameTypedInGbkIsKeptInUtf8)
{
    // ASCII letters have the same bytes in GBK and UTF-8. This check comes before the skip, so it
    // must hold even where the module is absent.
    const command_line ascii = parse({"-l", "Ming"});
    EXPECT_EQ(describe(ascii), describe(kept("Ming")));
    // Parsed before the module is looked for, so the call itself has to return even without one;
    // its result is compared only after the skip.
    const command_line chinese = parse({"-l", "\xd0\xa1\xc3\xf7"});
    // GTEST_SKIP returns from the test, so the malformed GBK names at the end are not tried either
    // when the module is missing.
    if (!gbk_module_present())
        GTEST_SKIP() << "no GBK conversion module here";
    // Two GBK characters of two bytes each come out as two UTF-8 characters of three bytes each.
    EXPECT_EQ(describe(chinese), describe(kept("\u5c0f\u660e")));
    // Not GBK: a lead byte without its trail, and a byte no GBK lead is.
    expect_readings({{{"-l", "\xd0"}, wrong(bad_learner, "-l", "\xd0")},
                     {{"-l", "A\xff"}, wrong(bad_learner, "-l", "A\xff")},
                     {{"-l", "\xd0\xa1\x1b"}, wrong(bad_learner, "-l", "\xd0\xa1\x1b")}});
}

// The order of the rows is what is tested: each follows one that stopped at a different point.
// Sorting them or giving each its own test would lose that.
TEST(ParseCommandLine, EachReadingStartsAfreshWhereverTheLastStopped)
{
    // Stopped inside an argument, then inside its value, then at an
    // operand: what getopt kept of the last must not reach the next.
    expect_readings({{{"-hr10"}, HELP},
                     {{"-o", "x"}, drill(50, "x")},
                     {{"-xr10"}, wrong(unknown_option, "", "-xr10")},
                     {{"-r", "10"}, drill(10)},
                     {{"extra", "-r", "5"}, wrong(operand, "", "extra")},
                     {{}, drill(50)}});
}

TEST(ParseCommandLine, LeavesTheArgumentsAsGiven)
{
    // Built by hand because parse works on a copy that the test could not inspect afterwards. The
    // operand stands between the options on purpose: GNU getopt by default moves operands behind
    // the options, and that would show as a changed order.
    std::vector<const char*> args = {"drill_fixed", "-r", "10", "extra", "-o",
                                     "x", nullptr};
    const std::vector<const char*> given = args;
    parse_command_line(static_cast<int>(args.size() - 1), args.data());
    // This compares the pointers, not the characters, so it notices arguments that were moved or
    // replaced.
    EXPECT_EQ(args, given);
}

// Fixes the output to UTF-8 whatever the machine uses, so the expected texts, Chinese ones
// included, can be written as plain literals.
constexpr console_output UTF8_OUTPUT = {text_encoding::utf8, write_bytes};

struct answered {
    int status;
    std::string out;
    std::string err;
};

// Parses and answers in one step, with both outputs caught in memory. Names are read as GBK, the
// default of parse.
answered answer(std::vector<const char*> args)
{
    memory_streams streams("");
    const int status = answer_command_line(parse(std::move(args)),
                                           {"drill_fixed", UTF8_OUTPUT, streams.err()},
                                           streams.out());
    // The texts are taken into strings of the result while the streams still exist, since these
    // end with this function.
    return {status, streams.output(), streams.errors()};
}

// The second line after every English complaint below. The tables leave it out and the comparisons
// add it.
constexpr const char* TRY_HELP = "Try 'drill_fixed --help' for more information.\n";

TEST(AnswerCommandLine, AUsageErrorIsTheComplaintAndWhereToLookOnErr)
{
    // The language of a complaint follows the locale, as the Chinese test below shows. Setting it
    // here makes the English texts match on a machine with other settings, and it has to come
    // before the first answer.
    const user_locale english("C");
    const struct {
        std::vector<const char*> args;
        const char* complaint;
    } cases[] = {
        {{"--bogus"}, "drill_fixed: unrecognized option '--bogus'\n"},
        {{"extra"}, "drill_fixed: unexpected argument 'extra'\n"},
        {{"--ran"}, "drill_fixed: option '--range' needs a value\n"},
        {{"-r", "5", "-r", "6"}, "drill_fixed: option '-r' may be given only once\n"},
        {{"-r", "0"},
         "drill_fixed: option '-r': '0' is not a whole number from 1 to 1000\n"},
        {{"-o", "%"}, "drill_fixed: option '-o': '%' is not one or more of + - x /\n"},
    };
    for (const auto& c : cases) {
        const answered a = answer(c.args);
        // A usage error has a status of its own, 2, while an answer that cannot be written gives
        // EXIT_FAILURE.
        EXPECT_EQ(a.status, 2) << c.complaint;
        EXPECT_EQ(a.out, "") << c.complaint;
        // The whole text is compared, so anything extra on the error stream fails the test too.
        EXPECT_EQ(a.err, std::string(c.complaint) + TRY_HELP);
    }
}

TEST(AnswerCommandLine, TooSmallNamesTheSmallestRangeForTheKinds)
{
    // The smallest range depends on the kinds asked for: 2 for the default "+-", but 3 for "+",
    // "x*" or "/". Writing "x*" needs 3 just as "x" alone does.
    const user_locale english("C");
    const struct {
        std::vector<const char*> args;
        const char* complaint;
    } cases[] = {
        {{"-r", "1"}, "'-r': 1 is too small for ten different questions of "
                      "these kinds; it takes at least 2\n"},
        {{"-r", "2", "-o", "+"}, "'-r': 2 is too small for ten different "
                                 "questions of these kinds; it takes at least 3\n"},
        {{"-o", "x*", "--ran=2"}, "'--range': 2 is too small for ten different "
                                  "questions of these kinds; it takes at least 3\n"},
        {{"-r", "2", "-o", "/"}, "'-r': 2 is too small for ten different "
                                 "questions of these kinds; it takes at least 3\n"},
    };
    for (const auto& c : cases) {
        const answered a = answer(c.args);
        EXPECT_EQ(a.err, std::string("drill_fixed: option ") + c.complaint + TRY_HELP);
    }
}

TEST(AnswerCommandLine, AUsageErrorInChinese)
{
    const user_locale chinese("zh_CN.UTF-8");
    // The command line is an ordinary unknown option; only the locale differs. The punctuation
    // changes along with the words, to a full-width colon and Chinese quotation marks.
    EXPECT_EQ(answer({"-x"}).err, "drill_fixed：无法识别的选项“-x”\n"
                                  "请用“drill_fixed --help”查看用法。\n");
}

// --help and --version written to a full device, however it is buffered.
TEST(AnswerCommandLine, AnAnswerThatCannotBeWrittenIsAFailureSaidOnErr)
{
    const user_locale english("C");
    for (const char* option : {"--help", "--version"}) {
        // The buffering decides when the failure appears. Without a buffer the first write fails;
        // with a full buffer a short text seems to succeed until it is flushed. The right status
        // in all three modes therefore requires a flush and a check before the call returns.
        for (const int buffering : {_IOFBF, _IOLBF, _IONBF}) {
            memory_streams streams("");
            // On Linux, opening this device succeeds and writing to it fails with "no space left".
            std::FILE* full = std::fopen("/dev/full", "w");
            ASSERT_NE(full, nullptr);
            // The C standard allows setvbuf only before any other operation on the stream, so it
            // must stay directly after the opening.
            std::setvbuf(full, nullptr, buffering, BUFSIZ);
            // Called directly because answer would send the output to memory, where the write
            // would not fail.
            const int status = answer_command_line(
                parse({option}), {"drill_fixed", UTF8_OUTPUT, streams.err()}, full);
            EXPECT_EQ(status, EXIT_FAILURE) << option << ' ' << buffering;
            // The reason at the end is the system's text for the error of the failed write, so
            // that error has to be kept until the message is made.
            EXPECT_EQ(streams.errors(), "drill_fixed: cannot write to standard "
                                        "output: No space left on device\n")
                << option << ' ' << buffering;
            // Closed after the checks, so a failure that showed up only on closing would come too
            // late to affect the status.
            std::fclose(full);
        }
    }
}

TEST(AnswerCommandLine, HelpAndVersionOnOut)
{
    const user_locale english("C");
    const answered help = answer({"-h"});
    EXPECT_EQ(help.status, EXIT_SUCCESS);
    // Only the first line is fixed, which leaves the rest of the help free to grow.
    EXPECT_TRUE(help.out.starts_with("Usage: drill_fixed [OPTION]...\n")) << help.out;
    EXPECT_EQ(help.err, "");
    const answered version = answer({"--vers"});
    EXPECT_EQ(version.status, EXIT_SUCCESS);
    // The version itself is not compared, so a new release does not break this test.
    EXPECT_TRUE(version.out.starts_with("drill_fixed ")) << version.out;
    EXPECT_TRUE(version.out.ends_with("\n")) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST(NamesChinese, OnlyALocaleWhoseLanguageIsChinese)
{
    // The language is what stands before the first "_", ".", "@" or "-", or the whole name if
    // there is none, and it must be exactly "zh" in lower case. "zh@x" gives "zh" and counts,
    // "zhx_CN" gives "zhx" and does not, and "xzh_CN" shows that finding "zh" somewhere in the
    // name is not enough.
    const struct {
        const char* locale;
        bool chinese;
    } cases[] = {
        {"zh", true},         {"zh_CN", true},     {"zh_CN.UTF-8", true},
        {"zh_TW", true},      {"zh_HK.Big5", true}, {"zh.GBK", true},
        {"zh@x", true},       {"zh-CN", true},     {"zhx_CN", false},
        {"zhx", false},       {"zh2", false},      {"z", false},
        {"", false},          {"C", false},        {"en_US.UTF-8", false},
        {"xzh_CN", false},    {"ZH", false},       {"C.UTF-8", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names_chinese(c.locale), c.chinese) << c.locale;
}

}  // namespace
