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


# A day in the new year, and the clock frozen at its noon.
NEW_YEAR = datetime.date(2027, 1, 6)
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
        lines = (drill_lines("Kai", 5, "x", day(20), [("2 × 3", 10, None)] * 10)
                 + drill_lines("Kai", 5, "x", day(22), [("2 × 3", 10, 1.2)] * 10))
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
    def opened(self, args, recorder=True, exit_code=0, record=SAMPLE, env=None, lang="C"):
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
        status, out, err = self.report(["--report", *record_args, *args], env=env, lang=lang)
        self.assertEqual(out, b"")
        return status, err, read(recorded).decode() if os.path.exists(recorded) else None

    def test_the_page_is_its_one_argument(self):
        page = self.path("my page.html")
        status, err, noted = self.opened(["--html", page, "--open"])
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(noted, f"1\n{page}\n")
        self.assertTrue(read(page).startswith(b"<!DOCTYPE html>"))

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
