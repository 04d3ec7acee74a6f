"""The report as a page, --report --html FILE: one self-contained HTML file,
checked as a parser and as a browser meet it. Written whole and private,
its folder required, the record never written; valid HTML5 with nothing to
fetch and nothing to run, whatever a learner is called; then, in headless
Chromium (skipped, saying so, where it or its driver is missing): loaded
from a file: URL with no request and no console error, no wider than the
window at 360 and 1280 pixels, its text contrast at least WCAG AA in the
light and the dark scheme, and printed to PDF on A4 and Letter with each
learner's name at the top of a page."""

import base64
import calendar
import datetime
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from drill_session import EMULATOR
from test_report import (FLUENT, FOUR_WEEKS, SAMPLE, ReportTest, day, drill_lines, drills_of,
                         read, record_of, write)

try:
    import html5lib
except ImportError:  # the tests say so where they need it
    html5lib = None

# Learners a class record may hold, whose names are text on the page.
HOSTILE_NAMES = ["<script>alert(1)</script>", '"><img src=x onerror=alert(1)>',
                 "Tom & Jerry's"]


def class_record(names=("Ann", "Bo", "Cy")):
    """Kai's four weeks under each name, the first with a slow fact too."""
    lines = []
    for k, name in enumerate(names):
        histories = dict(FOUR_WEEKS)
        if k == 0:
            histories["3 × 3"] = [(20 + d, 10, 9.0) for d in range(3)]
        lines += drills_of(name, 5, "x", histories)
        lines += drill_lines(name, 20, "+-", day(23), [("12 + 7", 10, FLUENT), ("20 - 9", 0, 8.0)])
    return record_of(lines)


# A day in the new year, the clock frozen at its noon.
NEW_YEAR_CLOCK = {"DRILL_FIXED_TIME": str(calendar.timegm((2027, 1, 6, 12, 0, 0)))}


def year_end_record():
    """Wen's drills of the times tables, one a day from 2026-11-16 to
    2027-01-05: eight weeks across the new year, the last ten drills
    across it too."""
    lines = []
    for d in range(-14, 37):
        asked = [(f"{(d + k) % 6} × {k}", 10 if (d + k) % 4 else 0, 3.0) for k in range(10)]
        lines += drill_lines("Wen", 5, "x", day(d), asked)
    return record_of(lines)


# The longest name a learner may have, with nowhere to break it.
LONG_NAME = "Bartholomew" * 3 + "Wolfgan"


def phone_record():
    """A class whose page is as wide as a page gets: a name of 40 letters
    and one of 40 Chinese characters, the times tables to 12, every kind
    of sum, and 27 weeks of daily drills to the new year, some untimed."""
    lines = []
    for d in range(-150, 37):
        asked = [(f"{d % 13} × {(d + k) % 13}", 10 if k % 3 else 7, 2.0 + k) for k in range(4)]
        asked += [(f"{d % 40 + k} + {k}", 10, 3.0) for k in range(2)]
        asked += [(f"{d % 40 + 9} - {k}", 0 if k else 10, 8.0) for k in range(2)]
        asked += [(f"{(d % 12 + 1) * (k + 2)} ÷ {k + 2}", 10, None if d % 5 == 0 else 4.0)
                  for k in range(2)]
        lines += drill_lines(LONG_NAME, 12, "+-x/", day(d), asked)
    lines += drill_lines("学" * 40, 20, "+-", day(30), [("12 + 7", 10, FLUENT)] * 10)
    lines += drill_lines("Bo", 5, "x", day(35), [("2 × 3", 10, FLUENT)] * 10)
    return record_of(lines)


SVG = "{http://www.w3.org/2000/svg}"


def elements_of(page):
    """The tag names of every element of page, parsed as a browser does."""
    document = html5lib.parse(page, namespaceHTMLElements=False)
    return [element.tag for element in document.iter() if isinstance(element.tag, str)]


class PageTest(ReportTest):
    def page(self, data, args=(), lang="C.UTF-8", name="page.html", env=None):
        """The page of a record holding data, written to a file of the
        test's; its bytes."""
        path = self.path(name)
        status, out, err = self.report(
            ["--report", "--record", self.record(data), "--html", path, *args], lang=lang,
            env=env)
        self.assertEqual((status, out, err), (0, b"", b""))
        return read(path)


@unittest.skipIf(html5lib is None, "python3-html5lib is not installed")
class WhatThePageHolds(PageTest):
    def test_valid_self_contained_and_in_the_users_language(self):
        for lang, html_lang in (("C.UTF-8", "en"), ("zh_CN.UTF-8", "zh-CN"), ("C", "en"),
                                ("zh_CN.GBK", "zh-CN")):
            with self.subTest(lang=lang):
                page = self.page(read(SAMPLE), lang=lang)
                self.assertTrue(page.startswith(b"<!DOCTYPE html>\n"))
                html5lib.HTMLParser(strict=True).parse(page)  # raises on any fault
                text = page.decode("utf-8")  # UTF-8 whatever the console's
                self.assertIn(f'<html lang="{html_lang}">', text)
                self.assertIn('<meta charset="utf-8">', text)
                self.assertIn("content=\"default-src 'none'; style-src 'unsafe-inline'\"", text)
                # Nothing to fetch and nothing to run: no URL but the page's
                # own fragments.
                self.assertNotIn("<script", text)
                self.assertEqual(re.findall(r"\b(?:src|srcset|action|data)=", text), [])
                self.assertEqual([h for h in re.findall(r'href="([^"]*)"', text)
                                  if not h.startswith("#")], [])
                self.assertIsNone(re.search(r"url\(|@import|https?:|file:|//[a-z]", text))

    def test_in_chinese_the_consoles_words(self):
        text = self.page(read(SAMPLE), lang="zh_CN.UTF-8").decode()
        for words in ("学习进度报告", "每周结束时已掌握的题", "最近的练习", "最常答错的题",
                      "题型", "乘法表", "2 个孩子"):
            self.assertIn(words, text)

    def test_every_name_is_text_and_creates_no_element(self):
        plain = self.page(class_record(["Ann", "Bo", "Cy"]))
        page = self.page(class_record(HOSTILE_NAMES), name="hostile.html")
        html5lib.HTMLParser(strict=True).parse(page)
        self.assertEqual(elements_of(page), elements_of(plain))
        text = page.decode()
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;", text)
        self.assertIn("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;", text)
        self.assertIn("Tom &amp; Jerry&#39;s", text)
        self.assertNotIn("<img", text)

    def test_the_class_links_to_each_learner(self):
        text = self.page(class_record()).decode()
        for k, name in enumerate(("Ann", "Bo", "Cy"), 1):
            self.assertIn(f'<a href="#l{k}">{name}</a>', text)
            self.assertIn(f'<section class="learner" id="l{k}"', text)
        one = self.page(class_record(), ["-l", "Bo"], name="bo.html").decode()
        self.assertNotIn('class="overview"', one)
        # The record read for Bo alone: Bo is its one learner.
        self.assertIn('<section class="learner alone" id="l1"', one)

    def test_each_chart_says_its_figures(self):
        text = self.page(class_record(["Kai"])).decode()
        # The weeks worked out by hand for the console's report.
        self.assertIn("Facts mastered at the end of each of 4 weeks; 5 now. "
                      "Week of 2026-11-30: 2. Week of 2026-12-07: 3. "
                      "Week of 2026-12-14: 3. Week of 2026-12-21: 5.", text)
        self.assertEqual(text.count('<svg class="calendar" role="img"'), 1)
        self.assertEqual(text.count('<svg class="wide" role="img"'), 2)
        # Each chart drawn narrow too, for a phone, read by the wide one's
        # title and description.
        for what in ("w", "s"):
            labels = f'aria-labelledby="l1{what}-t l1{what}-d"'
            self.assertIn(f'<svg class="narrow" role="img" viewBox="0 0 310 200" {labels}>', text)
            self.assertEqual(text.count(labels), 2)
            self.assertEqual(text.count(f'<title id="l1{what}-t">'), 1)
            self.assertEqual(text.count(f'<desc id="l1{what}-d">'), 1)
        self.assertEqual(text.count("<details>"), 3)
        # Every day of the calendar up to today, none after it.
        days = re.findall(r"<title>(2026-\d\d-\d\d): ([^<]*)</title>", text)
        self.assertEqual((len(days), days[0][0], days[-1][0]), (84 - 3, "2026-10-05", "2026-12-24"))
        # A day's drills and time: under a minute in seconds, as recorded.
        self.assertIn(("2026-12-01", "1 drill, 2 min"), days)
        self.assertIn(("2026-12-02", "1 drill, 5 s"), days)
        self.assertIn(("2026-12-08", "1 drill, 54 s"), days)
        self.assertIn(("2026-12-23", "2 drills, 17 s"), days)
        self.assertIn(("2026-12-24", "0 min"), days)

    def test_a_day_of_untimed_drills_is_a_day_practised(self):
        # A teacher's typed rows: a drill with no times, and one of a
        # fraction of a minute.
        # A clock put ahead for one drill, on Saturday of this week, counts
        # no day still to come.
        lines = (drill_lines("Kai", 5, "x", day(20), [("2 × 3", 10, None)] * 10)
                 + drill_lines("Kai", 5, "x", day(22), [("2 × 3", 10, 1.2)] * 10)
                 + drill_lines("Kai", 5, "x", day(26), [("2 × 3", 10, None)] * 10))
        text = self.page(record_of(lines)).decode()
        self.assertIn("Practised on 2 of the last 84 days, 0 minutes in all.", text)
        shaded = re.findall(r'class="(c[1-4])"><title>(2026-\d\d-\d\d): ([^<]*)</title>', text)
        self.assertEqual(shaded, [("c1", "2026-12-20", "1 drill, 0 min"),
                                  ("c1", "2026-12-22", "1 drill, 12 s")])

    def test_another_years_days_are_labelled_with_their_year(self):
        def labels(text, chart, drawing):
            """The days under the bars of a chart ("w" or "s") drawn wide or
            narrow."""
            document = html5lib.parse(text, namespaceHTMLElements=False)
            svg = [s for s in document.iter(SVG + "svg") if s.get("class") == drawing and
                   s.get("aria-labelledby") == f"l1{chart}-t l1{chart}-d"]
            self.assertEqual(len(svg), 1)
            return [t.text for t in svg[0].iter(SVG + "text") if t.get("y") == "192"]

        text = self.page(year_end_record(), env=NEW_YEAR_CLOCK).decode()
        # Eight weeks: on a wide chart every other one, the last among them;
        # on a narrow one every third, as a year's takes more room.
        self.assertEqual(labels(text, "w", "wide"),
                         ["2026-11-23", "2026-12-07", "2026-12-21", "01-04"])
        self.assertEqual(labels(text, "w", "narrow"), ["2026-11-23", "2026-12-14", "01-04"])
        self.assertEqual(labels(text, "s", "wide"),
                         ["2026-12-28", "2026-12-30", "01-01", "01-03", "01-05"])
        self.assertEqual(labels(text, "s", "narrow"), ["2026-12-28", "01-01", "01-05"])
        # The tables and descriptions give every day whole, as they did.
        self.assertIn("Week of 2026-11-16: ", text)
        self.assertIn("2027-01-05: ", text)
        # This year's days are short, each drill's under its bar where the
        # chart has room.
        text = self.page(read(SAMPLE)).decode()
        self.assertEqual(labels(text, "w", "wide"), ["12-14", "12-21"])
        self.assertEqual(labels(text, "s", "wide"), ["12-20", "12-21", "12-22", "12-23"])
        self.assertEqual(labels(text, "s", "narrow"), ["12-21", "12-23"])
        # The console report gives each week's Monday whole, this year's too.
        report = self.report_of(year_end_record(), env=NEW_YEAR_CLOCK, lang="C.UTF-8").decode()
        self.assertEqual(re.findall(r"^    (\d{4}-\d\d-\d\d) ", report, re.M)[-8:],
                         ["2026-11-16", "2026-11-23", "2026-11-30", "2026-12-07",
                          "2026-12-14", "2026-12-21", "2026-12-28", "2027-01-04"])

    def test_a_learner_part_stays_small_however_many_rows(self):
        # A year of a learner's drills of all four kinds at -r 50: the
        # most a page holds of one learner.
        lines = []
        for d in range(365):
            asked = [(f"{d % 40 + k} + {k}", 10 if k % 3 else 0, 3.0) for k in range(10)]
            lines += drill_lines("Li", 50, "+-x/", day(-341 + d), asked)
        lines += drill_lines("Li", 12, "x", day(24), [(f"{k} × {k}", 0, 9.0) for k in range(10)])
        page = self.page(record_of(lines))
        self.assertLess(len(page), 60_000)
        self.assertIn(b"26 weeks", page)


# ---- The page beside the console report ----------------------------------
#
# Each figure the page shows is read from the page as a parser meets it,
# and from the console's report of the same record, in English and UTF-8,
# so that the two are compared rather than either restated by hand.

CONSOLE_WEEK = re.compile(r"^    (\d{4}-\d\d-\d\d) +(\d+) +([+-]\d+)? +(\d+) +(\d+)(?:  █+)?$")
CONSOLE_SCORE = re.compile(r"^    (\d{4}-\d\d-\d\d) +(\d+)(?:  █+)?$")
CONSOLE_KIND = re.compile(r"^  (\S.*?) +(\d+) +(\d+)% +(\d+\.\d s|-)$")
CONSOLE_MISSED = re.compile(r"^ +(once|\d+ times)  (.+)$")
CONSOLE_GRID_ROW = re.compile(r"^ +(\d+)((?:  [✓◦✗⋅])+)$")
CONSOLE_OVERVIEW = re.compile(r"^ +(\d+)  (\d{4}-\d\d-\d\d) +(\d+/\d+) +([+-]\d+)? +(\d+)  (.+)$")


def console_report(text):
    """The console report's figures: (the overview's rows, {name: the
    learner's figures})."""
    blocks = text.rstrip("\n").split("\n\n")
    overview = []
    if len(blocks) > 1:
        overview = [CONSOLE_OVERVIEW.match(line).groups("")
                    for line in blocks.pop(0).split("\n")[2:]]
    learners = {}
    for block in blocks:
        lines = block.split("\n")
        part = None
        figures = {"scores": [], "weeks": [], "kinds": [], "missed": [], "grid": [],
                   "facts": [], "pace": None}
        figures["drills"] = int(re.match(r"  (\d+) drills?", lines[1]).group(1))
        figures["best"] = int(re.search(r"score (\d+)$", lines[1]).group(1))
        for line in lines[2:]:
            if line.startswith("  The last drills:"):
                part = "scores"
            elif line.startswith("  Facts mastered at the end"):
                part = "weeks"
            elif line.startswith("  Kind of sum"):
                part = "kinds"
            elif line.startswith("  Facts the last ten"):
                part = "facts"
                figures["facts"].append(line.strip())
                figures["allowed"] = int(line.rsplit(" ", 1)[1])
            elif line.startswith("  Missed most often"):
                part = "missed"
            elif line.startswith("  Times tables:"):
                part = "grid"
            elif part == "scores":
                date, score = CONSOLE_SCORE.match(line).groups()
                figures["scores"].append((date, int(score)))
            elif part == "weeks" and CONSOLE_WEEK.match(line):
                figures["weeks"].append(CONSOLE_WEEK.match(line).groups(""))
            elif part == "kinds":
                figures["kinds"].append(CONSOLE_KIND.match(line).groups())
            elif part == "facts" and "due for practice today" in line:
                figures["due"] = int(line.split()[0])
            elif part == "facts":
                figures["facts"].append(line.strip())
                states = re.match(r" +(\d+) mastered, (\d+) learning, (\d+) missed, (\d+) new$",
                                  line)
                if states:
                    figures["states"] = tuple(map(int, states.groups()))
                else:
                    figures["pace"] = re.search(r"within (\d+\.\d) s$", line).group(1)
            elif part == "missed":
                times, fact = CONSOLE_MISSED.match(line).groups()
                figures["missed"].append(f"{fact} \u2014 {times}")
            elif part == "grid" and CONSOLE_GRID_ROW.match(line):
                figures["grid"].append(CONSOLE_GRID_ROW.match(line).group(2).split())
        learners[lines[0]] = figures
    return overview, learners


def text_of_element(element):
    return "".join(element.itertext())


def rows_of(table):
    """A table's rows below its head, each the texts of its cells."""
    return [[text_of_element(cell) for cell in row] for row in table.iter("tr")
            if row.find("td") is not None]


def headings_of(table):
    return [text_of_element(th) for th in table.find("thead").iter("th")]


def svg_of(section, chart, drawing):
    """The chart ("w", "s" or "c") of a learner's part, drawn so."""
    found = [s for s in section.iter(SVG + "svg") if s.get("class") == drawing and
             s.get("aria-labelledby", "").endswith(f"{chart}-t {section.get('id')}{chart}-d")]
    return found[0] if found else None


def page_report(page):
    """The page's figures: (the overview's rows, {name: the learner's
    figures and parts})."""
    document = html5lib.parse(page, namespaceHTMLElements=False)
    overview = []
    for section in document.iter("section"):
        if section.get("class") == "overview":
            table = section.find(".//table")
            overview = [[text_of_element(row.find("th"))] + [text_of_element(td)
                                                             for td in row.iter("td")]
                        for row in table.find("tbody").iter("tr")]
    learners = {}
    for section in document.iter("section"):
        if "learner" not in section.get("class", ""):
            continue
        figures = {"section": section}
        heading = None
        for child in section:
            if child.tag == "h2":
                figures["name"] = text_of_element(child)
            elif child.tag == "dl":
                figures["figures"] = {text_of_element(div.find("dt")): text_of_element(div.find("dd"))
                                      for div in child.iter("div")}
            elif child.tag == "figure":
                table = child.find(".//table")
                columns = headings_of(table)
                what = ("calendar" if columns[1] == "Mon" else
                        "weeks" if columns[0] == "week of" else "scores")
                figures[what] = rows_of(table)
                figures[what + " caption"] = text_of_element(child.find("figcaption"))
                figures[what + " desc"] = text_of_element(child.find(f".//{SVG}desc"))
            elif child.tag == "h3":
                heading = text_of_element(child)
                figures.setdefault("headings", []).append(heading)
            elif heading is None:
                continue
            elif heading == "The facts" and child.tag == "p":
                figures["facts"] = text_of_element(child)
            elif heading == "The facts" and child.tag == "div":
                figures["grid"] = child.find("table")
            elif heading.startswith("Due for practice today") and child.tag == "ul":
                figures["due list"] = [text_of_element(li) for li in child.iter("li")]
            elif heading.startswith("Due for practice today") and child.tag == "p":
                figures.setdefault("due said", []).append(text_of_element(child))
            elif heading == "Missed most often" and child.tag == "ol":
                figures["missed"] = [text_of_element(li) for li in child.iter("li")]
            elif heading == "Missed most often" and child.tag == "p":
                figures["missed said"] = text_of_element(child)
            elif heading == "Kinds of sum":
                figures["kinds"] = rows_of(child.find("table"))
        learners[figures["name"]] = figures
    return overview, learners


def bars_of(svg, css_classes):
    """The bars of a chart: (x, y, width, height, class) of each rect of
    those classes, left to right."""
    return sorted((int(r.get("x")), int(r.get("y")), int(r.get("width")), int(r.get("height")),
                   r.get("class")) for r in svg.iter(SVG + "rect")
                  if r.get("class") in css_classes)


# The sample's figures a parent reads in the README: the facts due today
# and the days practised, counted by hand.
SAMPLE_DUE = {"Ming": ["5 × 3", "5 × 5"]}
SAMPLE_DAYS = {"Ming": "4", "小红": "2"}
MARK_CLASSES = {"✗": "x", "⋅": "e", "◦": "l", "✓": "m"}


@unittest.skipIf(html5lib is None, "python3-html5lib is not installed")
class ThePageAgreesWithTheReport(PageTest):
    def both(self, data, env=None):
        """The console report's figures and the page's, of one record."""
        console = console_report(self.report_of(data, lang="C.UTF-8", env=env).decode())
        return console, page_report(self.page(data, env=env))

    def assert_agree(self, data, env=None):
        """Every figure the two show alike; the page's figures, for more."""
        (console_overview, console), (page_overview, page) = self.both(data, env)
        self.assertEqual(list(page), list(console))
        # The class: the same rows, a change over seven days written as the
        # console writes it.
        self.assertEqual([tuple(row[1:]) for row in page_overview],
                         [(drills, last, mastered, change, due)
                          for drills, last, mastered, change, due, _ in console_overview])
        # Each name whole, where the console cuts it short to fit.
        for row, (*_, name) in zip(page_overview, console_overview):
            self.assertEqual(row[0], name) if not name.endswith("…") else \
                self.assertTrue(row[0].startswith(name[:-1]) and len(row[0]) > len(name) - 1)
        for name, c in console.items():
            with self.subTest(learner=name):
                self.assert_learner_agrees(c, page[name], console_overview)
        return console, page

    def assert_learner_agrees(self, c, p, overview):
        figures = p["figures"]
        self.assertEqual(figures["Drills"], str(c["drills"]))
        mastered, _, _, _ = c["states"]
        self.assertEqual(figures["Facts mastered"], f"{mastered} of {c['allowed']}")
        self.assertEqual(figures["Due today"], str(c["due"]))
        for drills, _, _, change, _, name in overview:
            if name == p["name"]:
                self.assertEqual(figures["Over the last seven days"], change or "0")
        # The weeks: every week kept, the console's last eight among them.
        weeks = p["weeks"]
        self.assertEqual([tuple(row) for row in weeks[-len(c["weeks"]):]], c["weeks"])
        self.assertEqual(p["weeks desc"], " ".join(
            [f"Facts mastered at the end of each of {len(weeks)} weeks; {mastered} now."] +
            [f"Week of {monday}: {n}." for monday, n, *_ in weeks]))
        for drawing in ("wide", "narrow"):
            bars = bars_of(svg_of(p["section"], "w", drawing), {"bar"})
            self.assertEqual(len(bars), len(weeks))
            # The best week's bar the plot's full height, each other in
            # proportion, none where no fact was mastered.
            best = max(int(n) for _, n, *_ in weeks)
            for (_, _, width, height, _), (monday, n, *_) in zip(bars, weeks):
                self.assertGreater(width, 0)
                self.assertEqual(height > 0, int(n) > 0, monday)
                self.assertLess(abs(height - int(n) * 160 / max(best, 1)), 1, monday)
            # More facts, a taller bar.
            for (_, _, _, h1, _), (_, n1, *_), (_, _, _, h2, _), (_, n2, *_) in zip(
                    bars, weeks, bars[1:], weeks[1:]):
                self.assertEqual((h1 > h2) - (h1 < h2), (int(n1) > int(n2)) - (int(n1) < int(n2)))
        # The scores: the same drills, each bar in its score's colour, its
        # verdict in the table.
        self.assertEqual([(d, int(s)) for d, s, _ in p["scores"]], c["scores"])
        for (_, score, verdict) in p["scores"]:
            score = int(score)
            self.assertEqual(verdict, "SMART" if score > 89 else "GOOD" if score > 79 else
                             "OK" if score > 69 else "PASS" if score > 59 else "TRY AGAIN")
        self.assertEqual(p["scores desc"], " ".join(
            [f"Scores of the last {len(c['scores'])} drills, out of 100; the best {c['best']}."] +
            [f"{d}: {s}." for d, s in c["scores"]]))
        for drawing in ("wide", "narrow"):
            bars = bars_of(svg_of(p["section"], "s", drawing), {"good", "fair", "poor"})
            self.assertEqual([cls for *_, cls in bars],
                             ["good" if s >= 90 else "fair" if s >= 60 else "poor"
                              for _, s in c["scores"]])
            for (_, _, width, height, _), (_, s) in zip(bars, c["scores"]):
                self.assertGreater(width, 0)
                self.assertEqual(height > 0, s > 0)
        # The kinds of sum, the facts' states and the learner's pace.
        self.assertEqual([tuple(row) for row in p["kinds"]],
                         [(kind, asked, f"{share}%", median)
                          for kind, asked, share, median in c["kinds"]])
        self.assertEqual(p["facts"], "".join(c["facts"]))
        # The facts due: as many as the console counts, listed; none said so.
        self.assertEqual(p["headings"][1], f"Due for practice today: {c['due']}")
        if c["due"] == 0:
            self.assertNotIn("due list", p)
            self.assertEqual(p["due said"], ["Nothing is due today."])
        else:
            self.assertEqual(len(p["due list"]), min(c["due"], 100))
            self.assertEqual(len(set(p["due list"])), len(p["due list"]))
            self.assertEqual(p.get("due said"),
                             [f"and {c['due'] - 100} more"] if c["due"] > 100 else None)
        # The facts missed most: the console's, in its order; none where
        # nothing was missed.
        self.assertEqual(p.get("missed", []), c["missed"])
        if c["states"][2] > 0:
            self.assertNotEqual(c["missed"], [])
        if not c["missed"]:
            self.assertEqual(p["missed said"], "None: nothing was missed.")
        # The grid: the console's marks, each cell in its state's colour and
        # named by its fact; its headings from 0 to the last column.
        grid = p.get("grid")
        self.assertEqual(grid is not None, bool(c["grid"]))
        if grid is not None:
            size = len(c["grid"]) - 1
            self.assertEqual(headings_of(grid), ["×"] + [str(k) for k in range(size + 1)])
            rows = list(grid.find("tbody").iter("tr"))
            self.assertEqual([text_of_element(r.find("th")) for r in rows],
                             [str(k) for k in range(size + 1)])
            self.assertEqual([[td.text for td in r.iter("td")] for r in rows], c["grid"])
            for left, row in enumerate(rows):
                for right, td in enumerate(row.iter("td")):
                    self.assertEqual((td.get("class"), td.get("title")),
                                     (MARK_CLASSES[td.text], f"{left} × {right}"))
            self.assertEqual(text_of_element(grid.find("caption")),
                             "Times tables: ✓ mastered ◦ learning ✗ missed ⋅ new")
        self.assert_calendar(p)

    def assert_calendar(self, p):
        """The calendar's squares against its table and its description."""
        svg = svg_of(p["section"], "c", "calendar")
        squares = [r for r in svg.iter(SVG + "rect") if r.find(SVG + "title") is not None]
        days = [tuple(r.find(SVG + "title").text.split(": ", 1)) + (r.get("class"),)
                for r in squares]
        self.assertTrue(all((r.get("width"), r.get("height")) == ("14", "14") for r in squares))
        # The table's days, week by week, up to today.
        first = datetime.date.fromisoformat(p["calendar"][0][0])
        minutes = [int(m) for row in p["calendar"] for m in row[1:] if m != ""]
        self.assertEqual(len(days), len(minutes))
        self.assertEqual([d for d, _, _ in days],
                         [(first + datetime.timedelta(k)).isoformat() for k in range(len(days))])
        for (d, said, shade), m in zip(days, minutes):
            drilled = "drill" in said
            # A day of no drill is not shaded; one of a drill is, darker for
            # more minutes.
            self.assertEqual(shade, "c0" if not drilled and m == 0 else
                             "c1" if m < 5 else "c2" if m < 10 else "c3" if m < 20 else "c4",
                             (d, said, m))
            # Its time as the table has it, in seconds under a minute.
            time = said.rsplit(", ", 1)[-1]
            hours, minutes_said = re.fullmatch(r"(?:(\d+) h )?(\d+) min|\d+ s", time).groups()
            if time.endswith(" s"):
                self.assertEqual(m, (int(time[:-2]) * 10 + 300) // 600, (d, said))
            else:
                self.assertEqual(int(hours or 0) * 60 + int(minutes_said), m, (d, said))
        practised = sum(shade != "c0" for _, _, shade in days)
        self.assertTrue(p["calendar desc"].startswith(
            f"Practised on {practised} of the last 84 days, "), p["calendar desc"])
        # The legend's five shades, less to more.
        legend = [r.get("class") for r in svg.iter(SVG + "rect") if r.find(SVG + "title") is None]
        self.assertEqual(legend, ["c0", "c1", "c2", "c3", "c4"])

    def test_the_sample(self):
        console, page = self.assert_agree(read(SAMPLE))
        for name, due in SAMPLE_DUE.items():
            self.assertEqual(page[name]["due list"], due)
        for name, days in SAMPLE_DAYS.items():
            self.assertEqual(page[name]["figures"]["Days practised"], days)
        # A drill today, every answer right: nothing due, nothing missed.
        _, page = self.assert_agree(record_of(drill_lines("Kai", 5, "x", day(24), [
            (f"2 × {k % 6}", 10, FLUENT) for k in range(10)])))
        self.assertEqual((page["Kai"]["due said"], page["Kai"]["missed said"]),
                         (["Nothing is due today."], "None: nothing was missed."))

    def test_a_class_whose_facts_were_mastered_before_the_last_week(self):
        # Mastered a week ago, and more since: the change is the difference.
        console, page = self.assert_agree(class_record())
        for name in ("Ann", "Bo", "Cy"):
            self.assertEqual(page[name]["figures"]["Over the last seven days"], "+2")
        # Two drills on the last day: days, not drills, counted by hand
        # from FOUR_WEEKS, Ann's three days of 3 × 3 one more.
        self.assertEqual([page[name]["figures"]["Days practised"] for name in ("Ann", "Bo")],
                         ["16", "15"])

    def test_every_verdict_and_colour_at_its_edges(self):
        # (points of ten questions) for scores on each side of each edge.
        points = {100: [10] * 10, 90: [10] * 9 + [0], 89: [10] * 7 + [7, 7, 5],
                  80: [10] * 8 + [0, 0], 79: [10] * 6 + [7, 7, 5, 0],
                  70: [10] * 7 + [0] * 3, 69: [10] * 5 + [7, 7, 5, 0, 0],
                  60: [10] * 6 + [0] * 4, 59: [10] * 4 + [7, 7, 5, 0, 0, 0], 0: [0] * 10}
        lines = []
        for k, (score, drill) in enumerate(points.items()):
            self.assertEqual(sum(drill), score)
            lines += drill_lines("Kai", 5, "x", day(k), [(f"{q % 6} × {k % 6}", pts, FLUENT)
                                                         for q, pts in enumerate(drill)])
        _, page = self.assert_agree(record_of(lines))
        self.assertEqual([(int(s), v) for _, s, v in page["Kai"]["scores"]],
                         [(100, "SMART"), (90, "SMART"), (89, "GOOD"), (80, "GOOD"),
                          (79, "OK"), (70, "OK"), (69, "PASS"), (60, "PASS"),
                          (59, "TRY AGAIN"), (0, "TRY AGAIN")])

    def test_times_as_the_page_writes_them(self):
        # (each answer's seconds, the time practised, the week's minutes):
        # to the nearest minute, in seconds under one, in hours and minutes
        # from an hour on.
        cases = [([12.4], "12 s", "0"), ([12.5], "13 s", "0"), ([59.4], "59 s", "1"),
                 ([59.5], "1 min", "1"), ([89.9], "1 min", "1"), ([90.0], "2 min", "2"),
                 ([450.0] * 10, "1 h 15 min", "75"), ([None], "0 min", "0")]
        for seconds, said, minutes in cases:
            with self.subTest(seconds=seconds[:1]):
                record = record_of(drill_lines("Kai", 5, "x", day(20), [
                    ("2 × 3", 10, s) for s in seconds]))
                _, page = self.assert_agree(record)
                kai = page["Kai"]
                self.assertEqual(kai["figures"]["Time practised"], said)
                self.assertEqual(kai["weeks"][0][4], minutes)
                days = re.findall(r"<title>2026-12-20: ([^<]*)</title>",
                                  self.page(record).decode())
                self.assertEqual(days, [f"1 drill, {said}"])
                self.assertTrue(kai["calendar desc"].endswith(f", {minutes} minutes in all."))
        # A day a shade darker from 5, 10 and 20 minutes on.
        lines = []
        for k, minutes in enumerate([4, 5, 9, 10, 19, 20, 60]):
            lines += drill_lines("Kai", 5, "x", day(k * 2), [("2 × 3", 10, minutes * 60.0)])
        _, page = self.assert_agree(record_of(lines))
        shades = re.findall(r'class="(c\d)"><title>[^<]*drill', self.page(record_of(lines)).decode())
        self.assertEqual(shades, ["c1", "c2", "c2", "c3", "c3", "c4", "c4"])
        self.assertEqual(page["Kai"]["calendar desc"],
                         "Practised on 7 of the last 84 days, 127 minutes in all.")

    def test_more_facts_due_than_are_listed(self):
        # 120 sums missed, each due at the next drill: the first hundred
        # listed, and how many more.
        sums = [f"{a} + {b}" for a in range(12) for b in range(10)]
        lines = []
        for k in range(12):
            lines += drill_lines("Kai", 20, "+", day(k), [(q, 0, 8.0) for q in sums[k * 10:k * 10 + 10]])
        _, page = self.assert_agree(record_of(lines))
        self.assertEqual(page["Kai"]["headings"][1], "Due for practice today: 120")
        self.assertEqual(page["Kai"]["due said"], ["and 20 more"])

    def test_the_first_week_shown_and_the_week_ago_beside_the_weeks_kept(self):
        # Lu masters three facts in a week that is no longer kept, a fourth
        # in the first week kept, a fifth in this week, the 27th: the first
        # week's change is from the week before it, and a week ago is not
        # that week.
        monday = -161  # day(-161), 2026-06-22: 26 weeks before 2026-12-21
        lines = []
        for d in range(3):
            lines += drill_lines("Lu", 5, "x", day(monday + d),
                                 [("2 × 3", 10, FLUENT), ("3 × 4", 10, FLUENT),
                                  ("4 × 5", 10, FLUENT)])
        for d in range(3):
            lines += drill_lines("Lu", 5, "x", day(monday + 7 + d), [("5 × 5", 10, FLUENT)])
        for week in range(2, 27):
            lines += drill_lines("Lu", 5, "x", day(monday + 7 * week), [("2 × 3", 10, FLUENT)])
        for d in range(1, 3):
            lines += drill_lines("Lu", 5, "x", day(monday + 7 * 26 + d), [("1 × 2", 10, FLUENT)])
        lines += drill_lines("Lu", 5, "x", day(monday + 7 * 26), [("1 × 2", 10, FLUENT)])
        lines += drill_lines("Bo", 5, "x", day(22), [("2 × 3", 10, FLUENT)])
        _, page = self.assert_agree(record_of(lines))
        lu = page["Lu"]
        self.assertEqual(len(lu["weeks"]), 26)
        self.assertEqual(lu["weeks"][0][:3], ["2026-06-29", "4", "+1"])
        self.assertEqual(lu["weeks"][-1][:3], ["2026-12-21", "5", "+1"])
        self.assertEqual(lu["figures"]["Over the last seven days"], "+1")

    def test_weeks_across_a_new_year_and_more_weeks_than_are_kept(self):
        self.assert_agree(year_end_record(), NEW_YEAR_CLOCK)
        _, page = self.assert_agree(phone_record(), NEW_YEAR_CLOCK)
        weeks = page[LONG_NAME]["weeks"]
        self.assertEqual(len(weeks), 26)

    def test_a_long_name_whole_on_the_page_where_the_console_cuts_it(self):
        (console, _), (page, _) = self.both(phone_record(), NEW_YEAR_CLOCK)
        self.assertEqual(console[0][-1], "BartholomewBartholomewBartho…")
        self.assertEqual(page[0][0], LONG_NAME)


class WrittenSafely(PageTest):
    def test_a_new_page_is_private_and_an_old_one_keeps_its_mode(self):
        path = self.path("page.html")
        self.page(read(SAMPLE))
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        os.chmod(path, 0o644)
        self.page(read(SAMPLE))
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o644)
        # Nothing else left in the folder, the record as it was.
        self.assertEqual(sorted(os.listdir(self.root)), ["home", "page.html", "record.csv"])
        self.assertEqual(read(self.path("record.csv")), read(SAMPLE))

    def test_to_standard_output_with_a_dash(self):
        status, out, err = self.report(["--report", "--record", SAMPLE, "--html", "-"],
                                       lang="C.UTF-8")
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, self.page(read(SAMPLE)))

    def test_no_folder_is_one_line_and_nothing_made(self):
        for lang, said in (("C", b"drill_fixed: cannot write the page: there is no folder '"),
                           ("zh_CN.UTF-8", "drill_fixed：无法写网页：文件夹“".encode())):
            with self.subTest(lang=lang):
                missing = self.path("gone", "deeper")
                status, out, err = self.report(
                    ["--report", "--record", SAMPLE, "--html", os.path.join(missing, "p.html")],
                    lang=lang)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err, said + missing.encode() +
                                 ("”不存在\n".encode() if lang != "C" else b"'\n"))
                self.assertFalse(os.path.exists(self.path("gone")))

    def test_a_folder_it_may_not_write_to_leaves_the_old_page(self):
        if os.geteuid() == 0 and not shutil.which("setpriv"):
            self.skipTest("root, and no setpriv to drop its override")
        from test_report import as_a_user
        wrapper = as_a_user()
        if wrapper is None:
            self.skipTest("cannot run as a user here")
        folder = self.path("shared")
        os.mkdir(folder)
        page = os.path.join(folder, "page.html")
        write(page, b"the page before")
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        status, out, err = self.report(["--report", "--record", SAMPLE, "--html", page],
                                       wrapper=wrapper)
        self.assertEqual((status, out), (1, b""))
        self.assertTrue(err.startswith(b"drill_fixed: cannot write the page '"), err)
        self.assertEqual(err.count(b"\n"), 1)
        self.assertEqual(read(page), b"the page before")
        self.assertEqual(os.listdir(folder), ["page.html"])

    def test_a_record_that_cannot_be_read_makes_no_page(self):
        path = self.path("page.html")
        status, _, err = self.report(["--report", "--record", self.path("none.csv"),
                                      "--html", path])
        self.assertEqual(status, 1)
        self.assertEqual(err.count(b"\n"), 1)
        self.assertFalse(os.path.exists(path))

    def test_html_needs_report(self):
        status, out, err = self.report(["--html", "page.html"])
        self.assertEqual((status, out), (2, b""))
        self.assertTrue(err.startswith(
            b"drill_fixed: option '--html' writes the report as a page, and needs --report\n"),
            err)


# An xdg-open that notes how it was started, in $RECORDED, and exits
# with $EXIT (0 unless set).
RECORDER = """#!/bin/sh
printf '%s\\n' "$#" "$@" > "$RECORDED"
exit "${EXIT:-0}"
"""


def paragraphs_of(page):
    """The text of each paragraph in the page's main part, as a reader
    sees it (entities read, code and all)."""
    document = html5lib.parse(page, namespaceHTMLElements=False)
    return ["".join(p.itertext()) for p in document.find("body/main").iter("p")]


# What a page of no drills says after its first line: how drills come to
# be kept, in the page's language.
HOW_KEPT = {
    "C.UTF-8": "A child's drills are kept once they drill under their own name: on Windows, "
               "from their own shortcut in the Start menu (the installer makes one for each "
               "name it is given); in a terminal or a command prompt, with drill_seeded "
               "--learner NAME (or -l NAME). This page then shows how each child is doing.",
    "zh_CN.UTF-8": "孩子用自己的名字练习，练习才会保存下来：在 Windows 上，从开始菜单里孩子自己的"
                   "快捷方式开始（安装时给的每个名字都有一个）；在终端或命令提示符里，用 "
                   "drill_seeded --learner 名字（或 -l 名字）。这个网页就会显示每个孩子学得怎么样。",
}
NO_RECORD = {"C.UTF-8": "No drill has been kept yet: there is no record of drills.",
             "zh_CN.UTF-8": "还没有保存过练习：还没有练习记录。"}
EMPTY_RECORD = {"C.UTF-8": "The record holds no drills yet.", "zh_CN.UTF-8": "记录里还没有练习。"}


@unittest.skipIf(EMULATOR, "an emulated program starts no program of this machine's")
class Opening(PageTest):
    def opened(self, args, recorder=True, exit_code=0, record=SAMPLE, env=None, lang="C",
               cwd=None):
        """Runs --report with args (and --record record, unless None), an
        xdg-open recorder first in PATH (or none at all); (status, err, what
        the recorder noted or None)."""
        bin_folder = self.path("bin")
        os.makedirs(bin_folder, exist_ok=True)
        recorded = self.path("recorded")
        if os.path.exists(recorded):
            os.remove(recorded)
        opener = os.path.join(bin_folder, "xdg-open")
        if recorder:
            write(opener, RECORDER.encode())
            os.chmod(opener, 0o755)
        elif os.path.exists(opener):
            os.remove(opener)
        # Nothing else in PATH but env, which starts the program with its
        # clock frozen.
        if not os.path.exists(os.path.join(bin_folder, "env")):
            os.symlink(shutil.which("env"), os.path.join(bin_folder, "env"))
        env = {"PATH": bin_folder,
               "RECORDED": recorded, "EXIT": str(exit_code), "XDG_STATE_HOME": None,
               **(env or {})}
        record_args = ["--record", record] if record is not None else []
        status, out, err = self.report(["--report", *record_args, *args], env=env, lang=lang,
                                       cwd=cwd)
        self.assertEqual(out, b"")
        return status, err, read(recorded).decode() if os.path.exists(recorded) else None

    def test_the_page_is_its_one_argument(self):
        page = self.path("my page.html")
        status, err, noted = self.opened(["--html", page, "--open"])
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(noted, f"1\n{page}\n")
        self.assertTrue(read(page).startswith(b"<!DOCTYPE html>"))

    def test_a_page_named_relative_to_the_folder_reaches_the_opener_whole(self):
        # Names xdg-open would take for an option or a URL's scheme reach
        # it as the files they are.
        folder = os.path.realpath(os.path.dirname(self.path("page.html")))
        for name in ("-x.html", "a:b.html", "page.html"):
            with self.subTest(name=name):
                status, err, noted = self.opened([f"--html={name}", "--open"], cwd=folder)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(noted, f"1\n{os.path.join(folder, name)}\n")
                self.assertTrue(read(os.path.join(folder, name)).startswith(b"<!DOCTYPE html>"))

    def test_without_html_beside_the_default_record(self):
        state = os.path.join(self.home, ".local", "state", "drill")
        write(os.path.join(state, "record.csv"), read(SAMPLE))
        status, err, noted = self.opened(["--open"], record=None)
        page = os.path.join(state, "report.html")
        self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
        self.assertEqual(stat.S_IMODE(os.stat(page).st_mode), 0o600)
        self.assertEqual(read(page), self.page(read(SAMPLE)))

    @unittest.skipIf(html5lib is None, "python3-html5lib is not installed")
    def test_before_the_first_drill_a_page_says_how_drills_are_kept(self):
        # The menu's entry on a new computer: no record, nothing in the
        # home folder yet, and no terminal to read a line on.
        state = os.path.join(self.home, ".local", "state", "drill")
        page = os.path.join(state, "report.html")
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang, record="none"):
                status, err, noted = self.opened(["--open"], record=None, lang=lang)
                self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
                self.assertEqual(paragraphs_of(read(page)), [NO_RECORD[lang], HOW_KEPT[lang]])
                # Its folders made as the record's would be, and nothing else.
                self.assertEqual(os.listdir(state), ["report.html"])
                self.assertEqual(stat.S_IMODE(os.stat(page).st_mode), 0o600)
                self.assertEqual(stat.S_IMODE(os.stat(state).st_mode), 0o700)
            with self.subTest(lang=lang, record="header only"):
                write(os.path.join(state, "record.csv"), record_of([]))
                status, err, noted = self.opened(["--open"], record=None, lang=lang)
                self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
                self.assertEqual(paragraphs_of(read(page)), [EMPTY_RECORD[lang], HOW_KEPT[lang]])
                os.remove(os.path.join(state, "record.csv"))
        # A learner with no drills is told the same way, with or without a
        # record.
        for record, said in ((None, NO_RECORD["C.UTF-8"]),
                             (SAMPLE, "Kai has no drills in the record yet.")):
            with self.subTest(record=record, learner="Kai"):
                status, err, _ = self.opened(["--open", "--html", page, "-l", "Kai"],
                                             record=record)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(paragraphs_of(read(page)), [said, HOW_KEPT["C.UTF-8"]])

    def test_with_a_record_the_page_beside_it_needs_no_home(self):
        # (the record's name, the page's): its extension replaced, or one
        # added where it has none; never the record itself.
        cases = [("class.csv", "class.html"), ("a.b.csv", "a.b.html"),
                 ("record", "record.html"), (os.path.join("dir.v2", "record"),
                                             os.path.join("dir.v2", "record.html")),
                 (".record", ".record.html"), ("class.", "class.html"),
                 ("class.HTML", "class.HTML.html"), ("class.html", "class.html.html")]
        sample_page = self.page(read(SAMPLE), name="sample.html")
        for name, page_name in cases:
            with self.subTest(record=name):
                folder = self.path("usb")
                record = os.path.join(folder, name)
                page = os.path.join(folder, page_name)
                write(record, read(SAMPLE))
                status, err, noted = self.opened(["--open"], record=record,
                                                 env={"HOME": None})
                self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
                self.assertEqual(read(page), sample_page)
                self.assertEqual(read(record), read(SAMPLE))
                self.assertEqual(sorted(os.listdir(os.path.dirname(record))),
                                 sorted({os.path.basename(record), os.path.basename(page)}))
                shutil.rmtree(folder)
        self.assertEqual(os.listdir(self.home), [])
        # --html's FILE comes first, and nothing is put beside the record.
        record = self.record(read(SAMPLE), "class.csv")
        page = self.path("elsewhere.html")
        status, err, noted = self.opened(["--open", "--html", page], record=record,
                                         env={"HOME": None})
        self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
        self.assertEqual(read(page), sample_page)
        self.assertFalse(os.path.exists(self.path("class.html")))

    @unittest.skipIf(html5lib is None, "python3-html5lib is not installed")
    def test_a_record_not_there_yet_gets_its_page_beside_where_it_would_be(self):
        record = self.path("class.csv")
        page = self.path("class.html")
        status, err, noted = self.opened(["--open"], record=record, env={"HOME": None})
        self.assertEqual((status, err, noted), (0, b"", f"1\n{page}\n"))
        self.assertEqual(paragraphs_of(read(page)), [NO_RECORD["C.UTF-8"], HOW_KEPT["C.UTF-8"]])
        self.assertFalse(os.path.exists(record))
        # Its folder is not made: a record's folder is the parent's to
        # give, as it is for a drill.
        missing = self.path("gone", "class.csv")
        status, err, noted = self.opened(["--open"], record=missing, env={"HOME": None})
        self.assertEqual((status, noted), (1, None))
        self.assertEqual(err, b"drill_fixed: cannot write the page: there is no folder '" +
                         self.path("gone").encode() + b"'\n")
        self.assertFalse(os.path.exists(self.path("gone")))
        # Without --open, a record not there is one line, as the report's.
        for args in ([], ["--html", page]):
            with self.subTest(args=args):
                status, err, noted = self.opened(args, record=self.path("none.csv"))
                self.assertEqual((status, noted), (1, None))
                self.assertTrue(err.startswith(b"drill_fixed: cannot read the practice record '"),
                                err)
                self.assertEqual(err.count(b"\n"), 1)

    def test_no_browser_is_said_and_the_page_kept(self):
        page = self.path("page.html")
        for recorder, exit_code in ((True, 3), (False, 0)):
            with self.subTest(recorder=recorder):
                status, err, _ = self.opened(["--html", page, "--open"], recorder, exit_code)
                self.assertEqual(status, 1)
                self.assertEqual(err, b"drill_fixed: no browser could be started for the page; "
                                      b"it is at '" + page.encode() + b"'\n")
                self.assertTrue(read(page).startswith(b"<!DOCTYPE html>"))
                os.remove(page)

    def test_open_needs_report_and_a_file(self):
        for args, said in ((["--open"], b"option '--open' opens the report's page, and needs --report"),
                           (["--report", "--open", "--html", "-"],
                            b"option '--open' opens the page's file, and '--html -' writes none")):
            with self.subTest(args=args):
                status, out, err = self.report(args)
                self.assertEqual((status, out), (2, b""))
                self.assertIn(said, err)


def chromium_driver():
    """A headless Chromium through its WebDriver, or the reason there is none."""
    if EMULATOR:
        return None, "the programs run under emulation; the native run checks the page"
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        return None, "python3-selenium is not installed"
    browser = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not browser or not driver:
        return None, "chromium and chromium-driver are not installed"
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--force-device-scale-factor=1"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver), options=options), None


# For each element with text of its own (or an SVG text), the contrast of
# its colour against the background it is drawn on, as WCAG works it out.
CONTRAST_SCRIPT = r"""
function rgb(s) { const m = s.match(/[\d.]+/g).map(Number); return m.length > 3 ? m : [...m, 1]; }
function lum(c) { const [r, g, b] = c.slice(0, 3).map(v => { v /= 255;
  return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
function background(el) {
  for (let e = el; e; e = e.parentElement) {
    if (e instanceof SVGElement) continue;
    const c = rgb(getComputedStyle(e).backgroundColor); if (c[3] > 0) return c; }
  return rgb(getComputedStyle(document.documentElement).backgroundColor); }
const faults = [];
for (const el of document.querySelectorAll('body *')) {
  const own = [...el.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
  if (!own || el.closest('title, desc, style, details:not([open]) > div')) continue;
  const style = getComputedStyle(el);
  if (style.display === 'none' || style.visibility === 'hidden') continue;
  const fg = rgb(el instanceof SVGElement ? style.fill : style.color);
  const bg = background(el);
  const [a, b] = [lum(fg), lum(bg)].sort((x, y) => y - x);
  const ratio = (a + 0.05) / (b + 0.05);
  if (ratio < 4.5) faults.push(el.tagName + ' "' + el.textContent.trim().slice(0, 30) + '" ' +
                               ratio.toFixed(2));
}
return faults;
"""


# What keeps a page from being read on a phone, with every chart's
# figures open: chart text drawn under 12 px (its size times its chart's
# scale) or cut off at the chart's edge, a table wider than its box, an
# element past the window's edge, and a legend of the grid whose four
# items are not each on one line.
PHONE_SCRIPT = r"""
for (const d of document.querySelectorAll('details')) d.open = true;
const faults = [];
const width = document.documentElement.clientWidth;
for (const svg of document.querySelectorAll('svg')) {
  if (!svg.getClientRects().length) continue;  // the drawing not shown
  const box = svg.getBoundingClientRect();
  const scale = box.width / svg.viewBox.baseVal.width;
  for (const t of svg.querySelectorAll('text')) {
    const px = parseFloat(getComputedStyle(t).fontSize) * scale;
    const r = t.getBoundingClientRect();
    if (px < 12) faults.push(`text "${t.textContent}" ${px.toFixed(1)} px`);
    if (r.left < box.left - 0.5 || r.right > box.right + 0.5)
      faults.push(`text "${t.textContent}" cut off`);
  }
}
for (const table of document.querySelectorAll('table')) {
  const room = table.parentElement.clientWidth;
  if (table.scrollWidth > room)
    faults.push(`table ${table.className} ${table.scrollWidth} px in ${room}`);
}
for (const el of document.querySelectorAll('body *')) {
  const r = el.getBoundingClientRect();
  if (r.width && (r.left < -0.5 || r.right > width + 0.5))
    faults.push(`${el.tagName}.${el.className} from ${r.left} to ${r.right}`);
}
for (const caption of document.querySelectorAll('table.grid caption')) {
  const keys = caption.querySelectorAll('.key');
  if (keys.length !== 4) faults.push(`a legend of ${keys.length} items`);
  for (const key of keys)
    if (key.getClientRects().length !== 1)
      faults.push(`"${key.textContent}" on ${key.getClientRects().length} lines`);
}
return faults;
"""


class InABrowser(PageTest):
    @classmethod
    def setUpClass(cls):
        cls.driver, reason = chromium_driver()
        if cls.driver is None:
            raise unittest.SkipTest(reason)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open(self, data, width=1280, scheme="light", lang="C.UTF-8", env=None):
        path = self.path("page.html")
        self.page(data, lang=lang, env=env)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})
        self.driver.get("file://" + path)
        return path

    def test_loads_from_a_file_fetching_nothing_and_saying_nothing(self):
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang):
                self.driver.get_log("browser")  # what came before
                self.open(class_record(HOSTILE_NAMES), lang=lang)
                self.assertEqual(self.driver.execute_script(
                    "return performance.getEntriesByType('resource').length"), 0)
                self.assertEqual(self.driver.get_log("browser"), [])
                self.assertEqual(self.driver.execute_script(
                    "return document.querySelectorAll('script, img, iframe').length"), 0)

    def test_no_wider_than_a_phone_or_a_desktop(self):
        for width in (360, 1280):
            with self.subTest(width=width):
                self.open(class_record(), width=width)
                self.assertLessEqual(self.driver.execute_script(
                    "return document.documentElement.scrollWidth"), width)

    def test_on_a_phone_every_text_readable_and_every_column_shown(self):
        for data, env in ((phone_record(), NEW_YEAR_CLOCK), (read(SAMPLE), None),
                          (class_record(), None)):
            for lang in ("C.UTF-8", "zh_CN.UTF-8"):
                for width in (360, 1280):
                    with self.subTest(record=len(data), lang=lang, width=width):
                        self.open(data, width=width, lang=lang, env=env)
                        self.assertEqual(self.driver.execute_script(PHONE_SCRIPT), [])
                        # One drawing of each chart shown.
                        shown = self.driver.execute_script(
                            "return [...document.querySelectorAll('svg')]"
                            ".filter(s => s.getClientRects().length).map(s => s.className.baseVal)")
                        learners = self.driver.execute_script(
                            "return document.querySelectorAll('section.learner').length")
                        drawing = "narrow" if width < 600 else "wide"
                        self.assertEqual(sorted(shown), sorted(
                            [drawing, drawing, "calendar"] * learners))

    def test_text_contrast_in_both_schemes(self):
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                self.open(class_record(), scheme=scheme)
                background = self.driver.execute_script(
                    "return getComputedStyle(document.body).backgroundColor")
                self.assertEqual(background, "rgb(255, 255, 255)" if scheme == "light"
                                 else "rgb(13, 17, 23)")
                self.assertEqual(self.driver.execute_script(CONTRAST_SCRIPT), [])

    def test_printed_each_learner_starts_a_page(self):
        if not shutil.which("pdftotext"):
            self.skipTest("poppler-utils (pdftotext) is not installed")
        self.open(class_record())
        for paper, (width, height) in (("A4", (8.27, 11.69)), ("Letter", (8.5, 11))):
            with self.subTest(paper=paper):
                pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
                    "paperWidth": width, "paperHeight": height, "printBackground": True})["data"])
                with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
                    f.write(pdf)
                    f.flush()
                    text = subprocess.run(["pdftotext", "-layout", f.name, "-"],
                                          capture_output=True, check=True).stdout.decode()
                tops = [page.strip().split("\n")[0].strip() for page in text.split("\f")
                        if page.strip()]
                for name in ("Ann", "Bo", "Cy"):
                    self.assertIn(name, tops)
                # The class on the first page, and no page that is only a
                # chart's or a row's remainder.
                self.assertEqual(tops[0], "Progress report")
