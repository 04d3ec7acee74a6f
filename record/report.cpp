// The progress report, drawn in 80 columns with the characters the
// console has, counting each wide or ambiguous character (Chinese, and the
// marks and bars) as two columns, as CJK terminals show them.
#include "record/report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "drill/messages.h"
#include "platform/arguments.h"
#include "platform/colour.h"
#include "record/decimal.h"
#include "record/report_texts.h"
#include "record/schedule.h"

namespace {

struct glyph_set {
    std::string_view bar;
    std::array<std::string_view, 4> marks;  // by fact_state
    int width;                              // of each, in columns
};

// By fact_state: missed, new, learning, mastered.
constexpr std::array<glyph_set, 3> GLYPHS = {{
    {"\u2588", {"\u00d7", "\u00b7", "\u25cb", "\u25cf"}, 2},
    // GBK bytes, in GB2312 too: ■ × ・ ○ ●.
    {"\xa1\xf6", {"\xa1\xc1", "\xa1\xa4", "\xa1\xf0", "\xa1\xf1"}, 2},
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
};

const char* text_of(const page& p, const help_text& text)
{
    return in_language(text, p.style.chinese, p.style.output.encoding);
}

void put(const page& p, std::string_view bytes)
{
    p.style.output.write(p.out, bytes);
}

void colour(const page& p, report_colour c)
{
    if (p.style.colour)
        set_colour(p.out, c);
}

// Columns a text takes: one for ASCII, two for any other character (in
// UTF-8 a lead byte, in GBK a pair of bytes).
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

// A template's %1 to %4 with values, the text in the console's form, each
// value in its colour where one is given.
void put_template(const page& p, const help_text& text,
                  std::array<std::string_view, 4> values = {},
                  std::array<report_colour, 4> colours = {})
{
    std::string_view t = text_of(p, text);
    for (;;) {
        const std::size_t mark = t.find('%');
        put(p, {t.data(), std::min(mark, t.size())});
        if (mark == std::string_view::npos || mark + 1 >= t.size())
            return;
        const int slot = t[mark + 1] - '1';
        if (slot >= 0 && slot < 4) {
            const auto k = static_cast<std::size_t>(slot);
            const bool coloured = colours[k] != report_colour::plain;
            if (coloured)
                colour(p, colours[k]);
            put(p, values[k]);
            if (coloured)
                colour(p, report_colour::plain);
        }
        t.remove_prefix(mark + 2);
    }
}

// value, right-aligned in width columns.
void put_number(const page& p, long long value, int width)
{
    number_text text{};
    const std::string_view s = decimal(text, value);
    pad(p, width - static_cast<int>(s.size()));
    put(p, s);
}

using date_text = std::array<char, 11>;

std::string_view date(date_text& text, record_day day)
{
    const civil_date d = date_of(day);
    const auto two = [&](std::size_t at, int v) {
        text[at] = static_cast<char>('0' + v / 10 % 10);
        text[at + 1] = static_cast<char>('0' + v % 10);
    };
    two(0, d.year / 100);
    two(2, d.year % 100);
    text[4] = '-';
    two(5, d.month);
    text[7] = '-';
    two(8, d.day);
    return {text.data(), 10};
}

// The learner's name in the console's encoding: where the command line's
// values are UTF-8 (a UTF-8 console; Windows, whose console is given them
// whole in any code page), it goes as they do; elsewhere as the GBK the
// drill speaks there.
void put_name(const page& p, const learner_name& name)
{
    if (arguments_encoding(p.style.output.encoding) == text_encoding::utf8) {
        p.style.output.write_value(p.out, name.text());
        return;
    }
    std::array<char, NAME_MAX_BYTES + 1> gbk{};
    const long long size = utf8_to_gbk(name.text(), gbk.data(), gbk.size());
    put(p, {gbk.data(), static_cast<std::size_t>(size < 0 ? 0 : size)});
}

report_colour colour_of_score(int score)
{
    if (score >= 90)
        return report_colour::good;
    return score >= 60 ? report_colour::fair : report_colour::poor;
}

void put_summary(const page& p, const learner_progress& l)
{
    number_text drills{};
    number_text best{};
    date_text first{};
    date_text last{};
    const help_text& text = l.drills == 1                ? REPORT_TEXTS.summary_one
                            : l.first_day == l.last_day ? REPORT_TEXTS.summary_one_day
                                                        : REPORT_TEXTS.summary;
    put_template(p, text,
                 {decimal(drills, l.drills), date(first, l.first_day),
                  date(last, l.last_day), decimal(best, l.best)});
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

void put_cell(const page& p, std::string_view text, std::size_t column, bool left)
{
    const int room = KIND_COLUMNS[column] - width_of(text, p.style);
    if (!left)
        pad(p, room);
    put(p, text);
    if (left)
        pad(p, room);
}

const help_text& kind_name(std::size_t kind)
{
    constexpr std::array<const help_text*, OP_KIND_COUNT> NAMES = {
        &REPORT_TEXTS.addition, &REPORT_TEXTS.subtraction,
        &REPORT_TEXTS.multiplication, &REPORT_TEXTS.division};
    return *NAMES[kind];
}

// Tenths of a second as 3.4.
std::string_view tenths_text(std::array<char, 32>& text, int tenths)
{
    number_text whole{};
    const std::string_view w = decimal(whole, tenths / 10);
    std::memcpy(text.data(), w.data(), w.size());
    text[w.size()] = '.';
    text[w.size() + 1] = static_cast<char>('0' + tenths % 10);
    return {text.data(), w.size() + 2};
}

void put_kinds(const page& p, const learner_progress& l)
{
    put(p, "  ");
    put_cell(p, text_of(p, REPORT_TEXTS.kind_column), 0, true);
    put_cell(p, text_of(p, REPORT_TEXTS.asked_column), 1, false);
    put_cell(p, text_of(p, REPORT_TEXTS.right_column), 2, false);
    put_cell(p, text_of(p, REPORT_TEXTS.median_column), 3, false);
    put(p, "\n");
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        const kind_progress& kind = l.kinds[k];
        if (kind.asked == 0)
            continue;
        number_text asked{};
        number_text share{};
        std::array<char, 32> share_text{};
        const long long percent = (kind.right_at_once * 100 + kind.asked / 2) / kind.asked;
        const std::string_view s = decimal(share, percent);
        std::memcpy(share_text.data(), s.data(), s.size());
        share_text[s.size()] = '%';
        put(p, "  ");
        put_cell(p, text_of(p, kind_name(k)), 0, true);
        put_cell(p, decimal(asked, kind.asked), 1, false);
        put_cell(p, {share_text.data(), s.size() + 1}, 2, false);
        const int median = median_tenths(kind);
        if (median < 0) {
            put_cell(p, "-", 3, false);
        } else {
            // The unit is part of the cell: "3.4 s", "3.4 秒".
            std::array<char, 32> time{};
            const std::string_view t = tenths_text(time, median);
            const char* unit = text_of(p, REPORT_TEXTS.seconds);
            const int width = width_of(t, p.style) + width_of(unit, p.style) - 2;
            pad(p, KIND_COLUMNS[3] - width);
            put_template(p, REPORT_TEXTS.seconds, {t});
        }
        put(p, "\n");
    }
}

// The settings of the learner's latest drill, as drill_settings, whose
// ops point into ops: filled in place, never copied.
struct latest_settings {
    std::array<char, OP_KIND_COUNT + 1> ops{};
    drill_settings settings{};

    latest_settings() = default;
    latest_settings(const latest_settings&) = delete;
    latest_settings& operator=(const latest_settings&) = delete;
};

void latest_of(const learner_progress& l, latest_settings& latest)
{
    constexpr std::string_view SIGNS = "+-x/";
    std::size_t n = 0;
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        if (l.latest_kinds[k])
            latest.ops[n++] = SIGNS[k];
    }
    latest.settings = {l.latest_range, {latest.ops.data(), n}};
}

struct state_counts {
    std::array<long long, 4> by_state;  // by fact_state
};

state_counts count_states(const progress& p, std::size_t learner,
                          const drill_settings& settings)
{
    state_counts counts{};
    long long asked = 0;
    for (const std::uint32_t at : fact_slots_of(p, learner)) {
        const fact_slot& slot = p.facts[at];
        if (!fact_allowed(slot.key, settings))
            continue;
        ++counts.by_state[static_cast<std::size_t>(state_of(&slot.history))];
        ++asked;
    }
    counts.by_state[static_cast<std::size_t>(fact_state::new_fact)] =
        question_count(settings) - asked;
    return counts;
}

void put_states(const page& p, const progress& pr, std::size_t learner,
                const learner_progress& l, record_day today)
{
    latest_settings latest{};
    latest_of(l, latest);
    const state_counts counts = count_states(pr, learner, latest.settings);
    number_text allowed{};
    put_template(p, REPORT_TEXTS.allowed,
                 {decimal(allowed, question_count(latest.settings))});
    std::array<number_text, 4> n{};
    const auto of = [&](fact_state s) {
        const auto k = static_cast<std::size_t>(s);
        return decimal(n[k], counts.by_state[k]);
    };
    put_template(p, REPORT_TEXTS.states,
                 {of(fact_state::mastered), of(fact_state::learning),
                  of(fact_state::missed), of(fact_state::new_fact)});
    number_text due{};
    put_template(p, REPORT_TEXTS.due_today,
                 {decimal(due, due_count({&pr, learner, today}, latest.settings))});
}

constexpr std::size_t MOST_MISSED = 5;

// The widest fact a drill asks, 1000000 ÷ 1000, and room after it; a
// record may hold wider ones, which keep a space before their count.
constexpr int FACT_COLUMNS = 18;

// The question as the console shows it: 7 × 8, or 7 x 8. Returns its
// width.
int put_fact(const page& p, const fact& f)
{
    constexpr std::array<std::array<std::string_view, 3>, OP_KIND_COUNT> SIGNS = {{
        {" + ", " + ", " + "},
        {" - ", " - ", " - "},
        {" \u00d7 ", " \xa1\xc1 ", " x "},
        {" \u00f7 ", " \xa1\xc2 ", " / "},
    }};
    number_text left{};
    number_text right{};
    const std::string_view l = decimal(left, f.left);
    const std::string_view sign =
        SIGNS[static_cast<std::size_t>(f.kind)][static_cast<std::size_t>(p.style.glyphs)];
    const std::string_view r = decimal(right, f.right);
    put(p, l);
    put(p, sign);
    put(p, r);
    return width_of(l, p.style) + width_of(sign, p.style) + width_of(r, p.style);
}

void put_most_missed(const page& p, const progress& pr, std::size_t learner)
{
    // The most missed first; of two missed as often, the one asked last.
    std::array<const fact_slot*, MOST_MISSED> top{};
    std::size_t count = 0;
    const auto before = [](const fact_slot* a, const fact_slot* b) {
        return a->history.missed != b->history.missed
                   ? a->history.missed > b->history.missed
                   : a->history.last_row > b->history.last_row;
    };
    for (const std::uint32_t slot_at : fact_slots_of(pr, learner)) {
        const fact_slot& slot = pr.facts[slot_at];
        if (slot.history.missed == 0)
            continue;
        if (count < MOST_MISSED) {
            top[count++] = &slot;
        } else if (before(&slot, top[MOST_MISSED - 1])) {
            top[MOST_MISSED - 1] = &slot;
        } else {
            continue;
        }
        // The rest are in order already: the new one moves up to its place.
        for (std::size_t at = count - 1; at > 0 && before(top[at], top[at - 1]); --at)
            std::swap(top[at], top[at - 1]);
    }
    if (count == 0) {
        put_template(p, REPORT_TEXTS.missed_none);
        return;
    }
    put_template(p, REPORT_TEXTS.missed_most);
    for (std::size_t k = 0; k < count; ++k) {
        number_text times{};
        put(p, "    ");
        // A fact wider than the column (numbers no drill draws) still has
        // a space before its count.
        pad(p, std::max(FACT_COLUMNS - put_fact(p, top[k]->key), 1));
        const int missed = top[k]->history.missed;
        put_template(p, missed == 1 ? REPORT_TEXTS.missed_once : REPORT_TEXTS.missed_times,
                     {decimal(times, missed)});
    }
}

constexpr int GRID_MAX = 12;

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
    const int size = std::min(l.latest_range, GRID_MAX);
    // The legend's marks in the colours of the cells.
    constexpr std::array<fact_state, 4> LEGEND = {
        fact_state::mastered, fact_state::learning, fact_state::missed,
        fact_state::new_fact};
    std::array<std::string_view, 4> marks{};
    std::array<report_colour, 4> colours{};
    for (std::size_t k = 0; k < LEGEND.size(); ++k) {
        marks[k] = g.marks[static_cast<std::size_t>(LEGEND[k])];
        colours[k] = STATE_COLOURS[static_cast<std::size_t>(LEGEND[k])];
    }
    put_template(p, REPORT_TEXTS.grid_title, marks, colours);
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

void put_learner(const page& p, const progress& pr, std::size_t learner,
                 record_day today)
{
    const learner_progress& l = pr.learners[learner];
    put_name(p, l.name);
    put(p, "\n");
    put_summary(p, l);
    put_scores(p, l);
    put_kinds(p, l);
    put_states(p, pr, learner, l, today);
    put_most_missed(p, pr, learner);
    if (l.multiplied)
        put_grid(p, pr, learner, l);
}

void say_damaged_row(const record_voice& voice, const char* path, long long line)
{
    const bool chinese = messages_in_chinese();
    number_text n{};
    write_template(voice.output, voice.err,
                   in_language(REPORT_TEXTS.damaged_row, chinese, voice.output.encoding),
                   {voice.program, {}, path, decimal(n, line), {}});
    std::fflush(voice.err);
}

// Reads the whole record into pr, saying on err what was passed over.
// Every learner's progress, or only that of the learner given.
int read_progress(std::FILE* in, const char* path, const record_voice& voice,
                  const learner_name* learner, progress& pr)
{
    record_reader reader{.in = in};
    switch (read_header(reader)) {
    case header_check::record: break;
    // An empty file is a record no drill has written to yet: the first
    // drill gives it its header.
    case header_check::empty: return EXIT_SUCCESS;
    case header_check::unreadable:
        say_about_record(voice, HELP_TEXTS.cannot_read_record, path,
                         errno != 0 ? errno : EIO);
        return EXIT_FAILURE;
    case header_check::not_record:
        say_about_record(voice, HELP_TEXTS.not_a_record, path, 0);
        return EXIT_FAILURE;
    }
    record_row row{};
    for (;;) {
        switch (read_row(reader, row)) {
        case row_result::row:
            if (learner == nullptr || row.learner.text() == learner->text())
                add_row(pr, row);
            break;
        case row_result::damaged: say_damaged_row(voice, path, reader.line_no); break;
        case row_result::unreadable:
            say_about_record(voice, HELP_TEXTS.cannot_read_record, path,
                             errno != 0 ? errno : EIO);
            return EXIT_FAILURE;
        case row_result::end:
            finish_progress(pr);
            if (pr.out_of_memory) {
                say_about_record(voice, HELP_TEXTS.cannot_read_record, path, ENOMEM);
                return EXIT_FAILURE;
            }
            return EXIT_SUCCESS;
        }
    }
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
                  const report_style& style, record_day today, std::FILE* out)
{
    const page p{style, out};
    if (learner != nullptr) {
        for (std::size_t k = 0; k < pr.learner_count; ++k) {
            if (pr.learners[k].name.text() == learner->text()) {
                put_learner(p, pr, k, today);
                return;
            }
        }
        // The name, in the console's form, where the text has %1.
        const std::string_view text = text_of(p, REPORT_TEXTS.no_drills);
        const std::size_t mark = text.find("%1");
        put(p, {text.data(), mark});
        put_name(p, *learner);
        put(p, {text.data() + mark + 2, text.size() - mark - 2});
        return;
    }
    if (pr.learner_count == 0)
        put_template(p, REPORT_TEXTS.empty_record);
    for (std::size_t k = 0; k < pr.learner_count; ++k) {
        if (k > 0)
            put(p, "\n");
        put_learner(p, pr, k, today);
    }
}

int report_record(const char* path, const learner_name* learner,
                  const record_voice& voice, std::FILE* out)
{
    record_path default_path{};
    path = record_path_or_default(voice, path, default_path, HELP_TEXTS.cannot_read_record);
    if (path == nullptr)
        return EXIT_FAILURE;
    int error = 0;
    std::FILE* in = open_record_to_read_aloud(voice, path, error);
    if (in == nullptr) {
        say_about_record(voice, HELP_TEXTS.cannot_read_record, path, error);
        return EXIT_FAILURE;
    }
    progress pr{};
    const int status = read_progress(in, path, voice, learner, pr);
    close_record_stream(in);
    if (status == EXIT_SUCCESS) {
        write_report(pr, learner, report_style_for(voice.output, out), local_today(), out);
    }
    free_progress(pr);
    if (status != EXIT_SUCCESS)
        return status;
    return output_delivered(voice.program, voice.output, out, voice.err)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
