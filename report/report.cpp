// The progress report, drawn in 80 columns with the characters the
// console has, so that its columns line up however a terminal shows East
// Asian "ambiguous" characters (one column wide on most, two on some CJK
// ones): in a line, what comes before a column is ASCII, Chinese (two
// columns everywhere) or a UTF-8 mark one column wide everywhere; a bar,
// a fact with its × or ÷, and a name in the class's overview come last.
// Lines are measured counting every character beyond ASCII as two, the
// most any terminal gives one.
#include "report/report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/colour.h"
#include "record/schedule.h"
#include "report/figures.h"
#include "report/report_texts.h"
#include "text/decimal.h"
#include "text/slice.h"
#include "text/write.h"

namespace {

struct glyph_set {
    std::string_view bar;
    std::array<std::string_view, 4> marks;  // by fact_state
    int width;                              // of each, in columns
};

constexpr glyph_set gbk_glyphs()
{
    const report_marks& m = REPORT_MARKS;
    return {m.gbk_bar.gbk, {m.missed.gbk, m.new_fact.gbk, m.learning.gbk, m.mastered.gbk}, 2};
}

// By report_glyphs: utf8, gbk (in GB2312 too), ascii.
constexpr std::array<glyph_set, 3> GLYPHS = {{
    {UTF8_BAR, {UTF8_MARKS[0], UTF8_MARKS[1], UTF8_MARKS[2], UTF8_MARKS[3]}, 1},
    gbk_glyphs(),
    {"#", {"x", ".", "o", "*"}, 1},
}};

constexpr std::array<report_colour, 4> STATE_COLOURS = {
    report_colour::poor, report_colour::faint, report_colour::fair,
    report_colour::good};

const glyph_set& glyphs_of(const report_style& style)
{
    return GLYPHS[static_cast<std::size_t>(style.glyphs)];
}

// Where the report goes, and how.
struct page {
    const report_style& style;
    std::FILE* out;

    [[nodiscard]] text_out to() const { return {style.output, out, style.colour}; }
};

const char* text_of(const page& p, const message_text& text)
{
    return in_language(text, p.style.chinese, p.style.output.encoding);
}

// An empty cell writes nothing: its view may point nowhere, which the C
// library's fwrite is not to be given.
void put(const page& p, std::string_view bytes)
{
    if (!bytes.empty())
        p.style.output.write(p.out, bytes);
}

void colour(const page& p, report_colour c)
{
    if (p.style.colour)
        set_colour(p.out, c);
}

// Columns a text takes at most: one for ASCII, two for any other
// character (in UTF-8 a lead byte, in GBK a pair of bytes). Exact for the
// report's own texts, whose other characters are Chinese; the UTF-8 marks
// are placed by their own width.
int width_of(std::string_view text, const report_style& style)
{
    const bool utf8 = style.output.encoding == text_encoding::utf8;
    int width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A UTF-8 continuation byte adds nothing; each of a GBK pair's two
        // bytes adds one.
        const bool continuation = utf8 && (byte & 0xc0U) == 0x80U;
        if (!continuation)
            width += utf8 && byte >= 0x80 ? 2 : 1;
    }
    return width;
}

void pad(const page& p, int columns)
{
    for (int k = 0; k < columns; ++k)
        put(p, " ");
}

// A template of REPORT_TEXTS, its values written as its text is.
void put_template(const page& p, const message_text& text,
                  std::initializer_list<template_value> values = {})
{
    write_template(p.to(), text_of(p, text), values);
}

// Columns a template of REPORT_TEXTS takes, its one value (if it has one)
// in place of its mark.
int template_width(const page& p, const message_text& text, std::string_view value)
{
    const std::string_view t = text_of(p, text);
    const bool has_value = t.find('%') != std::string_view::npos;
    return width_of(t, p.style) + (has_value ? width_of(value, p.style) - 2 : 0);
}

// A value of a template, written as the template's own text.
template_value value(char mark, std::string_view text,
                     report_colour colour = report_colour::plain)
{
    return {mark, text, value_form::text, colour};
}

// value, right-aligned in width columns.
void put_number(const page& p, long long value, int width)
{
    number_text text{};
    const std::string_view s = decimal(text, value);
    pad(p, width - static_cast<int>(s.size()));
    put(p, s);
}


void put_name(const page& p, const learner_name& name)
{
    write_template(p.to(), "%w", {{'w', name.text(), value_form::name}});
}

void put_summary(const page& p, const learner_progress& l)
{
    number_text drills{};
    number_text best{};
    date_text first{};
    date_text last{};
    const message_text& text = l.drills == 1                ? REPORT_TEXTS.summary_one
                            : l.first_day == l.last_day ? REPORT_TEXTS.summary_one_day
                                                        : REPORT_TEXTS.summary;
    put_template(p, text,
                 {value('n', decimal(drills, l.drills)), value('f', date(first, l.first_day)),
                  value('t', date(last, l.last_day)), value('b', decimal(best, l.best))});
}

// One bar a drill: a block for every five points. The score comes before
// the bar, so that it lines up whatever width the terminal gives a block.
void put_scores(const page& p, const learner_progress& l)
{
    put_template(p, REPORT_TEXTS.last_drills);
    std::array<scored_drill, LAST_SCORES> scores{};
    const std::size_t count = last_scores(l, scores);
    const glyph_set& g = glyphs_of(p.style);
    for (std::size_t k = 0; k < count; ++k) {
        date_text day{};
        put(p, "    ");
        put(p, date(day, scores[k].day));
        put_number(p, scores[k].score, 5);
        const int blocks = scores[k].score / 5;
        if (blocks > 0) {
            put(p, "  ");
            colour(p, colour_of_score(scores[k].score));
            for (int b = 0; b < blocks; ++b)
                put(p, g.bar);
            colour(p, report_colour::plain);
        }
        put(p, "\n");
    }
}

constexpr std::array<int, 4> KIND_COLUMNS = {20, 8, 16, 14};

// text in a cell of that many columns, at its left or its right; returns
// the columns taken, more where the text is wider.
int put_cell(const page& p, std::string_view text, int columns, bool left)
{
    const int width = width_of(text, p.style);
    if (!left)
        pad(p, columns - width);
    put(p, text);
    if (left)
        pad(p, columns - width);
    return std::max(columns, width);
}

void put_kinds(const page& p, const learner_progress& l)
{
    put(p, "  ");
    put_cell(p, text_of(p, REPORT_TEXTS.kind_column), KIND_COLUMNS[0], true);
    put_cell(p, text_of(p, REPORT_TEXTS.asked_column), KIND_COLUMNS[1], false);
    put_cell(p, text_of(p, REPORT_TEXTS.right_column), KIND_COLUMNS[2], false);
    put_cell(p, text_of(p, REPORT_TEXTS.median_column), KIND_COLUMNS[3], false);
    put(p, "\n");
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        const kind_progress& kind = l.kinds[k];
        if (kind.asked == 0)
            continue;
        number_text asked{};
        std::array<char, 32> share{};
        const long long percent = (kind.right_at_once * 100 + kind.asked / 2) / kind.asked;
        char* const share_end = put_decimal(share.data(), percent);
        *share_end = '%';
        put(p, "  ");
        put_cell(p, text_of(p, KINDS[k].name), KIND_COLUMNS[0], true);
        put_cell(p, decimal(asked, kind.asked), KIND_COLUMNS[1], false);
        put_cell(p, {share.data(), static_cast<std::size_t>(share_end + 1 - share.data())},
                 KIND_COLUMNS[2], false);
        const int median = median_tenths(kind);
        if (median < 0) {
            put_cell(p, "-", KIND_COLUMNS[3], false);
        } else {
            // The unit is part of the cell: "3.4 s", "3.4 秒".
            tenths_text time{};
            const std::string_view t = tenths_decimal(time, median);
            pad(p, KIND_COLUMNS[3] - template_width(p, REPORT_TEXTS.seconds, t));
            put_template(p, REPORT_TEXTS.seconds, {value('v', t)});
        }
        put(p, "\n");
    }
}

void put_states(const page& p, const progress& pr, std::size_t learner,
                const learner_progress& l, record_day today)
{
    const kind_ranges ranges = practised_ranges(l);
    const state_counts counts = count_states(pr, learner, ranges);
    number_text allowed{};
    put_template(p, REPORT_TEXTS.allowed,
                 {value('n', decimal(allowed, question_count(ranges)))});
    std::array<number_text, 4> n{};
    const auto of = [&](fact_state s) {
        const auto k = static_cast<std::size_t>(s);
        return decimal(n[k], counts.by_state[k]);
    };
    put_template(p, REPORT_TEXTS.states,
                 {value('m', of(fact_state::mastered)), value('l', of(fact_state::learning)),
                  value('x', of(fact_state::missed)), value('e', of(fact_state::new_fact))});
    // A slower learner is measured by their own pace: the parent is told
    // by how much.
    if (const int limit = fluent_tenths_of(l); limit > FLUENT_TENTHS) {
        tenths_text time{};
        put_template(p, REPORT_TEXTS.own_pace, {value('v', tenths_decimal(time, limit))});
    }
    number_text due{};
    put_template(p, REPORT_TEXTS.due_today,
                 {value('n', decimal(due, due_count({&pr, learner, today}, ranges)))});
}

// How often a fact was missed: "once", "4 times".
const message_text& missed_text(int missed)
{
    return missed == 1 ? REPORT_TEXTS.missed_once : REPORT_TEXTS.missed_times;
}

int missed_width(const page& p, int missed)
{
    number_text times{};
    return template_width(p, missed_text(missed), decimal(times, missed));
}

// The question as the console shows it: 7 × 8, or 7 x 8.
void put_fact(const page& p, const fact& f)
{
    const kind_rule& rule = rule_of(f.kind);
    number_text left{};
    number_text right{};
    const std::string_view l = decimal(left, f.left);
    const std::string_view sign =
        p.style.glyphs == report_glyphs::ascii  ? rule.ascii_sign
        : p.style.glyphs == report_glyphs::utf8 ? rule.sign.utf8
                                                : rule.sign.gbk;
    const std::string_view r = decimal(right, f.right);
    put(p, l);
    put(p, " ");
    put(p, sign);
    put(p, " ");
    put(p, r);
}

void put_most_missed(const page& p, const progress& pr, std::size_t learner)
{
    std::array<const fact_slot*, MOST_MISSED> top{};
    const std::size_t count = most_missed(pr, learner, top);
    if (count == 0) {
        put_template(p, REPORT_TEXTS.missed_none);
        return;
    }
    put_template(p, REPORT_TEXTS.missed_most);
    // The counts first, right-aligned: a fact's × or ÷ is as wide as the
    // terminal makes it.
    int widest = 0;
    for (std::size_t k = 0; k < count; ++k)
        widest = std::max(widest, missed_width(p, top[k]->history.missed));
    for (std::size_t k = 0; k < count; ++k) {
        const int missed = top[k]->history.missed;
        number_text times{};
        put(p, "    ");
        pad(p, widest - missed_width(p, missed));
        put_template(p, missed_text(missed), {value('n', decimal(times, missed))});
        put(p, "  ");
        put_fact(p, top[k]->key);
        put(p, "\n");
    }
}

void put_mark(const page& p, fact_state s)
{
    const glyph_set& g = glyphs_of(p.style);
    colour(p, STATE_COLOURS[static_cast<std::size_t>(s)]);
    put(p, g.marks[static_cast<std::size_t>(s)]);
    colour(p, report_colour::plain);
}

// Rows by the left factor, columns by the right, each cell a fact.
void put_grid(const page& p, const progress& pr, std::size_t learner,
              const learner_progress& l)
{
    const glyph_set& g = glyphs_of(p.style);
    const int size = grid_size(l);
    // The legend's marks in the colours of the cells.
    const auto mark = [&](char letter, fact_state s) {
        const auto k = static_cast<std::size_t>(s);
        return value(letter, g.marks[k], STATE_COLOURS[k]);
    };
    put_template(p, REPORT_TEXTS.grid_title,
                 {mark('m', fact_state::mastered), mark('l', fact_state::learning),
                  mark('x', fact_state::missed), mark('e', fact_state::new_fact)});
    put(p, "      ");
    for (int right = 0; right <= size; ++right)
        put_number(p, right, 3);
    put(p, "\n");
    for (int left = 0; left <= size; ++left) {
        put_number(p, left, 6);
        for (int right = 0; right <= size; ++right) {
            const fact f{left, op_kind::multiplication, right};
            pad(p, 3 - g.width);
            put_mark(p, state_of(history_of(pr, learner, f)));
        }
        put(p, "\n");
    }
}




// The weeks' table: its Monday, the facts mastered at its end, the change
// from the week before, its drills and minutes, and a bar.
constexpr std::array<int, 5> WEEK_COLUMNS = {10, 10, 8, 8, 9};
constexpr int WEEK_BAR_MAX = 14;

void put_weeks(const page& p, const learner_progress& l, const mastered_counts& counts)
{
    const week_window& w = l.window;
    if (w.weeks == 0)
        return;
    put_template(p, REPORT_TEXTS.weeks_title);
    put(p, "    ");
    put_cell(p, text_of(p, REPORT_TEXTS.week_column), WEEK_COLUMNS[0], true);
    put_cell(p, text_of(p, REPORT_TEXTS.mastered_column), WEEK_COLUMNS[1], false);
    put_cell(p, text_of(p, REPORT_TEXTS.change_column), WEEK_COLUMNS[2], false);
    put_cell(p, text_of(p, REPORT_TEXTS.drills_column), WEEK_COLUMNS[3], false);
    put_cell(p, text_of(p, REPORT_TEXTS.minutes_column), WEEK_COLUMNS[4], false);
    put(p, "\n");
    // The last WEEKS_SHOWN of the weeks kept.
    const auto kept = static_cast<std::size_t>(w.weeks);
    const std::size_t first = kept > WEEKS_SHOWN ? kept - WEEKS_SHOWN : 0;
    const long long most =
        *std::max_element(counts.weeks.begin() + first, counts.weeks.begin() + kept);
    for (std::size_t k = first; k < kept; ++k) {
        const long long mastered = counts.weeks[k];
        date_text monday{};
        number_text n{};
        number_text change{};
        number_text drills{};
        number_text minutes{};
        put(p, "    ");
        const record_day week_monday = w.first_monday + 7 * static_cast<int>(k);
        put_cell(p, date(monday, week_monday), WEEK_COLUMNS[0], true);
        put_cell(p, decimal(n, mastered), WEEK_COLUMNS[1], false);
        put_cell(p, week_change(change, l, counts, k), WEEK_COLUMNS[2], false);
        put_cell(p, decimal(drills, l.weeks[k].drills), WEEK_COLUMNS[3], false);
        // The seconds added up, to the nearest minute.
        put_cell(p, decimal(minutes, minutes_of(l.weeks[k].tenths)), WEEK_COLUMNS[4], false);
        // Scaled to the best week; a fact mastered shows at least a block.
        const long long blocks = most == 0 ? 0 : (mastered * WEEK_BAR_MAX + most - 1) / most;
        if (blocks > 0) {
            put(p, "  ");
            colour(p, report_colour::good);
            for (long long b = 0; b < blocks; ++b)
                put(p, glyphs_of(p.style).bar);
            colour(p, report_colour::plain);
        }
        put(p, "\n");
    }
}

void put_learner(const page& p, const progress& pr, std::size_t learner,
                 record_day today)
{
    const learner_progress& l = pr.learners[learner];
    put_name(p, l.name);
    put(p, "\n");
    put_summary(p, l);
    put_scores(p, l);
    put_weeks(p, l, count_mastered(pr, learner, practised_ranges(l)));
    put_kinds(p, l);
    put_states(p, pr, learner, l, today);
    put_most_missed(p, pr, learner);
    if (l.multiplied)
        put_grid(p, pr, learner, l);
}

constexpr int LINE_COLUMNS = 80;

// Columns a name takes at most, as width_of counts them: one for ASCII,
// two for any other character. Names are UTF-8 whatever the console's
// encoding, and GBK, where they are written so, takes two for each too.
int name_width(std::string_view utf8)
{
    int width = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xc0U) != 0x80U)
            width += byte < 0x80 ? 1 : 2;
    }
    return width;
}

// The name, cut short with an ellipsis where it is wider than room.
void put_name_within(const page& p, const learner_name& name, int room)
{
    const std::string_view text = name.text();
    if (name_width(text) <= room) {
        put_name(p, name);
        return;
    }
    const bool ascii = p.style.glyphs == report_glyphs::ascii;
    const std::string_view ellipsis =
        ascii ? "..." : in_encoding(ELLIPSIS, p.style.output.encoding);
    const int fits = room - (ascii ? 3 : 2);
    std::size_t cut = 0;
    for (int width = 0; cut < text.size();) {
        std::size_t next = cut + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0U) == 0x80U)
            ++next;
        width += name_width(slice(text, cut, next - cut));
        if (width > fits)
            break;
        cut = next;
    }
    write_template(p.to(), "%w", {{'w', slice(text, 0, cut), value_form::name}});
    put(p, ellipsis);
}

// The class at a glance: a line a learner, the name last, as it may be of
// any characters and cut short.
constexpr std::array<int, 5> OVERVIEW_COLUMNS = {6, 10, 12, 8, 8};

// A learner's line: drills, last drill, mastered out of allowed, the
// change over the last seven days, due today, and the name in what is left
// of 80 columns.
void put_overview_line(const page& p, const progress& pr, std::size_t learner,
                       record_day today)
{
    const learner_progress& l = pr.learners[learner];
    const kind_ranges ranges = practised_ranges(l);
    const mastered_counts counts = count_mastered(pr, learner, ranges);
    number_text drills{};
    date_text last{};
    std::array<char, 64> mastered{};
    number_text change{};
    number_text due{};
    char* end = put_decimal(mastered.data(), counts.now);
    *end++ = '/';
    end = put_decimal(end, question_count(ranges));
    const std::string_view out_of{mastered.data(), static_cast<std::size_t>(end - mastered.data())};
    put(p, "  ");
    int used = 2 + put_cell(p, decimal(drills, l.drills), OVERVIEW_COLUMNS[0], false);
    put(p, "  ");
    used += 2 + put_cell(p, date(last, l.last_day), OVERVIEW_COLUMNS[1], true);
    used += put_cell(p, out_of, OVERVIEW_COLUMNS[2], false);
    used += put_cell(p, change_text(change, counts.now - counts.week_ago), OVERVIEW_COLUMNS[3],
                     false);
    used += put_cell(p, decimal(due, due_count({&pr, learner, today}, ranges)),
                     OVERVIEW_COLUMNS[4], false);
    put(p, "  ");
    put_name_within(p, l.name, LINE_COLUMNS - used - 2);
    put(p, "\n");
}

void put_overview(const page& p, const progress& pr, record_day today)
{
    number_text learners{};
    put_template(p, REPORT_TEXTS.overview_title,
                 {value('n', decimal(learners, static_cast<long long>(pr.learner_count)))});
    put(p, "  ");
    put_cell(p, text_of(p, REPORT_TEXTS.drills_column), OVERVIEW_COLUMNS[0], false);
    put(p, "  ");
    put_cell(p, text_of(p, REPORT_TEXTS.last_drill_column), OVERVIEW_COLUMNS[1], true);
    put_cell(p, text_of(p, REPORT_TEXTS.mastered_column), OVERVIEW_COLUMNS[2], false);
    put_cell(p, text_of(p, REPORT_TEXTS.week_change_column), OVERVIEW_COLUMNS[3], false);
    put_cell(p, text_of(p, REPORT_TEXTS.due_column), OVERVIEW_COLUMNS[4], false);
    put(p, "  ");
    put(p, text_of(p, REPORT_TEXTS.learner_column));
    put(p, "\n");
    for (std::size_t k = 0; k < pr.learner_count; ++k)
        put_overview_line(p, pr, k, today);
}

}  // namespace

report_style report_style_for(const console_output& output, std::FILE* out)
{
    report_glyphs glyphs = report_glyphs::ascii;
    if (output.encoding == text_encoding::utf8)
        glyphs = report_glyphs::utf8;
    else if (output.encoding == text_encoding::gbk)
        glyphs = report_glyphs::gbk;
    return {messages_in_chinese(), glyphs, colour_wanted(out), output};
}

void write_report(const progress& pr, const learner_name* learner,
                  const report_style& style, record_day today, std::FILE* out,
                  long long all_damaged)
{
    const page p{style, out};
    if (all_damaged > 0) {
        number_text n{};
        put_template(p, REPORT_TEXTS.only_damaged, {{'n', decimal(n, all_damaged)}});
        return;
    }
    if (learner != nullptr) {
        for (std::size_t k = 0; k < pr.learner_count; ++k) {
            if (pr.learners[k].name.text() == learner->text()) {
                put_learner(p, pr, k, today);
                return;
            }
        }
        put_template(p, REPORT_TEXTS.no_drills,
                     {{'w', learner->text(), value_form::name}});
        return;
    }
    if (pr.learner_count == 0)
        put_template(p, REPORT_TEXTS.empty_record);
    if (pr.learner_count > 1) {
        put_overview(p, pr, today);
        put(p, "\n");
    }
    for (std::size_t k = 0; k < pr.learner_count; ++k) {
        if (k > 0)
            put(p, "\n");
        put_learner(p, pr, k, today);
    }
}
