// The arithmetic drill: ten questions, three attempts each, a verdict.
//
// Nothing here reaches for stdin, stdout or rand directly: every run is
// handed a drill_io, so the same code serves the console programs and the
// tests that drive it from memory with a scripted generator.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "drill/answer_input.h"
#include "drill/kinds.h"
#include "platform/console.h"
#include "text/voice.h"

inline constexpr int QUESTION_COUNT = 10;
inline constexpr int MAX_ATTEMPTS = 3;
inline constexpr int QUESTION_TEXT_SIZE = 20;

// What a parent or teacher may choose: the largest number (RANGE_MIN to
// RANGE_MAX), and the kinds of sum, each character of ops one kind (+ - x
// or * /), drawn as often as it appears. The command line hands the drill
// only settings it has checked: a valid range, valid ops.
struct drill_settings {
    int range;
    std::string_view ops;
};

inline constexpr int RANGE_MIN = 1;
inline constexpr int RANGE_MAX = 1000;
inline constexpr int DEFAULT_RANGE = 50;
inline constexpr drill_settings DEFAULT_SETTINGS = {DEFAULT_RANGE, "+-"};

using question_text = std::array<char, QUESTION_TEXT_SIZE>;
using question_log_slots = std::array<question_text, QUESTION_COUNT>;

struct question {
    int left;
    int right;
    op_kind kind;
    int expected;
    question_text text;  // NUL-terminated, ends in a line feed
};

struct drill_state {
    int question_no;
    int score;
    question_log_slots question_log;
};

// A source of non-negative integers, drawn three per candidate question.
struct generator {
    int (*draw)(void* context);
    void* context;
};

// What happens in a drill, for whoever keeps a record of it (see
// record/record.h); a drill without one has every member null.
struct drill_observer {
    void (*question_shown)(void* context, const question& q);
    void (*attempt_read)(void* context, const attempt& a);
    void (*question_ended)(void* context, int points);
    // After the verdict has reached the learner, before the key wait.
    void (*drill_ended)(void* context);
    void* context;
};

// The classes of fact that a drill spaced by a learner's record chooses
// from: those due again, those never asked, those not due yet.
enum class fact_class { due, new_fact, not_due };

// At most this many facts never asked come into one spaced drill.
inline constexpr long long NEW_FACTS_MAX = 3;

// Where a drill's questions come from when a learner's record spaces them
// (record/schedule.h makes one): the facts due, the most overdue first,
// and how many of the facts the settings allow are new and not yet due.
// classify tells the class of any fact the settings allow.
struct question_source {
    std::array<fact, QUESTION_COUNT> due;
    int due_count;
    long long new_count;
    long long not_due_count;
    fact_class (*classify)(const void* context, const fact& f);
    const void* context;
};

struct drill_io {
    answer_stream in;  // the answers, and what reading them has found
    std::FILE* out;
    // The program, the console's form of texts (out's too), and err,
    // where a failed read or write is said.
    voice speaker;
    generator gen;
    int (*read_key)();
    drill_observer observer;
    // Null: every question drawn as it comes, as without a record.
    const question_source* source = nullptr;
};

// stdin, stdout, stderr, std::rand, and the console's output and key read.
drill_io standard_drill_io(const char* program);

// Runs one drill through to the closing key press; returns the score. If
// the output cannot be written it says so, stops asking and does not wait.
// The run reads through its own copy of io, so what its reading finds (a
// byte order mark, say) lasts for the run.
int run_drill(drill_io io, const drill_settings& settings = DEFAULT_SETTINGS);

// 0 after a drill read and written out in full; EXIT_FAILURE after a read
// error or when the output was lost (each said when it happened).
int exit_status(const drill_io& io);

// The verdicts, tried from the top; a score that meets none of them gets
// VERDICT_OTHERWISE. The leading line feed leaves an empty line before
// the word.
struct verdict_row {
    int more_than;
    const char* text;
};
inline constexpr std::array<verdict_row, 4> VERDICT_TABLE = {{
    {89, "\nSMART"},
    {79, "\nGOOD"},
    {69, "\nOK"},
    {59, "\nPASS"},
}};
inline constexpr const char* VERDICT_OTHERWISE = "\nTRY AGAIN";

const char* verdict_for(int score);

// Draws until a question keeps to the settings and is new to this run; on
// return question_log[question_no] holds its text, whose × and ÷ are in
// the given encoding (x and / where the console has neither).
question make_question(question_log_slots& question_log, int question_no,
                       generator gen,
                       const drill_settings& settings = DEFAULT_SETTINGS,
                       text_encoding encoding = text_encoding::gbk);

// As make_question, passing over at no cost each candidate that source
// puts in another class than wanted.
question make_question(question_log_slots& question_log, int question_no,
                       generator gen, const drill_settings& settings,
                       text_encoding encoding, const question_source& source,
                       fact_class wanted);

// The question that asks f, its text in the given encoding.
question question_of(const fact& f, text_encoding encoding);

// A spaced drill's ten questions, in the order asked, with their texts in
// question_log: the due facts (ten at most); then, drawn with gen as
// make_question draws, up to NEW_FACTS_MAX new facts, facts not yet due,
// and, once those run out, any question. The due and the drawn take turns
// while both last, a drawn one first.
void plan_questions(const question_source& source, generator gen,
                    const drill_settings& settings, text_encoding encoding,
                    question_log_slots& question_log,
                    std::array<question, QUESTION_COUNT>& questions);

// The range each kind of sum is drawn at, 0 for a kind not drawn: what
// one drill's settings are, and what a learner's recent drills add up to.
using kind_ranges = std::array<int, OP_KIND_COUNT>;
kind_ranges ranges_of(const drill_settings& settings);

// The number of different questions drawn at these ranges, and whether a
// fact could be one of them.
long question_count(const kind_ranges& ranges);
bool in_ranges(const fact& f, const kind_ranges& ranges);

// The number of different questions the settings allow, and the smallest
// range that allows QUESTION_COUNT of them with these ops (0 if none does).
long question_count(const drill_settings& settings);
int smallest_range(std::string_view ops);

// Puts q to the learner; returns the points earned: 10, 7, 5 or 0. The
// answers are read on from where io.in stands.
int ask_question(const question& q, drill_io& io);
