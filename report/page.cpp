// The page: markup written as it is, every text from the record or the
// texts escaped on the way (one writer, escaped_write, for both), the
// charts inline SVG drawn in whole pixels, the style inline, nothing to
// fetch and no script. Each chart says its figures in its <desc> and again
// in a table behind <details>, for a reader that cannot see it.
#include "report/page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "record/schedule.h"
#include "record/weeks.h"
#include "report/figures.h"
#include "report/page_texts.h"
#include "report/report_texts.h"
#include "text/decimal.h"
#include "text/slice.h"
#include "text/write.h"

namespace {

// ---- Writing ----------------------------------------------------------

void write_raw(std::FILE* out, std::string_view bytes)
{
    // An empty view may have a null data pointer, which fwrite should not be handed.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// Text in an element or an attribute: nothing in it is markup.
void escaped_write(std::FILE* out, std::string_view text)
{
    // Bytes that need no entity are written in runs, from being the start of the run not yet
    // written: a<b goes out as a, then the entity, then b after the loop. Looking at single bytes
    // is enough in UTF-8, since the five characters are ASCII and no byte of a longer character
    // equals one of them.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string_view entity;
        switch (text[at]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&#39;"; break;
        // This continue goes on with the for loop, so from stays where it is and the run grows.
        default: continue;
        }
        write_raw(out, slice(text, from, at - from));
        write_raw(out, entity);
        from = at + 1;
    }
    write_raw(out, slice(text, from));
}

// Templates and names reach the page through the same writer: UTF-8,
// escaped.
constexpr console_output PAGE_OUTPUT = {text_encoding::utf8, escaped_write, escaped_write};

// Handed to every function that writes: where the page goes and in which language. The stream
// stays the caller's; nothing here closes it.
struct page {
    std::FILE* out;
    bool chinese;
};

// For literals, class names and other text that is already markup. Whatever comes from the record
// or from the translated texts goes through text, say or name instead, which escape it.
void markup(const page& p, std::string_view bytes)
{
    write_raw(p.out, bytes);
}

void text(const page& p, std::string_view t)
{
    escaped_write(p.out, t);
}

// Digits and a minus sign hold nothing to escape, so the number goes out raw.
void number(const page& p, long long value)
{
    number_text n{};
    write_raw(p.out, decimal(n, value));
}

// Two overloads, so that callers need not care which table a text comes from: this one takes the
// page's own texts, the next those shared with the console.
const char* words(const page& p, const page_text& t)
{
    return p.chinese ? t.chinese : t.english;
}

const char* words(const page& p, const message_text& t)
{
    // The encoding is fixed at UTF-8, whatever the console uses, because the head declares the
    // page as UTF-8.
    return in_language(t, p.chinese, text_encoding::utf8);
}

// A console template without the console's indent, line end and closing
// colon.
std::string_view trimmed(std::string_view t)
{
    // The ends are cleaned before the colon is looked for, since a line end or space after the
    // colon would hide it: "  Weeks:\n" becomes "Weeks". Spaces inside the text stay.
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
        t.remove_suffix(1);
    // Both the ASCII colon and the full-width one of Chinese texts are taken off.
    for (const std::string_view colon : {":", "\uff1a"}) {
        if (t.ends_with(colon))
            t.remove_suffix(colon.size());
    }
    return t;
}

// Writes a template with its values filled in. Only the template is trimmed, so the same text can
// serve the console with its indent and line end and the page without them; the values go in as
// they are given.
void say(const page& p, std::string_view template_text,
         std::initializer_list<template_value> values = {})
{
    write_template({PAGE_OUTPUT, p.out}, trimmed(template_text), values);
}

// Shorthand for a value shown as plain text. Names do not go through here: they take
// value_form::name instead.
template_value value(char mark, std::string_view t)
{
    return {mark, t, value_form::text};
}

// A name is written through a template of just one mark, so that it gets the same treatment as a
// name inside a sentence, and the same escaping.
void name(const page& p, const learner_name& n)
{
    write_template({PAGE_OUTPUT, p.out}, "%w", {{'w', n.text(), value_form::name}});
}

// An element's id: the learner's number and what it is of, never the name.
void id(const page& p, std::size_t learner, std::string_view what)
{
    // The number is the index plus one: learner 0 is "l1", the heading "l1-name", the weeks chart
    // "l1w". Links and aria-labelledby are built by this function too, so both ends of a reference
    // agree as long as they pass the same learner and suffix. The letter in front keeps the id
    // from starting with a digit.
    markup(p, "l");
    number(p, static_cast<long long>(learner) + 1);
    markup(p, what);
}

void fact_text(const page& p, const fact& f)
{
    number(p, f.left);
    markup(p, " ");
    text(p, rule_of(f.kind).sign.utf8);
    markup(p, " ");
    number(p, f.right);
}

// A time practised: to the nearest minute, in seconds under one, in
// hours and minutes from an hour on.
void minutes(const page& p, long long tenths)
{
    number_text n{};
    // The limit is 595 tenths, not 600, because of the rounding: 594 gives 59 seconds, while 595
    // would give 60 and is written as 1 minute instead. Zero skips this branch and is written as 0
    // minutes.
    if (tenths > 0 && tenths < 595) {
        say(p, words(p, REPORT_TEXTS.seconds), {value('v', decimal(n, (tenths + 5) / 10))});
        return;
    }
    // Rounding comes before the split into hours, so 35700 tenths, 59.5 minutes, become 60 and are
    // written as 1 hour and 0 minutes, never as 60 minutes.
    const long long whole = minutes_of(tenths);
    if (whole < 60) {
        say(p, words(p, PAGE_TEXTS.minutes), {value('n', decimal(n, whole))});
        return;
    }
    // A second buffer is needed because both numbers are made before the template is written; with
    // one, the later would overwrite the earlier.
    number_text h{};
    say(p, words(p, PAGE_TEXTS.hours),
        {value('h', decimal(h, whole / 60)), value('n', decimal(n, whole % 60))});
}

// ---- The page's frame ---------------------------------------------------

// Colours through variables, a dark set where the reader prefers it; each
// text colour at least 4.5:1 against its background in both.
constexpr std::string_view STYLE =
    ":root{color-scheme:light dark;--bg:#fff;--fg:#1b1f24;--muted:#57606a;--line:#d0d7de;"
    "--panel:#f6f8fa;--link:#0550ae;--good:#1a7f37;--fair:#9a6700;--poor:#cf222e;"
    "--band:#eaeef2;--m:#1a7f37;--m-fg:#fff;--l:#f2cc60;--l-fg:#1b1f24;--x:#cf222e;"
    "--x-fg:#fff;--e:#eef1f4;--e-fg:#57606a;"
    "--c0:#ebedf0;--c1:#9be9a8;--c2:#40c463;--c3:#30a14e;--c4:#216e39}\n"
    "@media (prefers-color-scheme:dark){:root{--bg:#0d1117;--fg:#e6edf3;--muted:#9ea7b3;"
    "--line:#30363d;--panel:#161b22;--link:#79c0ff;--good:#3fb950;--fair:#d29922;"
    "--poor:#ff7b72;--band:#1c2128;--m:#238636;--m-fg:#fff;--l:#bb8009;--l-fg:#0d1117;"
    "--x:#da3633;--x-fg:#fff;--e:#21262d;--e-fg:#9ea7b3;"
    "--c0:#161b22;--c1:#0e4429;--c2:#006d32;--c3:#26a641;--c4:#39d353}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0 auto;max-width:60rem;padding:1rem;background:var(--bg);color:var(--fg);"
    "font:16px/1.5 system-ui,\"Noto Sans CJK SC\",\"Microsoft YaHei\",sans-serif}\n"
    "h1{font-size:1.6rem;margin:0}h2{font-size:1.4rem;margin:2rem 0 .75rem;"
    "border-bottom:2px solid var(--line)}h3{font-size:1.05rem;margin:1.5rem 0 .5rem}\n"
    "a{color:var(--link)}.muted,summary{color:var(--muted)}h2,th{overflow-wrap:anywhere}\n"
    ".figures{display:grid;grid-template-columns:repeat(auto-fit,minmax(9rem,1fr));"
    "gap:.5rem;margin:0}\n"
    ".figures div{background:var(--panel);border:1px solid var(--line);border-radius:6px;"
    "padding:.4rem .75rem}.figures dt{color:var(--muted);font-size:.85rem}"
    ".figures dd{margin:0;font-size:1.3rem;font-weight:600}\n"
    "figure{margin:1.25rem 0}figcaption{font-weight:600}\n"
    "svg{display:block;width:100%;max-width:40rem;height:auto}svg.calendar{max-width:17rem}"
    "svg text{fill:currentColor;font-size:12px}\n"
    // A chart's narrow drawing where the wide one would be drawn smaller
    // than its units, and never much larger than them.
    "svg.narrow{max-width:24rem}svg.wide{display:none}\n"
    "@media (min-width:42rem){svg.wide{display:block}svg.narrow{display:none}}\n"
    ".axis{stroke:var(--line)}.bar{fill:var(--good)}.band{fill:var(--band)}"
    ".good{fill:var(--good)}.fair{fill:var(--fair)}.poor{fill:var(--poor)}\n"
    ".c0{fill:var(--c0)}.c1{fill:var(--c1)}.c2{fill:var(--c2)}.c3{fill:var(--c3)}"
    ".c4{fill:var(--c4)}\n"
    ".scroll{overflow-x:auto;max-width:100%}\n"
    "table{border-collapse:collapse;margin:.25rem 0}th,td{padding:.2rem .6rem;"
    "text-align:right;border-bottom:1px solid var(--line);white-space:nowrap}"
    "th:first-child,td:first-child{text-align:left}.overview tbody th{white-space:normal}\n"
    "table.grid th,table.grid td{width:2rem;height:2rem;padding:0;text-align:center;"
    "border:2px solid var(--bg)}table.grid td{font-size:1.15rem}"
    "caption{text-align:left;padding:.25rem 0}.key{white-space:nowrap}\n"
    "td.m{background:var(--m);color:var(--m-fg)}td.l{background:var(--l);color:var(--l-fg)}"
    "td.x{background:var(--x);color:var(--x-fg)}td.e{background:var(--e);color:var(--e-fg)}\n"
    "ul.facts{columns:7rem;padding-left:1.25rem}\n"
    // On a phone every column shows: the class and the kinds of sum a card
    // a row, each figure after its column's name; a chart's figures with a
    // row's first cell over the rest, under the names laid so too.
    "@media (max-width:36rem){"
    "table.cards,table.cards tbody,table.cards tr,table.cards th,table.cards td{display:block}"
    "table.cards thead{display:none}table.cards tr{border-bottom:1px solid var(--line);"
    "padding:.3rem 0}table.cards th,table.cards td{border:0;padding:.1rem .25rem;"
    "white-space:normal}table.cards td[data-label]{display:flex;justify-content:space-between;"
    "gap:1rem}table.cards td:first-child{font-weight:600}"
    "table.cards td[data-label]::before{content:attr(data-label);color:var(--muted);"
    "text-align:left}"
    "table.wrap{font-size:.875rem}table.wrap thead,table.wrap tbody{display:block}"
    "table.wrap tr{display:grid;grid-template-columns:repeat(4,minmax(0,1fr));"
    "border-bottom:1px solid var(--line)}table.days tr{grid-template-columns:repeat(7,"
    "minmax(0,1fr))}table.wrap th,table.wrap td{border:0;padding:.1rem .25rem}"
    "table.wrap tr>:first-child{grid-column:1/-1}}\n"
    "@media print{*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "body{max-width:none;padding:0}.learner{break-before:page}.learner.alone{break-before:auto}"
    "figure,tr,dl,table.grid,svg{break-inside:avoid}h2,h3{break-after:avoid}"
    "details{display:none}svg.wide{display:block}svg.narrow{display:none}}\n"
    "@page{margin:12mm}\n";

// Writes everything up to and including the opening of main, which put_foot closes with body and
// html. All content goes between the two calls.
void put_head(const page& p, record_day today)
{
    markup(p, "<!DOCTYPE html>\n<html lang=\"");
    markup(p, p.chinese ? "zh-CN" : "en");
    // The policy lets the page load nothing at all and makes one exception, for inline style.
    // Without the exception the style element below would be ignored; a script, font or image
    // added to the page would need its own.
    markup(p, "\">\n<head>\n<meta charset=\"utf-8\">\n"
              R"(<meta http-equiv="Content-Security-Policy" )"
              "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>");
    date_text d{};
    text(p, words(p, PAGE_TEXTS.title));
    markup(p, " ");
    text(p, date(d, today));
    markup(p, "</title>\n<style>\n");
    markup(p, STYLE);
    markup(p, "</style>\n</head>\n<body>\n<header>\n<h1>");
    text(p, words(p, PAGE_TEXTS.title));
    markup(p, "</h1>\n<p class=\"muted\">");
    say(p, words(p, PAGE_TEXTS.as_of), {value('t', date(d, today))});
    markup(p, "</p>\n</header>\n<main>\n");
}

// Closes what put_head left open, in reverse order, so every section and table must be closed by
// now.
void put_foot(const page& p)
{
    markup(p, "</main>\n</body>\n</html>\n");
}

// A table's heading cell and a row's cells.
void heading(const page& p, std::string_view words_of_it)
{
    markup(p, R"(<th scope="col">)");
    // Trimmed because many column names are console texts, padded or ended for its layout.
    text(p, trimmed(words_of_it));
    markup(p, "</th>");
}

// A cell opened, with its column's name where the table is read as
// cards on a phone, a card a row.
void open_cell(const page& p, std::string_view column)
{
    // No column name means a plain cell, as in tables that are not laid out as cards.
    if (column.empty()) {
        markup(p, "<td>");
        return;
    }
    markup(p, R"(<td data-label=")");
    // The name is escaped as in an element, quotes included, so it cannot end the attribute early.
    // The style prints it in front of the figure with attr(data-label).
    text(p, trimmed(column));
    markup(p, R"(">)");
}

// Writes a whole cell of text. Empty text gives an empty cell, which is how a change of nothing
// appears in the tables.
void cell(const page& p, std::string_view t, std::string_view column = {})
{
    open_cell(p, column);
    text(p, t);
    markup(p, "</td>");
}

void number_cell(const page& p, long long value, std::string_view column = {})
{
    open_cell(p, column);
    number(p, value);
    markup(p, "</td>");
}

// ---- The class ----------------------------------------------------------

void put_overview(const page& p, const progress& pr, record_day today)
{
    // One row a learner, each name linking to the section that put_learner writes for the same
    // index. The links work only if those sections are on the same page, so write_page calls this
    // just where it goes on to write all the learners.
    number_text n{};
    markup(p, "<section class=\"overview\" aria-labelledby=\"class\">\n<h2 id=\"class\">");
    say(p, words(p, PAGE_TEXTS.class_title),
        {value('n', decimal(n, static_cast<long long>(pr.learner_count)))});
    markup(p, "</h2>\n<div class=\"scroll\"><table class=\"cards\">\n<thead><tr>");
    // The order here is the order of the cells below, and column(k) repeats the name as a cell's
    // label. A column added or moved must be changed in both places. Column 0 is the row's heading
    // and takes no label.
    const std::array<const message_text*, 6> columns = {
        &REPORT_TEXTS.learner_column,    &REPORT_TEXTS.drills_column,
        &REPORT_TEXTS.last_drill_column, &REPORT_TEXTS.mastered_column,
        &REPORT_TEXTS.week_change_column, &REPORT_TEXTS.due_column};
    for (const message_text* column : columns)
        heading(p, words(p, *column));
    const auto column = [&](std::size_t k) { return std::string_view(words(p, *columns[k])); };
    markup(p, "</tr></thead>\n<tbody>\n");
    for (std::size_t k = 0; k < pr.learner_count; ++k) {
        const learner_progress& l = pr.learners[k];
        // The same ranges go to the count of mastered facts, the number of questions and the due
        // count, so that the two sides of "mastered/all" speak of the same facts.
        const kind_ranges ranges = practised_ranges(l);
        const mastered_counts counts = count_mastered(pr, k, ranges);
        date_text last{};
        number_text change{};
        markup(p, R"(<tr><th scope="row"><a href="#)");
        id(p, k, "");
        markup(p, R"(">)");
        name(p, l.name);
        markup(p, "</a></th>");
        number_cell(p, l.drills, column(1));
        cell(p, date(last, l.last_day), column(2));
        open_cell(p, column(3));
        number(p, counts.now);
        markup(p, "/");
        number(p, question_count(ranges));
        markup(p, "</td>");
        // Facts mastered now less those mastered a week ago: 42 against 45 shows -3, and no change
        // leaves the cell empty.
        cell(p, change_text(change, counts.now - counts.week_ago), column(4));
        number_cell(p, due_count({&pr, k, today}, ranges), column(5));
        markup(p, "</tr>\n");
    }
    markup(p, "</tbody>\n</table></div>\n</section>\n");
}

// ---- A learner's figures --------------------------------------------

void figure(const page& p, const page_text& what, std::string_view shown)
{
    // One card of the figures list: a dt with its name and a dd with its value. The caller must
    // have opened the dl.
    markup(p, "<div><dt>");
    text(p, words(p, what));
    markup(p, "</dt><dd>");
    text(p, shown);
    markup(p, "</dd></div>\n");
}

// The cards at the top of a learner's section. counts must have been made with the same learner's
// practised_ranges, because it is set against question_count of those ranges here.
void put_figures(const page& p, const progress& pr, std::size_t learner,
                 const mastered_counts& counts, record_day today)
{
    const learner_progress& l = pr.learners[learner];
    const kind_ranges ranges = practised_ranges(l);
    number_text drills{};
    number_text days{};
    number_text change{};
    number_text due{};
    markup(p, "<dl class=\"figures\">\n");
    figure(p, PAGE_TEXTS.drills, decimal(drills, l.drills));
    figure(p, PAGE_TEXTS.days, decimal(days, l.days));
    // This card and the next are written out by hand because minutes and say write straight to the
    // page and give no text that could be passed to figure.
    markup(p, "<div><dt>");
    text(p, words(p, PAGE_TEXTS.time));
    markup(p, "</dt><dd>");
    minutes(p, l.tenths);
    markup(p, "</dd></div>\n<div><dt>");
    text(p, words(p, PAGE_TEXTS.mastered));
    markup(p, "</dt><dd>");
    number_text now{};
    number_text allowed{};
    say(p, words(p, PAGE_TEXTS.out_of),
        {value('m', decimal(now, counts.now)), value('n', decimal(allowed, question_count(ranges)))});
    markup(p, "</dd></div>\n");
    const std::string_view changed = change_text(change, counts.now - counts.week_ago);
    // change_text returns nothing for no change; a card with a name and no value would look
    // broken, so it gets a plain 0.
    figure(p, PAGE_TEXTS.week_change, changed.empty() ? "0" : changed);
    figure(p, PAGE_TEXTS.due, decimal(due, due_count({&pr, learner, today}, ranges)));
    markup(p, "</dl>\n");
}

// ---- Charts -------------------------------------------------------------

// An SVG chart's element, up to the end of its last attribute: its
// class, its size, and the title and description it is read by.
void open_svg(const page& p, std::string_view css_class, std::size_t learner,
              std::string_view what, int width, int height)
{
    // The tag is left without its closing bracket, which the callers add. The label names two ids,
    // for the weeks of learner 0 "l1w-t l1w-d": the title and the description that open_chart
    // writes.
    markup(p, R"(<svg class=")");
    markup(p, css_class);
    markup(p, R"(" role="img" viewBox="0 0 )");
    number(p, width);
    markup(p, " ");
    number(p, height);
    markup(p, R"(" aria-labelledby=")");
    id(p, learner, what);
    markup(p, "-t ");
    id(p, learner, what);
    markup(p, R"(-d")");
}

// An SVG chart: its frame, and the <title> and <desc> it is read by.
void open_chart(const page& p, std::size_t learner, std::string_view what, int width,
                int height, std::string_view title)
{
    // The calendar is drawn once only, so it must not have the class "wide", which the style hides
    // on small screens.
    open_svg(p, what == "c" ? "calendar" : "wide", learner, what, width, height);
    markup(p, R"(><title id=")");
    id(p, learner, what);
    markup(p, R"(-t">)");
    text(p, trimmed(title));
    markup(p, R"(</title><desc id=")");
    id(p, learner, what);
    // The desc element is left open: the caller writes the figures into it and closes it before it
    // draws anything.
    markup(p, R"(-d">)");
}

// The same chart drawn narrow, read by the wide one's title and
// description: only one of the two is shown.
void open_narrow_chart(const page& p, std::size_t learner, std::string_view what, int width,
                       int height)
{
    // It has no title or desc of its own, since a second pair would repeat the ids. So open_chart
    // must have been called for the same learner and chart on this page.
    open_svg(p, "narrow", learner, what, width, height);
    markup(p, ">");
}

// The element is left open so that a caller can put a title inside it, as the calendar does for
// its days; every caller has to write the closing tag.
void rect(const page& p, int x, int y, int width, int height, std::string_view css_class)
{
    markup(p, R"(<rect x=")");
    number(p, x);
    markup(p, R"(" y=")");
    number(p, y);
    markup(p, R"(" width=")");
    number(p, width);
    markup(p, R"(" height=")");
    number(p, height);
    markup(p, R"(" class=")");
    markup(p, css_class);
    markup(p, R"(">)");
}

// Writes one piece of text in a chart. anchor is the SVG text-anchor, which says whether x is the
// start, the middle or the end of the text; y is its baseline, not its top.
void label(const page& p, int x, int y, std::string_view anchor, std::string_view t)
{
    markup(p, R"(<text x=")");
    number(p, x);
    markup(p, R"(" y=")");
    number(p, y);
    markup(p, R"(" text-anchor=")");
    markup(p, anchor);
    markup(p, R"(">)");
    text(p, t);
    markup(p, "</text>");
}

// A chart's figures as a table; css_class "wrap" lays a row on a phone as
// its first cell over the rest, under the columns' names laid so too.
void open_figures_table(const page& p, std::string_view css_class,
                        std::initializer_list<std::string_view> columns)
{
    // Opens details, a scrolling div, the table and its body, and writes the heading row. The
    // caller adds the rows, and close_figures_table ends all of it.
    markup(p, "<details><summary>");
    text(p, words(p, PAGE_TEXTS.figures));
    markup(p, R"(</summary><div class="scroll"><table)");
    if (!css_class.empty()) {
        markup(p, R"( class=")");
        markup(p, css_class);
        markup(p, R"(")");
    }
    markup(p, "><thead><tr>");
    for (const std::string_view column : columns)
        heading(p, column);
    markup(p, "</tr></thead><tbody>\n");
}

// The counterpart of open_figures_table: the tags close in the reverse of the order it opened
// them.
void close_figures_table(const page& p)
{
    markup(p, "</tbody></table></div></details>\n");
}

// A chart is drawn twice, wide for a screen or paper with room for it and
// narrow for a phone, and the style shows the one that fits: each is shown
// no smaller than its units on any screen from 360 px wide, so that its
// 12-unit text is never under 12 px. Margins: the axis's numbers on the
// left, the verdicts on the right.
struct chart_frame {
    // All three are in the chart's own units: the full width, then the margins at either side. The
    // weeks chart has no verdicts and draws over the right margin too.
    int width;
    int left;
    int right;
};

// Between its margins the wide frame leaves 640 - 40 - 70 = 530 units for the scores and the
// narrow one 310 - 30 - 48 = 232. The weeks, without a right margin, get 600 and 280.
constexpr chart_frame WIDE = {640, 40, 70};
constexpr chart_frame NARROW = {310, 30, 48};
// The height is the same for both frames. Less the top and bottom margins, 200 - 12 - 28 = 160
// units are left for the bars, which stand on a base line at y 172, as y grows downwards. The days
// are written in the bottom margin.
constexpr int CHART_HEIGHT = 200;
constexpr int CHART_TOP = 12;
constexpr int CHART_BOTTOM = 28;

// The first four characters of a written date are its year, so comparing them compares the years.
bool this_year(record_day day, record_day today)
{
    date_text d{};
    date_text t{};
    return slice(date(d, day), 0, 4) == slice(date(t, today), 0, 4);
}

// A day under a bar: its month and day, and its year too where that is
// not today's.
std::string_view day_label(date_text& text, record_day day, record_day today)
{
    const std::string_view d = date(text, day);
    // Five characters are dropped, the year and its hyphen: 2026-12-21 becomes 12-21. The result
    // is a view of the caller's buffer.
    return this_year(day, today) ? slice(d, 5) : d;
}

// The room a day's label takes at 12 units, a gap included: "12-21", or
// "2025-12-29" for another year's.
constexpr int SHORT_LABEL_ROOM = 44;
constexpr int WHOLE_LABEL_ROOM = 78;

// Every how many bars a day is written, so that no two run together and
// there are at most most_labels.
int label_stride(int step, bool whole, std::size_t bars, std::size_t most_labels)
{
    // Both divisions round up, and the larger result wins. For 26 weeks in the wide chart a step
    // is 23 units: a short label needs 2 bars, at most 8 labels need every 4th, so 4. In the
    // narrow one, with steps of 10, the room needs 5. The first division gives at least 1 for any
    // positive step, so callers can take a remainder by the result even with no bars.
    const int room = whole ? WHOLE_LABEL_ROOM : SHORT_LABEL_ROOM;
    const auto by_count = static_cast<int>((bars + most_labels - 1) / most_labels);
    return std::max((room + step - 1) / step, by_count);
}

// The day of the bar centred at x under it, kept inside the chart.
void day_under(const page& p, const chart_frame& f, int x, record_day day, record_day today)
{
    date_text d{};
    const std::string_view shown = day_label(d, day, today);
    // Half a label's room without most of the gap: 18 units for a short label, 35 for a whole one.
    // More than five characters means that the year is written. The clamp moves the text of a bar
    // near an edge inwards, since the chart would cut off what lies outside it.
    const int half = (shown.size() > 5 ? WHOLE_LABEL_ROOM : SHORT_LABEL_ROOM) / 2 - 4;
    label(p, std::clamp(x, half, f.width - half), CHART_HEIGHT - 8, "middle", shown);
}

// What both drawings of the weeks share. It holds references only, so it must not outlive the
// window and counts it was made from; put_weeks keeps it on the stack for its two calls.
struct weeks_chart {
    const week_window& window;
    const mastered_counts& counts;
    record_day today;
};

// Draws into an svg element already opened and closes it. The window must have at least one week,
// because the step is divided by their number; put_weeks returns before this when there is none.
void draw_weeks(const page& p, const chart_frame& f, const weeks_chart& c)
{
    const auto weeks = static_cast<std::size_t>(c.window.weeks);
    // The best week sets the scale. At least 1 is used, so that a learner with nothing mastered
    // gets empty bars and not a division by zero. Only the weeks in the window are looked at, not
    // the whole array.
    const long long most =
        std::max(1LL, *std::max_element(c.counts.weeks.begin(), c.counts.weeks.begin() + weeks));
    const int plot = CHART_HEIGHT - CHART_TOP - CHART_BOTTOM;
    // A week is at most as wide as a drill's bar in the wide scores' chart.
    const int step = std::min((f.width - f.left) / static_cast<int>(weeks), 53);
    const int base = CHART_TOP + plot;
    markup(p, R"(<line class="axis" x1=")");
    number(p, f.left);
    markup(p, R"(" y1=")");
    number(p, base);
    markup(p, R"(" x2=")");
    number(p, f.width);
    markup(p, R"(" y2=")");
    number(p, base);
    markup(p, R"("/>)");
    number_text top{};
    // The axis has two numbers only, the highest count at the top and 0 at the base, right-aligned
    // just left of the axis.
    label(p, f.left - 6, CHART_TOP + 8, "end", decimal(top, most));
    label(p, f.left - 6, base, "end", "0");
    const auto monday = [&](std::size_t k) {
        return c.window.first_monday + 7 * static_cast<int>(k);
    };
    // One week of another year is enough to plan the spacing for whole dates on all bars, although
    // day_under still writes the short form for this year's.
    bool whole = false;
    for (std::size_t k = 0; k < weeks; ++k)
        whole = whole || !this_year(monday(k), c.today);
    // A label under every few bars, the last week's among them.
    const auto every = static_cast<std::size_t>(label_stride(step, whole, weeks, 8));
    for (std::size_t k = 0; k < weeks; ++k) {
        // Multiplied before dividing, or the integer division would give 0 for every week below
        // the best. With a best of 20, a week of 5 is 5 * 160 / 20 = 40 units high.
        const int height = static_cast<int>(c.counts.weeks[k] * plot / most);
        const int x = f.left + static_cast<int>(k) * step;
        // The bar takes three quarters of its step, after a gap of an eighth: for a step of 53, 39
        // units starting 6 in.
        rect(p, x + step / 8, base - height, std::max(1, step * 3 / 4), height, "bar");
        markup(p, "</rect>");
        // Counted back from the last bar, so that the last has a label whatever the stride: of 26
        // weeks with a stride of 4, weeks 25, 21 and so on down to 1.
        if ((weeks - 1 - k) % every == 0)
            day_under(p, f, x + step / 2, monday(k), c.today);
    }
    markup(p, "</svg>\n");
}

// Facts mastered week by week: a bar a week, every week kept.
void put_weeks(const page& p, const learner_progress& l, std::size_t learner,
               const mastered_counts& counts, record_day today)
{
    const week_window& w = l.window;
    // No weeks, no figure. The check also guards the drawing, which divides by the number of
    // weeks.
    if (w.weeks == 0)
        return;
    const auto weeks = static_cast<std::size_t>(w.weeks);
    markup(p, "<figure>\n<figcaption>");
    text(p, trimmed(words(p, REPORT_TEXTS.weeks_title)));
    markup(p, "</figcaption>\n");
    open_chart(p, learner, "w", WIDE.width, CHART_HEIGHT, words(p, REPORT_TEXTS.weeks_title));
    number_text n{};
    number_text now{};
    // The description says the whole chart in words: first a summary, then a sentence for each
    // week. It goes into the desc that open_chart left open.
    say(p, words(p, PAGE_TEXTS.weeks_desc),
        {value('n', decimal(n, w.weeks)), value('m', decimal(now, counts.now))});
    for (std::size_t k = 0; k < weeks; ++k) {
        date_text monday{};
        number_text mastered{};
        markup(p, " ");
        say(p, words(p, PAGE_TEXTS.week_figure),
            {value('t', date(monday, w.first_monday + 7 * static_cast<int>(k))),
             value('n', decimal(mastered, counts.weeks[k]))});
    }
    markup(p, "</desc>");
    // Both drawings get the same data and differ only in the frame. The wide one comes first, as
    // its svg holds the title and description the narrow one refers to.
    const weeks_chart chart{w, counts, today};
    draw_weeks(p, WIDE, chart);
    open_narrow_chart(p, learner, "w", NARROW.width, CHART_HEIGHT);
    draw_weeks(p, NARROW, chart);
    open_figures_table(p, "wrap", {words(p, REPORT_TEXTS.week_column), words(p, REPORT_TEXTS.mastered_column),
                           words(p, REPORT_TEXTS.change_column), words(p, REPORT_TEXTS.drills_column),
                           words(p, REPORT_TEXTS.minutes_column)});
    // The same figures as rows, with drills and minutes added. l.weeks and counts.weeks are read
    // with the same k, week 0 being the one of first_monday. The change is blank for a learner's
    // first week and for a week without change.
    for (std::size_t k = 0; k < weeks; ++k) {
        date_text monday{};
        number_text change{};
        markup(p, "<tr>");
        cell(p, date(monday, w.first_monday + 7 * static_cast<int>(k)));
        number_cell(p, counts.weeks[k]);
        cell(p, week_change(change, l, counts, k));
        number_cell(p, l.weeks[k].drills);
        number_cell(p, minutes_of(l.weeks[k].tenths));
        markup(p, "</tr>\n");
    }
    close_figures_table(p);
    markup(p, "</figure>\n");
}

std::string_view verdict_word(int score)
{
    // The first byte of the verdict's text is dropped before trimming, since trimmed takes only
    // spaces off the front. A verdict text must therefore keep one byte before its word.
    return trimmed(slice(std::string_view(verdict_for(score)), 1));
}

// A score's bar in its colour, as the console draws it.
std::string_view score_class(int score)
{
    // The class names match the fills in STYLE. The default takes poor and also gives the function
    // a value on every path.
    switch (colour_of_score(score)) {
    case report_colour::good: return "good";
    case report_colour::fair: return "fair";
    default: return "poor";
    }
}

// Like weeks_chart, a view and no copy: the span points into the array in put_scores, which lives
// until both drawings are done.
struct scores_chart {
    std::span<const scored_drill> scores;
    record_day today;
};

// Draws the verdict bands, then the axis, then the bars. SVG paints in the order of the elements,
// so the bands have to come first or they would cover the bars.
void draw_scores(const page& p, const chart_frame& f, const scores_chart& c)
{
    const int plot = CHART_HEIGHT - CHART_TOP - CHART_BOTTOM;
    const int base = CHART_TOP + plot;
    const int end = f.width - f.right;
    // Turns a score into a height on the page, higher scores having smaller y: 100 is at 12, 50 at
    // 92 and 0 at the base, 172.
    const auto y_of = [&](int score) { return base - score * plot / 100; };
    // Each verdict's band, from the least score it takes to the next one
    // up (SMART to 100).
    for (std::size_t b = 0; b < VERDICT_TABLE.size(); ++b) {
        // The table must run from the highest verdict down. If its first two limits were 90 and
        // 75, the first band would go from 91 to 100 and the second from 76 to 91: each ends where
        // the one above starts, so no gap shows.
        const int from = VERDICT_TABLE[b].more_than + 1;
        const int to = b == 0 ? 100 : VERDICT_TABLE[b - 1].more_than + 1;
        // Only every other band is filled, which is enough to tell neighbours apart; the word in
        // the right margin is written for each of them, just above its lower edge.
        if (b % 2 == 0) {
            rect(p, f.left, y_of(to), end - f.left, y_of(from) - y_of(to), "band");
            markup(p, "</rect>");
        }
        label(p, f.width - 4, y_of(from) - 2, "end", verdict_word(from));
    }
    markup(p, R"(<line class="axis" x1=")");
    number(p, f.left);
    markup(p, R"(" y1=")");
    number(p, base);
    markup(p, R"(" x2=")");
    number(p, end);
    markup(p, R"(" y2=")");
    number(p, base);
    markup(p, R"("/>)");
    label(p, f.left - 6, y_of(100) + 8, "end", "100");
    label(p, f.left - 6, base, "end", "0");
    // Divided by the most drills shown, not by how many there are: a learner with few drills has
    // bars of the usual width, starting at the left, and having none does not divide by zero.
    const int step = (end - f.left) / static_cast<int>(LAST_SCORES);
    bool whole = false;
    for (const scored_drill& s : c.scores)
        whole = whole || !this_year(s.day, c.today);
    const std::size_t count = c.scores.size();
    const auto every = static_cast<std::size_t>(label_stride(step, whole, count, LAST_SCORES));
    for (std::size_t k = 0; k < count; ++k) {
        const int x = f.left + static_cast<int>(k) * step;
        const int score = c.scores[k].score;
        // The bar is two thirds of its step wide, after a gap of a sixth, and reaches from the
        // score's height down to the base. A score of 0 has no height, so only the number above it
        // shows.
        rect(p, x + step / 6, y_of(score), step * 2 / 3, base - y_of(score), score_class(score));
        markup(p, "</rect>");
        number_text s{};
        label(p, x + step / 2, y_of(score) - 3, "middle", decimal(s, score));
        // As in the weeks chart, the count runs from the last bar, which thus has its day under
        // it.
        if ((count - 1 - k) % every == 0)
            day_under(p, f, x + step / 2, c.scores[k].day, c.today);
    }
    markup(p, "</svg>\n");
}

// The last drills' scores, the verdicts' bands behind them.
void put_scores(const page& p, const learner_progress& l, std::size_t learner,
                record_day today)
{
    // Room for the most scores shown. Only the first count entries are filled, and all that
    // follows must stop there: the rest are zeros, not drills.
    std::array<scored_drill, LAST_SCORES> scores{};
    const std::size_t count = last_scores(l, scores);
    markup(p, "<figure>\n<figcaption>");
    text(p, trimmed(words(p, REPORT_TEXTS.last_drills)));
    markup(p, "</figcaption>\n");
    open_chart(p, learner, "s", WIDE.width, CHART_HEIGHT, words(p, REPORT_TEXTS.last_drills));
    number_text n{};
    number_text best{};
    // The best score is the learner's own, taken from l.best, so it may be higher than any of the
    // drills listed after it.
    say(p, words(p, PAGE_TEXTS.scores_desc),
        {value('n', decimal(n, static_cast<long long>(count))), value('b', decimal(best, l.best))});
    for (std::size_t k = 0; k < count; ++k) {
        date_text d{};
        number_text score{};
        markup(p, " ");
        say(p, words(p, PAGE_TEXTS.score_figure),
            {value('t', date(d, scores[k].day)), value('n', decimal(score, scores[k].score))});
    }
    markup(p, "</desc>");
    // The span is cut to count, so the drawing never sees the unused entries.
    const scores_chart chart{{scores.data(), count}, today};
    draw_scores(p, WIDE, chart);
    open_narrow_chart(p, learner, "s", NARROW.width, CHART_HEIGHT);
    draw_scores(p, NARROW, chart);
    open_figures_table(p, {}, {words(p, PAGE_TEXTS.date_column), words(p, PAGE_TEXTS.score_column),
                           words(p, PAGE_TEXTS.verdict_column)});
    for (std::size_t k = 0; k < count; ++k) {
        date_text d{};
        markup(p, "<tr>");
        cell(p, date(d, scores[k].day));
        number_cell(p, scores[k].score);
        cell(p, verdict_word(scores[k].score));
        markup(p, "</tr>\n");
    }
    close_figures_table(p);
    markup(p, "</figure>\n");
}

// How dark a day's square is, by the minutes practised on it: a day of
// drills whose answers have no times (rows a teacher typed in) is
// practice too, as light as the least.
std::string_view shade_of(int drills, long long tenths)
{
    const long long whole = minutes_of(tenths);
    if (drills <= 0 && tenths <= 0)
        return "c0";
    // The minutes are rounded first, so c2 begins at 4.5 minutes, 2700 tenths, which round to 5.
    // Then 10 gives c3 and 20 gives c4. The class names are those of the legend and of STYLE.
    return whole < 5 ? "c1" : whole < 10 ? "c2" : whole < 20 ? "c3" : "c4";
}

// The weekday's short name, from the seven of PAGE_TEXTS.weekdays.
std::string_view weekday(const page& p, int day)
{
    // The names stand in one text with single spaces between them. Each turn cuts off one name and
    // its space, and what is left up to the next space is the answer. day must be 0 to 6, 0 being
    // Monday, because the calendar starts on one.
    std::string_view all = words(p, PAGE_TEXTS.weekdays);
    for (int k = 0; k < day; ++k)
        all.remove_prefix(all.find(' ') + 1);
    return slice(all, 0, all.find(' '));
}

// A square of 14 in steps of 17 leaves a gap of 3 between days; the 34 units on the left are for
// the weekday names.
constexpr int SQUARE = 14;
constexpr int SQUARE_STEP = 17;
constexpr int CALENDAR_LEFT = 34;

// The last twelve weeks, a square a day, as contribution calendars are.
void put_calendar(const page& p, const learner_progress& l, std::size_t learner,
                  record_day today)
{
    // The first day is a Monday, and entry k of both calendar arrays is the day k after it. So k /
    // 7 is the week and k % 7 the weekday throughout this function.
    const record_day first = calendar_first_day(today);
    long long days = 0;
    long long tenths = 0;
    // The days drawn: up to today, not those of this week still to come,
    // where only a clock put ahead can have put a drill.
    for (std::size_t k = 0; k < l.calendar.size() && first + static_cast<int>(k) <= today; ++k) {
        // A day counts once if it has a drill or any time, the same test by which shade_of tells a
        // practised day from an empty one, so the number agrees with the squares.
        days += l.calendar_drills[k] > 0 || l.calendar[k] > 0 ? 1 : 0;
        tenths += l.calendar[k];
    }
    markup(p, "<figure>\n<figcaption>");
    text(p, words(p, PAGE_TEXTS.calendar));
    markup(p, "</figcaption>\n");
    // Twelve weeks give 34 + 12 * 17 + 4 = 242 units across and seven days 7 * 17 + 30 = 149 down;
    // the last 30 hold the legend.
    const int width = CALENDAR_LEFT + CALENDAR_WEEKS * SQUARE_STEP + 4;
    const int height = 7 * SQUARE_STEP + 30;
    open_chart(p, learner, "c", width, height, words(p, PAGE_TEXTS.calendar));
    number_text n{};
    number_text d{};
    number_text m{};
    say(p, words(p, PAGE_TEXTS.calendar_desc),
        {value('n', decimal(n, days)), value('d', decimal(d, CALENDAR_DAYS)),
         value('m', decimal(m, minutes_of(tenths)))});
    markup(p, "</desc>");
    // Every other row is named, Monday, Wednesday, Friday and Sunday, as names on all seven would
    // be crowded.
    for (int day = 0; day < 7; day += 2)
        label(p, CALENDAR_LEFT - 6, day * SQUARE_STEP + SQUARE - 2, "end", weekday(p, day));
    for (int k = 0; k < CALENDAR_DAYS; ++k) {
        // Today always lies in the last column, so the squares end there: on a Wednesday 11 whole
        // weeks and 3 days are drawn, 80 squares.
        if (first + k > today)
            break;
        const auto t = l.calendar[static_cast<std::size_t>(k)];
        const int drills = l.calendar_drills[static_cast<std::size_t>(k)];
        // Weeks run to the right and days downwards: k = 9 is the Wednesday of the second week, at
        // x 34 + 17 = 51 and y 2 * 17 = 34.
        rect(p, CALENDAR_LEFT + k / 7 * SQUARE_STEP, k % 7 * SQUARE_STEP, SQUARE, SQUARE,
             shade_of(drills, t));
        date_text on{};
        // A title inside the rect is what browsers show when the pointer rests on the square,
        // which is why rect leaves its element open.
        markup(p, "<title>");
        text(p, date(on, first + k));
        markup(p, ": ");
        // A day without drills gives only its time. The singular has a text of its own.
        if (drills > 0) {
            number_text count{};
            say(p, words(p, drills == 1 ? PAGE_TEXTS.one_drill : PAGE_TEXTS.day_drills),
                {value('n', decimal(count, drills))});
            markup(p, ", ");
        }
        minutes(p, t);
        markup(p, "</title></rect>");
    }
    // Less to more.
    const int legend = 7 * SQUARE_STEP + 12;
    label(p, CALENDAR_LEFT, legend + 10, "start", words(p, PAGE_TEXTS.less));
    constexpr std::array<std::string_view, 5> SHADES = {"c0", "c1", "c2", "c3", "c4"};
    // The five shades in the same steps as the days, from 34 units in, which leaves room for the
    // word before them. The word after them starts 6 units past the end of the fifth step.
    for (std::size_t k = 0; k < SHADES.size(); ++k) {
        rect(p, CALENDAR_LEFT + 34 + static_cast<int>(k) * SQUARE_STEP, legend, SQUARE, SQUARE,
             SHADES[k]);
        markup(p, "</rect>");
    }
    label(p, CALENDAR_LEFT + 40 + 5 * SQUARE_STEP, legend + 10, "start", words(p, PAGE_TEXTS.more));
    markup(p, "</svg>\n");
    // "days" widens the phone layout of "wrap" from four columns to seven, one a weekday, with the
    // week's Monday on a line above them.
    open_figures_table(p, "wrap days", {words(p, PAGE_TEXTS.week_column), weekday(p, 0), weekday(p, 1),
                           weekday(p, 2), weekday(p, 3), weekday(p, 4), weekday(p, 5),
                           weekday(p, 6)});
    for (int week = 0; week < CALENDAR_WEEKS; ++week) {
        date_text monday{};
        markup(p, "<tr>");
        cell(p, date(monday, first + 7 * week));
        for (int day = 0; day < 7; ++day) {
            const int k = week * 7 + day;
            // A day still to come gets an empty cell, while a day without practice gets 0, so that
            // the two can be told apart.
            if (first + k > today) {
                cell(p, {});
                continue;
            }
            number_cell(p, minutes_of(l.calendar[static_cast<std::size_t>(k)]));
        }
        markup(p, "</tr>\n");
    }
    close_figures_table(p);
    markup(p, "</figure>\n");
}

// ---- Facts ----------------------------------------------------------------

// By fact_state: missed, new, learning, mastered.
constexpr std::array<std::string_view, 4> STATE_CLASSES = {"x", "e", "l", "m"};

// Writes how many of the allowed facts are in each state. As count_states takes the new ones as
// what is left over, the four numbers add up to the number of questions written above them.
void put_states(const page& p, const progress& pr, std::size_t learner)
{
    const learner_progress& l = pr.learners[learner];
    const kind_ranges ranges = practised_ranges(l);
    const state_counts counts = count_states(pr, learner, ranges);
    // One buffer for each state, as all four numbers are filled in by a single call of say and
    // have to exist side by side.
    std::array<number_text, 4> n{};
    const auto of = [&](fact_state s) {
        const auto k = static_cast<std::size_t>(s);
        // The letters stand in the order of fact_state, as in STATE_CLASSES, and are the marks the
        // template uses; both the letter and the count are picked by the same index.
        return value(std::array<char, 4>{'x', 'e', 'l', 'm'}[k], decimal(n[k], counts.by_state[k]));
    };
    markup(p, "<h3>");
    text(p, words(p, PAGE_TEXTS.facts));
    markup(p, "</h3>\n<p>");
    number_text allowed{};
    say(p, words(p, REPORT_TEXTS.allowed), {value('n', decimal(allowed, question_count(ranges)))});
    markup(p, "<br>");
    say(p, words(p, REPORT_TEXTS.states),
        {of(fact_state::mastered), of(fact_state::learning), of(fact_state::missed),
         of(fact_state::new_fact)});
    // The learner's own time limit is mentioned only where it is more generous than the common
    // one; otherwise there is nothing to explain.
    if (const int limit = fluent_tenths_of(l); limit > FLUENT_TENTHS) {
        tenths_text time{};
        markup(p, "<br>");
        say(p, words(p, REPORT_TEXTS.own_pace), {value('v', tenths_decimal(time, limit))});
    }
    markup(p, "</p>\n");
}

void put_grid(const page& p, const progress& pr, std::size_t learner)
{
    const learner_progress& l = pr.learners[learner];
    // A learner who has not multiplied gets no grid, rather than one full of new facts.
    if (!l.multiplied)
        return;
    const int size = grid_size(l);
    const auto mark = [](fact_state s) { return UTF8_MARKS[static_cast<std::size_t>(s)]; };
    markup(p, "<div class=\"scroll\"><table class=\"grid\">\n<caption>");
    // The legend breaks between its items, never inside one: each is a
    // mark and its state, and the title comes before the first.
    std::string_view legend = trimmed(words(p, REPORT_TEXTS.grid_title));
    // What stands before the first mark is the title. It is written by itself, and the loop starts
    // at the first item.
    const std::size_t first = legend.find('%');
    text(p, slice(legend, 0, first));
    legend = slice(legend, first);
    while (!legend.empty()) {
        // Two spaces separate the items, so a translated text has to keep them: "%m known  %l
        // learning" gives two spans. The last item has no gap after it, and the loop ends by
        // emptying the legend.
        const std::size_t gap = legend.find("  ");
        markup(p, R"(<span class="key">)");
        say(p, slice(legend, 0, gap),
            {value('m', mark(fact_state::mastered)), value('l', mark(fact_state::learning)),
             value('x', mark(fact_state::missed)), value('e', mark(fact_state::new_fact))});
        markup(p, "</span>");
        legend = gap == std::string_view::npos ? std::string_view{} : slice(legend, gap + 2);
        // A single ordinary space between the spans is the only place the line can break, since
        // the key class forbids breaks inside one.
        if (!legend.empty())
            markup(p, " ");
    }
    markup(p, "</caption>\n<thead><tr><th scope=\"col\">");
    text(p, rule_of(op_kind::multiplication).sign.utf8);
    markup(p, "</th>");
    // Rows and columns both run from 0 to size inclusive, so a size of 12 gives 13 of each.
    for (int right = 0; right <= size; ++right) {
        markup(p, R"(<th scope="col">)");
        number(p, right);
        markup(p, "</th>");
    }
    markup(p, "</tr></thead>\n<tbody>\n");
    for (int left = 0; left <= size; ++left) {
        markup(p, R"(<tr><th scope="row">)");
        number(p, left);
        markup(p, "</th>");
        for (int right = 0; right <= size; ++right) {
            const fact f{left, op_kind::multiplication, right};
            // The row is the left number and the column the right one, so 3 times 4 and 4 times 3
            // are looked up as two facts. The state then picks both the cell's class and its mark,
            // so colour is not the only sign of it.
            const auto s = static_cast<std::size_t>(state_of(history_of(pr, learner, f)));
            markup(p, R"(<td class=")");
            markup(p, STATE_CLASSES[s]);
            markup(p, R"(" title=")");
            fact_text(p, f);
            markup(p, R"(">)");
            markup(p, UTF8_MARKS[s]);
            markup(p, "</td>");
        }
        markup(p, "</tr>\n");
    }
    markup(p, "</tbody>\n</table></div>\n");
}

// The most facts written out in a learner's list; put_due says in a line of its own how many more
// there are.
constexpr std::size_t DUE_LISTED = 100;

void put_due(const page& p, const progress& pr, std::size_t learner, record_day today)
{
    std::array<const fact_slot*, DUE_LISTED> top{};
    std::size_t listed = 0;
    // Two results: due is how many there are in all, listed how many of them are in top. With 130
    // due, the heading says 130, the list has 100 and the line under it says 30 more.
    const long long due =
        facts_due(pr, learner, today, practised_ranges(pr.learners[learner]), top, listed);
    number_text n{};
    markup(p, "<h3>");
    say(p, words(p, PAGE_TEXTS.due_list), {value('n', decimal(n, due))});
    markup(p, "</h3>\n");
    if (due == 0) {
        markup(p, "<p>");
        text(p, words(p, PAGE_TEXTS.due_none));
        markup(p, "</p>\n");
        return;
    }
    markup(p, "<ul class=\"facts\">\n");
    for (std::size_t k = 0; k < listed; ++k) {
        markup(p, "<li>");
        fact_text(p, top[k]->key);
        markup(p, "</li>\n");
    }
    markup(p, "</ul>\n");
    // Compared with what was really listed and not with DUE_LISTED, so the line appears only when
    // some facts are left out.
    if (due > static_cast<long long>(listed)) {
        number_text more{};
        markup(p, "<p>");
        say(p, words(p, PAGE_TEXTS.due_more),
            {value('n', decimal(more, due - static_cast<long long>(listed)))});
        markup(p, "</p>\n");
    }
}

void put_missed(const page& p, const progress& pr, std::size_t learner)
{
    // Filled with pointers to the learner's slots, the most missed first. Only the first count are
    // set; the rest stay null and must not be read.
    std::array<const fact_slot*, MOST_MISSED> top{};
    const std::size_t count = most_missed(pr, learner, top);
    markup(p, "<h3>");
    text(p, trimmed(words(p, REPORT_TEXTS.missed_most)));
    markup(p, "</h3>\n");
    if (count == 0) {
        markup(p, "<p>");
        text(p, words(p, PAGE_TEXTS.missed_none));
        markup(p, "</p>\n");
        return;
    }
    markup(p, "<ol>\n");
    for (std::size_t k = 0; k < count; ++k) {
        const int missed = top[k]->history.missed;
        number_text times{};
        markup(p, "<li>");
        fact_text(p, top[k]->key);
        markup(p, " \u2014 ");
        // One miss has a text of its own; the mark for the number is passed either way.
        say(p, words(p, missed == 1 ? REPORT_TEXTS.missed_once : REPORT_TEXTS.missed_times),
            {value('n', decimal(times, missed))});
        markup(p, "</li>\n");
    }
    markup(p, "</ol>\n");
}

void put_kinds(const page& p, const learner_progress& l)
{
    markup(p, "<h3>");
    text(p, words(p, PAGE_TEXTS.kinds));
    markup(p, "</h3>\n<div class=\"scroll\"><table class=\"cards\"><thead><tr>");
    // As in put_overview, the order here has to match the cells below. The first cell has no
    // label, as the kind's name needs none on a card.
    const std::array<const message_text*, 4> columns = {
        &REPORT_TEXTS.kind_column, &REPORT_TEXTS.asked_column, &REPORT_TEXTS.right_column,
        &REPORT_TEXTS.median_column};
    for (const message_text* column : columns)
        heading(p, words(p, *column));
    const auto column = [&](std::size_t k) { return std::string_view(words(p, *columns[k])); };
    markup(p, "</tr></thead><tbody>\n");
    for (std::size_t k = 0; k < OP_KIND_COUNT; ++k) {
        const kind_progress& kind = l.kinds[k];
        // A kind never asked has no row. This also keeps the percentage below from dividing by
        // zero.
        if (kind.asked == 0)
            continue;
        markup(p, "<tr>");
        cell(p, words(p, KINDS[k].name));
        number_cell(p, kind.asked, column(1));
        open_cell(p, column(2));
        // Adding half of the divisor rounds to the nearest percent: 2 right out of 3 is (200 + 1)
        // / 3 = 67, where plain division would give 66.
        number(p, (kind.right_at_once * 100 + kind.asked / 2) / kind.asked);
        markup(p, "%</td>");
        open_cell(p, column(3));
        const int median = median_tenths(kind);
        // A negative median means there is no time to show, so the cell has a dash and not a
        // number.
        if (median < 0) {
            markup(p, "-");
        } else {
            tenths_text time{};
            say(p, words(p, REPORT_TEXTS.seconds), {value('v', tenths_decimal(time, median))});
        }
        markup(p, "</td></tr>\n");
    }
    markup(p, "</tbody></table></div>\n");
}

// Writes the whole section of one learner, which closes itself. alone affects only printing: each
// learner's section starts on a new sheet, except one that is the only one, which would otherwise
// leave the sheet with the page's heading nearly empty.
void put_learner(const page& p, const progress& pr, std::size_t learner, record_day today,
                 bool alone)
{
    const learner_progress& l = pr.learners[learner];
    markup(p, alone ? R"(<section class="learner alone" id=")" : R"(<section class="learner" id=")");
    // This id is the target of the overview's links, so both must be made with an empty suffix.
    id(p, learner, "");
    markup(p, R"(" aria-labelledby=")");
    id(p, learner, "-name");
    markup(p, "\">\n<h2 id=\"");
    id(p, learner, "-name");
    markup(p, R"(">)");
    name(p, l.name);
    markup(p, "</h2>\n");
    // Worked out once, for the figures and the weeks.
    const mastered_counts counts = count_mastered(pr, learner, practised_ranges(l));
    put_figures(p, pr, learner, counts, today);
    put_weeks(p, l, learner, counts, today);
    put_scores(p, l, learner, today);
    put_calendar(p, l, learner, today);
    put_states(p, pr, learner);
    put_grid(p, pr, learner);
    put_due(p, pr, learner, today);
    put_missed(p, pr, learner);
    put_kinds(p, l);
    markup(p, "</section>\n");
}

// A paragraph in place of, or before, the learners' sections. The template may be a console text,
// since say trims it.
void put_message(const page& p, std::string_view template_text,
                 std::initializer_list<template_value> values)
{
    markup(p, "<p>");
    say(p, template_text, values);
    markup(p, "</p>\n");
}

// A page of no drills is read by a parent who has not yet kept one: it
// says how, the commands set as code.
void put_how_kept(const page& p)
{
    std::string_view t = words(p, PAGE_TEXTS.how_kept);
    markup(p, "<p>");
    for (std::size_t at = t.find('%'); at != std::string_view::npos; at = t.find('%')) {
        text(p, slice(t, 0, at));
        // The mark %c stands for the longer option and any other letter for the short one. Options
        // are written as code, so they cannot be filled in as ordinary values; the two characters
        // of the mark are skipped afterwards.
        const bool long_form = at + 1 < t.size() && t[at + 1] == 'c';
        markup(p, "<code>");
        text(p, words(p, long_form ? PAGE_TEXTS.learner_option : PAGE_TEXTS.short_option));
        markup(p, "</code>");
        t = slice(t, at + 2);
    }
    // What follows the last mark, or the whole text if it has none.
    text(p, t);
    markup(p, "</p>\n");
}

}  // namespace

// Writes one complete page for whichever case holds, from the damaged record to the full class.
// The cases are tried in order and only the first that fits is written, between the same head and
// foot. out is neither opened nor closed here, so errors that show only when it is flushed or
// closed are the caller's to check.
bool write_page(const progress& pr, const learner_name* learner, bool chinese,
                record_day today, std::FILE* out, const record_found& found)
{
    const page p{out, chinese};
    put_head(p, today);
    const learner_progress* one = nullptr;
    // Asked before anything else, as a record with only damaged rows also has no learners and
    // would otherwise be called empty.
    if (found.all_damaged > 0) {
        number_text n{};
        put_message(p, words(p, REPORT_TEXTS.only_damaged),
                    {value('n', decimal(n, found.all_damaged))});
    } else if (found.missing) {
        put_message(p, words(p, PAGE_TEXTS.no_record), {});
        // one is set within the condition. If the name is not found it stays null and the next
        // branch, which needs only a name, says that this learner has no drills.
        put_how_kept(p);
    } else if (learner != nullptr && (one = find_learner(pr, learner->text())) != nullptr) {
        // The distance from the first learner is the index that put_learner and the ids work with.
        put_learner(p, pr, static_cast<std::size_t>(one - pr.learners), today, true);
    } else if (learner != nullptr) {
        put_message(p, words(p, REPORT_TEXTS.no_drills),
                    {{'w', learner->text(), value_form::name}});
        put_how_kept(p);
    } else if (pr.learner_count == 0) {
        put_message(p, words(p, REPORT_TEXTS.empty_record), {});
        put_how_kept(p);
    } else {
        // A table comparing learners is of use only from two on; a single one gets just the
        // section, marked as alone.
        if (pr.learner_count > 1)
            put_overview(p, pr, today);
        for (std::size_t k = 0; k < pr.learner_count; ++k)
            put_learner(p, pr, k, today, pr.learner_count == 1);
    }
    put_foot(p);
    // No single write is checked on the way: the stream remembers an error, so one question at the
    // end covers them all.
    return std::ferror(out) == 0;
}
