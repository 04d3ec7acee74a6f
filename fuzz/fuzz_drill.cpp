// libFuzzer target: a whole drill in memory with a fixed generator, its
// settings and the learner's input taken from the fuzzer's bytes, once
// with the texts (and the reading of fullwidth forms) in GBK and once in
// UTF-8. It checks what a learner relies on from the output alone, with
// its own reading of the transcript.
//
// The first byte chooses what the rest is:
//   0: the answers, with the default settings;
//   1: two bytes of range, one byte counting the kinds of sum, a byte per
//      kind, then the answers;
//   2: one byte giving the length of a command line, its arguments apart
//      by NULs, then the answers to the drill it asks for, if any;
//   3: a byte whose lowest bit says whether the record's header goes
//      first (0) or not, then a practice record, read back row by row and
//      its report written for every learner, in English and Chinese, in
//      UTF-8, GBK and ASCII, with colour and without, and the first
//      learner's drill spaced by it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "drill/drill.h"
#include "text/drill_texts.h"
#include "platform/utf8.h"
#include "record/csv.h"
#include "record/progress.h"
#include "record/reader.h"
#include "report/page.h"
#include "report/report.h"
#include "record/schedule.h"

namespace {

// A generator like the C library's, restarted for every input so that a
// given input always meets the same questions.
struct lcg {
    std::uint32_t state = 1;
};

int draw_lcg(void* context)
{
    auto* g = static_cast<lcg*>(context);
    g->state = g->state * 1103515245U + 12345U;
    return static_cast<int>((g->state >> 16U) & 0x7fffU);
}

int key_reads = 0;

int fake_read_key()
{
    ++key_reads;
    return 'k';
}

[[noreturn]] void fail(const char* what, std::string_view rest)
{
    std::fprintf(stderr, "invariant broken: %s at \"%.*s\"\n", what,
                 static_cast<int>(rest.size() > 80 ? 80 : rest.size()),
                 rest.data());
    std::abort();
}

// The fuzzer's bytes, taken from the front.
struct input_bytes {
    const std::uint8_t* data;
    std::size_t size;

    int take()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

// Reads the transcript front to back.
struct transcript {
    std::string_view rest;

    bool take(std::string_view text)
    {
        if (!rest.starts_with(text))
            return false;
        rest.remove_prefix(text.size());
        return true;
    }

    void expect(std::string_view text, const char* what)
    {
        if (!take(text))
            fail(what, rest);
    }

    // Up to 1000 × 1000, the largest number a question holds.
    long number(const char* what)
    {
        long value = 0;
        std::size_t n = 0;
        for (; n < rest.size() && n < 7 && rest[n] >= '0' && rest[n] <= '9'; ++n)
            value = value * 10 + (rest[n] - '0');
        if (n == 0 || (n > 1 && rest[0] == '0'))
            fail(what, rest);
        rest.remove_prefix(n);
        return value;
    }
};

std::string_view expected_verdict(int score)
{
    if (score >= 90)
        return "\nSMART\n";
    if (score >= 80)
        return "\nGOOD\n";
    if (score >= 70)
        return "\nOK\n";
    if (score >= 60)
        return "\nPASS\n";
    return "\nTRY AGAIN\n";
}

// The signs as the texts of this run write them, in op_kind's order.
std::array<std::string_view, OP_KIND_COUNT> signs_for(text_encoding encoding)
{
    if (encoding == text_encoding::utf8)
        return {" + ", " - ", " \xc3\x97 ", " \xc3\xb7 "};
    return {" + ", " - ", " \xa1\xc1 ", " \xa1\xc2 "};
}

bool allowed(op_kind kind, const drill_settings& settings)
{
    return std::any_of(settings.ops.begin(), settings.ops.end(),
                       [kind](char op) { return kind_of(op) == kind; });
}

// Each kind's rule, with n the range; returns the result.
long checked_result(long left, op_kind kind, long right, long n,
                    const transcript& t)
{
    if (left > n && kind != op_kind::division)
        fail("left operand out of range", t.rest);
    if (right > n || (kind == op_kind::division && right == 0))
        fail("right operand out of range", t.rest);
    long result = 0;
    switch (kind) {
    case op_kind::addition: result = left + right; break;
    case op_kind::subtraction: result = left - right; break;
    case op_kind::multiplication: result = left * right; break;
    case op_kind::division:
        if (left % right != 0)
            fail("division not exact", t.rest);
        result = left / right;
        break;
    }
    if (result < 0 || (kind != op_kind::multiplication && result > n))
        fail("result out of range", t.rest);
    return result;
}

// One question's share of the transcript; returns its points.
int check_question(transcript& t, std::array<std::string_view, QUESTION_COUNT>& asked,
                   int k, const drill_settings& settings, text_encoding encoding)
{
    const std::string_view start = t.rest;
    const long left = t.number("left operand");
    const std::array<std::string_view, OP_KIND_COUNT> signs = signs_for(encoding);
    std::size_t kind = 0;
    while (kind < signs.size() && !t.take(signs[kind]))
        ++kind;
    if (kind == signs.size())
        fail("operator", t.rest);
    const auto op = static_cast<op_kind>(kind);
    if (!allowed(op, settings))
        fail("a kind of sum not asked for", t.rest);
    const long right = t.number("right operand");
    t.expect(" = \n\n", "question ending");
    const long result = checked_result(left, op, right, settings.range, t);
    const std::string_view text = start.substr(0, start.size() - t.rest.size());
    for (int j = 0; j < k; ++j) {
        if (asked[static_cast<std::size_t>(j)] == text)
            fail("question repeated", t.rest);
    }
    asked[static_cast<std::size_t>(k)] = text;

    const drill_texts& texts = texts_for(encoding);
    t.expect(texts.enter_result, "prompt");
    t.expect("\n", "prompt line end");
    constexpr std::array<int, 3> POINTS = {10, 7, 5};
    for (const int points : POINTS) {
        if (t.take(texts.correct)) {
            t.expect("\n", "feedback line end");
            return points;
        }
        if (points != POINTS.back()) {
            t.expect(texts.wrong_try_again, "feedback");
            t.expect("\n", "feedback line end");
        }
    }
    t.expect(texts.wrong_answer_is, "third miss");
    if (t.number("shown result") != result)
        fail("wrong result shown", t.rest);
    t.expect("\n", "third miss line end");
    return 0;
}

std::array<char, 8192> output;
std::array<char, 8192> errors;

void run_and_check(input_bytes answers, const drill_settings& settings,
                   text_encoding encoding, const question_source* source = nullptr)
{
    // fmemopen needs at least one byte; an empty file stands for none.
    std::FILE* in = answers.size > 0
        ? fmemopen(const_cast<std::uint8_t*>(answers.data), answers.size, "r")
        : std::fopen("/dev/null", "r");
    output.fill('\0');
    std::FILE* out = fmemopen(output.data(), output.size(), "w");
    if (in == nullptr || out == nullptr)
        std::abort();

    lcg gen;
    key_reads = 0;
    const drill_io io = {{in},
                         out,
                         {"fuzz_drill", {encoding, write_bytes}, stderr},
                         {draw_lcg, &gen},
                         fake_read_key,
                         {},
                         source};
    const int score = run_drill(io, settings);
    std::fclose(out);
    std::fclose(in);

    transcript t{std::string_view(output.data())};
    std::array<std::string_view, QUESTION_COUNT> asked{};
    int sum = 0;
    for (int k = 0; k < QUESTION_COUNT; ++k)
        sum += check_question(t, asked, k, settings, encoding);
    if (sum != score || score > 100)
        fail("score is not the sum of the points", t.rest);
    t.expect(expected_verdict(sum), "verdict");
    if (!t.rest.empty())
        fail("output after the verdict", t.rest);
    if (key_reads != 1)
        fail("the key was not read exactly once", t.rest);
}

void run_both(input_bytes answers, const drill_settings& settings)
{
    run_and_check(answers, settings, text_encoding::gbk);
    run_and_check(answers, settings, text_encoding::utf8);
}

// Settings as a parent might choose them, raised to the smallest range
// that allows ten questions of their kinds, as the command line insists.
std::array<char, 8> ops_bytes;

void play_settings(input_bytes bytes)
{
    const int high = bytes.take();
    const int range = RANGE_MIN + ((high << 8) | bytes.take()) % RANGE_MAX;
    constexpr std::string_view OPS = "+-x*/";
    const std::size_t count = 1 + static_cast<std::size_t>(bytes.take()) % ops_bytes.size();
    for (std::size_t k = 0; k < count; ++k)
        ops_bytes[k] = OPS[static_cast<std::size_t>(bytes.take()) % OPS.size()];
    const std::string_view ops(ops_bytes.data(), count);
    run_both(bytes, {std::max(range, smallest_range(ops)), ops});
}

// The command line's answer when it is not a drill: help and the version
// on standard output, a complaint on standard error, and the status to go.
void check_answer(const command_line& cmd)
{
    output.fill('\0');
    errors.fill('\0');
    std::FILE* out = fmemopen(output.data(), output.size() - 1, "w");
    std::FILE* err = fmemopen(errors.data(), errors.size() - 1, "w");
    if (out == nullptr || err == nullptr)
        std::abort();
    const int status = answer_command_line(
        cmd, {"drill_fixed", {text_encoding::gbk, write_bytes}, err}, out);
    std::fclose(out);
    std::fclose(err);
    const bool complaint = cmd.action == program_action::usage_error;
    if (status != (complaint ? 2 : 0))
        fail("exit status", {});
    if ((output[0] == '\0') != complaint || (errors[0] == '\0') == complaint)
        fail("answer on the wrong stream", {output.data()});
}

std::array<char, 96> argument_bytes;
constexpr std::size_t MAX_ARGUMENTS = 16;

void play_command_line(input_bytes bytes)
{
    const std::size_t length =
        std::min(static_cast<std::size_t>(bytes.take()) % argument_bytes.size(),
                 bytes.size);
    argument_bytes.fill('\0');
    std::memcpy(argument_bytes.data(), bytes.data, length);
    bytes.data += length;
    bytes.size -= length;

    std::array<char*, MAX_ARGUMENTS + 2> argv{};
    static char program[] = "drill_fixed";
    std::size_t argc = 0;
    argv[argc++] = program;
    for (std::size_t at = 0; at < length && argc <= MAX_ARGUMENTS;
         at += std::strlen(&argument_bytes[at]) + 1)
        argv[argc++] = &argument_bytes[at];

    const command_line cmd = parse_command_line(static_cast<int>(argc), argv.data());
    // A name taken in GBK is kept in UTF-8, and is still a name there.
    if (cmd.learner &&
        !learner_name_of(cmd.learner->text(), text_encoding::utf8))
        fail("a learner's name not kept as a name", {cmd.learner->utf8.data()});
    if (cmd.action == program_action::drill)
        run_both(bytes, cmd.settings);
    else
        check_answer(cmd);
}

// What the report relies on of every row read.
void check_row(const record_row& row)
{
    const std::string_view name = row.learner.text();
    if (!learner_name_of(name, text_encoding::utf8))
        fail("a row's learner is no name", name);
    if (row.settings.range < RANGE_MIN || row.settings.range > RANGE_MAX ||
        !valid_ops(row.settings.ops))
        fail("a row's settings out of bounds", row.settings.ops);
    if (row.question_no < 1 || row.question_no > QUESTION_COUNT ||
        row.question.left < 0 || row.question.right < 0 || row.attempt_count < 0 ||
        row.attempt_count > MAX_ATTEMPTS || row.tenths < -1)
        fail("a row's numbers out of bounds", name);
    if (row.points != 10 && row.points != 7 && row.points != 5 && row.points != 0)
        fail("a row's points", name);
}

// A table grown to hold count things is at most about twice (for the
// facts, kept at most half full, four times) as big, and never holds more
// than one thing a row: memory grows with the input, not faster.
bool bounded(std::size_t room, std::size_t count, std::size_t rows,
             std::size_t first_room, std::size_t growth)
{
    return count <= rows && room <= std::max(first_room, growth * count);
}

// The day every report here is read.
const record_day REPORT_DAY = day_of(2026, 12, 24);
// Noon of that day, UTC: a drill dated after it ranks below the others.
const long long REPORT_NOW = (static_cast<long long>(REPORT_DAY) * 86400) + (12 * 3600);
// No drill dated up to then is dated later than its next day, in the
// largest offset.
const record_day LATEST_UP_TO_NOW = REPORT_DAY + 1;

void check_progress(const progress& p, long long rows)
{
    const auto n = static_cast<std::size_t>(rows);
    if (p.rows != rows || !bounded(p.learner_room, p.learner_count, n, 4, 2) ||
        !bounded(p.fact_room, p.fact_count, n, 1024, 4) || p.out_of_memory)
        fail("the progress tables out of bounds", {});
    long long asked = 0;
    for (std::size_t k = 0; k < p.learner_count; ++k) {
        const learner_progress& l = p.learners[k];
        std::array<scored_drill, LAST_SCORES> scores{};
        const std::size_t count = last_scores(l, scores);
        if (l.drills < 1 || l.drills > rows ||
            count != std::min<std::size_t>(static_cast<std::size_t>(l.drills), LAST_SCORES) ||
            l.best < 0 || l.best > 100 || l.first_day > l.last_day)
            fail("a learner's drills", l.name.text());
        for (std::size_t s = 0; s < count; ++s) {
            // A drill dated ahead may come after the last day, which is the
            // last of those dated up to now.
            const bool ahead = scores[s].day >= REPORT_DAY - 1;
            if (scores[s].score < 0 || scores[s].score > l.best ||
                scores[s].day < l.first_day || (scores[s].day > l.last_day && !ahead))
                fail("a learner's last scores", l.name.text());
        }
        for (const kind_progress& kind : l.kinds) {
            if (kind.right_at_once > kind.asked || kind.timed > kind.asked)
                fail("a kind's answers", l.name.text());
            asked += kind.asked;
        }
        // The weeks shown: up to eight, the last the last drill's, each
        // drill in at most one of them; for a learner whose every drill is
        // dated ahead, today's week alone.
        long long weekly_drills = 0;
        for (const week_practice& week : l.weeks)
            weekly_drills += week.drills;
        if (l.last_day > LATEST_UP_TO_NOW) {
            if (l.window.weeks != 1 || week_index(l.window, REPORT_DAY) != 0)
                fail("the weeks of a learner whose drills are all ahead", l.name.text());
            continue;
        }
        if (l.window.weeks < 1 || l.window.weeks > WEEKS_KEPT ||
            week_index(l.window, l.last_day) != l.window.weeks - 1 ||
            week_index(l.window, l.window.first_monday) != 0 || weekly_drills > l.drills ||
            l.weeks[static_cast<std::size_t>(l.window.weeks - 1)].drills == 0)
            fail("a learner's weeks", l.name.text());
    }
    if (asked != rows)
        fail("rows not counted once each", {});
}

// Columns a line of the report takes, as a CJK terminal shows it: two for
// every character that is not ASCII. Colour's escape sequences take none.
int columns_of(std::string_view line, text_encoding encoding, bool colour)
{
    int columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte == 0x1b && colour) {
            const std::size_t end = line.find('m', at);
            if (end == std::string_view::npos || line[at + 1] != '[')
                fail("an escape sequence cut short", line);
            at = end + 1;
            continue;
        }
        if (byte < 0x20 || byte == 0x7f)
            fail("a control character in the report", line);
        if (encoding != text_encoding::utf8) {
            // A GBK character is two bytes, each a column.
            columns += 1;
            ++at;
            continue;
        }
        const utf8_char c = decode_utf8(line.data() + at, line.size() - at);
        if (c.code_point == 0)
            fail("the report is not UTF-8", line.substr(at));
        columns += byte < 0x80 ? 1 : 2;
        at += c.length;
    }
    return columns;
}

void check_report(std::string_view report, text_encoding encoding, bool colour)
{
    if (report.empty() || report.back() != '\n')
        fail("the report does not end a line", report);
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = report.find('\n', at);
        const std::string_view line = report.substr(at, end - at);
        if (columns_of(line, encoding, colour) > 80)
            fail("a line wider than 80 columns", line);
        at = end + 1;
    }
}

// The report of learner (every learner where null) in one style, checked.
void report_in(const progress& p, const learner_name* learner, bool chinese,
               report_glyphs glyphs, text_encoding encoding, bool colour)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr)
        std::abort();
    write_report(p, learner, {chinese, glyphs, colour, {encoding, write_bytes}},
                 REPORT_DAY, out);
    if (std::fclose(out) != 0)
        std::abort();
    check_report({text, size}, encoding, colour);
    std::free(text);
}

// The page of learner (every learner where null), checked: a whole page,
// and no element made of what the record holds.
void page_of(const progress& p, const learner_name* learner, bool chinese)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr)
        std::abort();
    if (!write_page(p, learner, chinese, REPORT_DAY, out))
        std::abort();
    if (std::fclose(out) != 0)
        std::abort();
    const std::string_view page(text, size);
    if (!page.starts_with("<!DOCTYPE html>\n") || !page.ends_with("</html>\n") ||
        page.find("<script") != std::string_view::npos ||
        page.find("<img") != std::string_view::npos)
        fail("the page is not whole, or holds an element of the record's", page);
    std::free(text);
}

std::string record_bytes;

// A drill of the learner's spaced by what was read, under the settings of
// their latest drill (the range raised to what ten questions need, and
// kept small enough that hunting for the one fact not yet due stays
// quick), on the day of that drill and a fortnight later.
void play_spaced(const progress& p, std::size_t learner)
{
    const learner_progress& l = p.learners[learner];
    constexpr std::string_view SIGNS = "+-x/";
    std::array<char, OP_KIND_COUNT> ops{};
    std::size_t kinds = 0;
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        if (l.latest_kinds[k])
            ops[kinds++] = SIGNS[k];
    }
    const std::string_view named(ops.data(), kinds);
    const drill_settings settings = {
        std::clamp(l.latest_range, smallest_range(named), 50), named};
    for (const int later : {0, 14}) {
        const learner_facts facts{&p, learner, l.last_day + later};
        const question_source source = question_source_for(facts, settings);
        run_and_check({nullptr, 0}, settings, text_encoding::utf8, &source);
    }
}

// Each row of record_bytes to each_row, once the header is the record's;
// how many there were.
template <typename Each>
long long read_rows(Each each_row)
{
    std::FILE* in = !record_bytes.empty()
        ? fmemopen(record_bytes.data(), record_bytes.size(), "r")
        : std::fopen("/dev/null", "r");
    if (in == nullptr)
        std::abort();
    record_reader reader{};
    reader.in = in;
    long long rows = 0;
    if (read_header(reader) == header_check::record) {
        record_row row{};
        for (long long line = 2;; ++line) {
            const row_result result = read_row(reader, row);
            if (result == row_result::end)
                break;
            // One line, and one line only, for every row read or passed over.
            if (result == row_result::unreadable || reader.line_no != line)
                fail("a line not read as a line", record_bytes);
            if (result == row_result::row) {
                each_row(row);
                ++rows;
            }
        }
        const auto lines = static_cast<long long>(std::count(
                               record_bytes.begin(), record_bytes.end(), '\n')) +
                           (!record_bytes.ends_with('\n') ? 1 : 0);
        if (reader.line_no != lines)
            fail("lines left unread or read twice", record_bytes);
    }
    std::fclose(in);
    return rows;
}

void play_record(input_bytes bytes)
{
    record_bytes.clear();
    if ((bytes.take() & 1) == 0)
        record_bytes.append(UTF8_MARK).append(RECORD_HEADER).append(CSV_LINE_END);
    record_bytes.append(reinterpret_cast<const char*>(bytes.data), bytes.size);
    // Read as a report reads it: the paces, then the rest, the weeks
    // wanted up to the day it is read.
    progress p{};
    p.weekly = {true, REPORT_DAY};
    p.now = REPORT_NOW;
    read_rows([&p](const record_row& row) { add_pace(p, row); });
    settle_pace(p);
    const long long rows = read_rows([&p](const record_row& row) {
        check_row(row);
        add_row(p, row);
    });
    finish_progress(p);
    check_progress(p, rows);
    using enum report_glyphs;
    for (const bool chinese : {false, true}) {
        report_in(p, nullptr, chinese, utf8, text_encoding::utf8, chinese);
        report_in(p, nullptr, chinese, gbk, text_encoding::gbk, !chinese);
        report_in(p, nullptr, chinese, ascii, text_encoding::gbk_ascii_signs, false);
    }
    if (p.learner_count > 0)
        report_in(p, &p.learners[p.learner_count - 1].name, true, utf8,
                  text_encoding::utf8, false);
    const learner_name nobody = *learner_name_of("Nobody", text_encoding::utf8);
    report_in(p, &nobody, false, ascii, text_encoding::gbk_ascii_signs, false);
    page_of(p, nullptr, false);
    if (p.learner_count > 0)
        page_of(p, &p.learners[0].name, true);
    if (p.learner_count > 0)
        play_spaced(p, 0);
    free_progress(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    input_bytes bytes{data, size};
    switch (bytes.take() % 4) {
    case 0: run_both(bytes, DEFAULT_SETTINGS); break;
    case 1: play_settings(bytes); break;
    case 2: play_command_line(bytes); break;
    default: play_record(bytes); break;
    }
    return 0;
}
