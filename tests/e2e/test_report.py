"""The progress report --report prints from a record: byte for byte for the
record kept with the tests, in each language and encoding; the learners it
shows and in what order; the times-table grid; damaged rows said and passed
over; records it refuses; where it looks for the record; colour only on a
terminal; 80 columns; and the record never written. Every test has folders
of its own for HOME and XDG_STATE_HOME, so no test touches a real home."""

import calendar
import csv
import datetime
import errno
import fcntl
import functools
import io
import os
import random
import re
import select
import shutil
import subprocess
import tempfile
import unicodedata
import unittest

from drill_session import (DEADLINE, DRILL_FIXED, EMULATOR, Drill, answers_for,
                           program_command, questions_for_seed)
from test_command_line import TRY_HELP, USAGE_ERROR, system_reason
from test_drill import locales_made
from test_record import gbk_names_convert, locale_installed

FIXED_TIME_LIBRARY = os.environ["DRILL_FIXED_TIME_LIBRARY"]

# Every report here is read on one day, the day after the sample's last
# drill, so that what it counts as due today stays what the expected
# reports show: the calendar clock frozen at noon of 2026-12-24, UTC.
TODAY = datetime.date(2026, 12, 24)
FROZEN_CLOCK = {"LD_PRELOAD": FIXED_TIME_LIBRARY,
                "DRILL_FIXED_TIME": str(calendar.timegm((2026, 12, 24, 12, 0, 0)))}

RECORDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                       "records")
SAMPLE = os.path.join(RECORDS, "sample.csv")


def setUpModule():
    # Nearly every report here is GBK with Chinese names in it, which an
    # emulated C library without a GBK converter can only show as '?': the
    # native run checks them, the target's unit tests its reading.
    if not gbk_names_convert():
        raise unittest.SkipTest("the target's C library has no GBK converter")


def expected_report(form):
    """The sample's report as kept with it, reviewed by hand: "C",
    "zh_CN.UTF-8", "zh_CN.GBK" or "ascii"."""
    with open(os.path.join(RECORDS, f"sample.report.{form}.txt"), "rb") as f:
        return f.read()


# (environment, the sample's report there)
SAMPLE_REPORTS = [
    ({"LANG": "C"}, "C"),
    ({"LANG": "POSIX"}, "C"),
    ({"LANG": "zh_CN.UTF-8"}, "zh_CN.UTF-8"),
    ({"LANG": "zh_CN.GBK"}, "zh_CN.GBK"),
    ({"LANG": "zh_CN.GB18030"}, "zh_CN.GBK"),
    # The language from LC_MESSAGES, the console's encoding from LC_CTYPE.
    ({"LANG": "C", "LC_MESSAGES": "zh_CN.UTF-8"}, "zh_CN.GBK"),
    ({"LANG": "zh_CN.UTF-8", "LC_ALL": "C"}, "C"),
    # A locale that names no character set the report can draw with.
    ({"LANG": "en_US"}, "ascii"),
]

BOM = b"\xef\xbb\xbf"
HEADER = ("started,learner,program,range,ops,question_no,question,answer,"
          "attempts,points,seconds")

FLUENT = 2.5  # seconds: fluent when right at the first attempt
SLOW = 6.1


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def record_of(lines, end="\r\n"):
    """A record as the drill writes it, holding lines (texts or bytes)."""
    data = BOM + (HEADER + end).encode()
    for line in lines:
        data += (line if isinstance(line, bytes) else line.encode()) + end.encode()
    return data


def result_of(question):
    left, sign, right = question.split(" ")
    a, b = int(left), int(right)
    return {"+": a + b, "-": a - b, "×": a * b, "÷": a // b if b else 0}[sign]


def attempts_for(result, points):
    wrong = str(result + 1)
    return {10: [str(result)], 7: [wrong, str(result)],
            5: ["?", wrong, str(result)], 0: [wrong, "?", wrong]}[points]


def day(n):
    """The n-th day of the generated records."""
    return datetime.date(2026, 11, 30) + datetime.timedelta(days=n)


def drill_lines(learner, n, ops, when, asked, at="18:00"):
    """One drill's rows: asked holds (question, points, seconds) in order."""
    started = f"{when.isoformat()}T{at}:00+08:00"
    lines = []
    for k, (question, points, seconds) in enumerate(asked, 1):
        result = result_of(question)
        # No time where no attempt was read.
        attempts = [] if seconds is None else attempts_for(result, points)
        fields = [started, learner, "drill_fixed", str(n), ops, str(k), question,
                  str(result), " ".join(attempts), str(points),
                  "" if seconds is None else f"{seconds:.1f}"]
        lines.append(",".join(map(csv_field, fields)))
    return lines


def drills_of(learner, n, ops, histories):
    """Rows for each fact's history, a list of (day, points, seconds): each
    day's appearances in drills of up to ten, in the order given, each
    drill of a day started ten minutes after the one before."""
    by_day = {}
    for question, history in histories.items():
        for d, points, seconds in history:
            by_day.setdefault(d, []).append((question, points, seconds))
    lines = []
    for d in sorted(by_day):
        asked = by_day[d]
        for first in range(0, len(asked), 10):
            lines += drill_lines(learner, n, ops, day(d), asked[first:first + 10],
                                 at=f"{18 + first // 60:02}:{first // 10 % 6 * 10:02}")
    return lines


def state_of(history):
    """A fact's state from its appearances, (day, points, seconds) in order."""
    if not history:
        return "new"
    if history[-1][1] < 10:
        return "missed"
    days = set()
    for d, points, seconds in reversed(history):
        if points != 10 or seconds is None or seconds > 6.0:
            break
        days.add(d)
    return "mastered" if len(days) >= 3 else "learning"


def spreadsheet_copy(data):
    """The record as a spreadsheet saves it again: no byte order mark, LF
    line ends, every field quoted, the header's too, 2 for 2.0."""
    text = data.decode("utf-8").removeprefix("\ufeff")
    lines = []
    for line in text.split("\r\n")[:-1]:
        fields = [re.sub(r"^(\d+)\.0$", r"\1", f) for f in line.split(",")]
        lines.append(",".join(f'"{f}"' for f in fields))
    return ("\n".join(lines) + "\n").encode()


def character_width(c, ambiguous, gbk):
    """Columns a terminal gives c: in a GBK console two for every character
    beyond ASCII; in UTF-8 two for a wide one, ambiguous (1 or 2, as the
    terminal is set) for an East Asian ambiguous one, none for a mark
    that combines, one for the rest."""
    if ord(c) < 0x80:
        return 1
    if gbk:
        return 2
    if unicodedata.combining(c):
        return 0
    return {"W": 2, "F": 2, "A": ambiguous}.get(unicodedata.east_asian_width(c), 1)


def columns(line, ambiguous=2, gbk=False):
    """Columns a line takes on a terminal that shows an ambiguous character
    that wide."""
    return sum(character_width(c, ambiguous, gbk) for c in line)


def text_of(output, lang):
    return output.decode("utf-8" if "UTF-8" in lang else "gbk")


def as_drawn_in_gbk(report):
    """A UTF-8 report with the bars and marks of a GBK console, two columns
    wide: each grid cell one space and its mark."""
    gbk = dict(zip("█✓◦✗⋅", "■●○×·"))
    lines = []
    for line in report.split("\n"):
        if re.match(r" {4}[ \d]\d  ", line):
            line = re.sub("  ([✓◦✗⋅])", r" \1", line)
        lines.append("".join(gbk.get(c, c) for c in line))
    return "\n".join(lines)


def learner_blocks(report):
    """Each learner's part of a report, without the blank line between,
    and without the overview that comes first where there are more."""
    blocks = report.split(b"\n\n")
    return blocks[1:] if len(blocks) > 1 else blocks


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


@functools.lru_cache(maxsize=None)
def as_a_user():
    """A wrapper under which the program meets file permissions as any user
    does: () when not root, root's override of them dropped when root, None
    where that cannot be done."""
    if os.geteuid() != 0:
        return ()
    wrapper = ("setpriv", "--bounding-set=-dac_override,-dac_read_search")
    with tempfile.TemporaryDirectory() as folder:
        probe = os.path.join(folder, "unreadable")
        write(probe, b"")
        os.chmod(probe, 0)
        try:
            done = subprocess.run([*wrapper, "cat", probe], capture_output=True,
                                  timeout=DEADLINE)
        except OSError:
            return None
        return wrapper if done.returncode != 0 else None


class ReportTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drill-report-")
        self.addCleanup(shutil.rmtree, self.root)
        self.home = self.path("home")
        os.mkdir(self.home)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def record(self, data, name="record.csv"):
        """A record of the test's own holding data; its path."""
        path = self.path(name)
        write(path, data)
        return path

    def environment(self, lang="C", env=None):
        environment = {"PATH": os.environ["PATH"], "LANG": lang, "TZ": "UTC0",
                       "HOME": self.home, **FROZEN_CLOCK}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        environment.update(env or {})
        return {k: v for k, v in environment.items() if v is not None}

    def report(self, args, lang="C", env=None, stdout=subprocess.PIPE, cwd=None,
               wrapper=(), answers=b""):
        """The program started with args, no terminal, answers piped in, HOME
        the test's own and XDG_STATE_HOME unset unless env says otherwise
        (None: unset). Returns status, stdout, stderr."""
        environment = self.environment(lang, env)
        done = subprocess.run([*wrapper, *program_command(DRILL_FIXED, args, environment)],
                              input=answers, stdout=stdout,
                              stderr=subprocess.PIPE, env=environment, cwd=cwd,
                              timeout=DEADLINE, start_new_session=True)
        return done.returncode, done.stdout or b"", done.stderr

    def assert_reported(self, args, expected, **options):
        status, out, err = self.report(args, **options)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, expected)

    def report_of(self, data, args=(), **options):
        """The report of a record holding data, which must come out clean."""
        status, out, err = self.report(["--report", "--record", self.record(data),
                                        *args], **options)
        self.assertEqual((status, err), (0, b""), out)
        return out


class SampleReport(ReportTest):
    def test_byte_for_byte_in_each_language_and_encoding(self):
        for env, form in SAMPLE_REPORTS:
            with self.subTest(env=env):
                self.assert_reported(["--report", "--record", SAMPLE],
                                     expected_report(form), env=env)

    def test_a_spreadsheets_copy_reads_the_same(self):
        copy = spreadsheet_copy(read(SAMPLE))
        # What the copy is: not what the drill writes, in each of the ways.
        self.assertFalse(copy.startswith(BOM))
        self.assertNotIn(b"\r", copy)
        self.assertTrue(copy.startswith(b'"started","learner",'))
        self.assertIn(b',"10","4"\n', copy)
        path = self.record(copy, "saved again.csv")
        for env, form in SAMPLE_REPORTS:
            with self.subTest(env=env):
                self.assert_reported(["--report", "--record", path],
                                     expected_report(form), env=env)

    def test_one_learner_is_that_learners_part_alone(self):
        # (environment, the name as given, the learner's place, the form)
        cases = [
            ({"LANG": "C"}, "Ming", 0, "C"),
            ({"LANG": "zh_CN.UTF-8"}, "小红", 1, "zh_CN.UTF-8"),
            ({"LANG": "zh_CN.UTF-8"}, "Ming", 0, "zh_CN.UTF-8"),
            # Typed in a GBK console, the name arrives as GBK bytes.
            ({"LANG": "zh_CN.GBK"}, "小红".encode("gbk"), 1, "zh_CN.GBK"),
            ({"LANG": "C"}, "小红".encode("gbk"), 1, "C"),
        ]
        for env, name, place, form in cases:
            for options in (["-l", name], ["--learner", name]):
                with self.subTest(env=env, options=options):
                    status, out, err = self.report(
                        ["--report", *options, "--record", SAMPLE], env=env)
                    self.assertEqual((status, err), (0, b""))
                    self.assertEqual(out, learner_blocks(expected_report(form))[place]
                                     .rstrip(b"\n") + b"\n")
        # C.UTF-8 is English: its part is the English report's, in UTF-8.
        english = self.report(["--report", "-l", "Ming", "--record", SAMPLE],
                              lang="C.UTF-8")[1].decode()
        self.assertEqual(as_drawn_in_gbk(english),
                         learner_blocks(expected_report("C"))[0].decode("gbk") + "\n")

    def test_the_ascii_report_draws_in_ascii(self):
        lines = learner_blocks(expected_report("ascii"))[0].decode("ascii").split("\n")
        for line in ("    2026-12-23   97  ###################",
                     "    4 times  5 x 3",
                     "  Times tables: * mastered  o learning  x missed  . new",
                     "        0  1  2  3  4  5",
                     "     5  .  .  .  x  .  o"):
            self.assertIn(line, lines)

    def test_a_learner_without_drills_gets_one_line(self):
        header_only = record_of([])
        cases = [
            (SAMPLE, "C", "Nobody", b"Nobody has no drills in the record yet.\n"),
            (SAMPLE, "C", "ming", b"ming has no drills in the record yet.\n"),
            (SAMPLE, "zh_CN.UTF-8", "小明", "记录里还没有小明的练习。\n".encode()),
            (SAMPLE, "zh_CN.GBK", "小明".encode("gbk"),
             "记录里还没有小明的练习。\n".encode("gbk")),
            (header_only, "C", "Ming", b"Ming has no drills in the record yet.\n"),
            (b"", "C", "Ming", b"Ming has no drills in the record yet.\n"),
        ]
        for record, lang, name, said in cases:
            with self.subTest(record=record[:20], lang=lang, name=name):
                path = record if isinstance(record, str) else self.record(record)
                self.assert_reported(["--report", "-l", name, "--record", path],
                                     said, lang=lang)

    def test_a_record_without_drills_says_so_in_one_line(self):
        # An empty file is a record no drill has written to yet.
        for record in (record_of([]), record_of([], "\n"), HEADER.encode(), b""):
            for lang, said in (("C", b"The record holds no drills yet.\n"),
                               ("zh_CN.UTF-8", "记录里还没有练习。\n".encode())):
                with self.subTest(record=record, lang=lang):
                    self.assertEqual(self.report_of(record, lang=lang), said)


class EveryLearner(ReportTest):
    def test_each_in_order_of_first_appearance_as_each_alone(self):
        right = [("2 + 3", 10, FLUENT), ("4 - 1", 7, SLOW)]
        lines = (drill_lines("Bo", 10, "+-", day(1), right)
                 + drill_lines("Ann", 10, "+-", day(1), right)
                 + drill_lines("Bo", 10, "+-", day(2), right)
                 + drill_lines("小红", 10, "+-", day(3), right)
                 + drill_lines("Ann", 10, "+-", day(3), right[:1])
                 + drill_lines("Anna", 10, "+-", day(4), right))
        path = self.record(record_of(lines))
        for lang in ("C", "zh_CN.UTF-8"):
            with self.subTest(lang=lang):
                status, out, err = self.report(["--report", "--record", path],
                                               lang=lang)
                self.assertEqual((status, err), (0, b""))
                blocks = learner_blocks(out)
                names = ["Bo", "Ann", "小红", "Anna"]
                self.assertEqual([text_of(b, lang).split("\n", 1)[0] for b in blocks],
                                 names)
                for name, block in zip(names, blocks):
                    typed = name.encode("utf-8" if "UTF-8" in lang else "gbk")
                    self.assertEqual(
                        self.report(["--report", "-l", typed, "--record", path],
                                    lang=lang)[1],
                        block.rstrip(b"\n") + b"\n")

    def test_one_drill_and_one_day_are_said_as_such(self):
        asked = [("2 + 3", 10, FLUENT), ("4 - 1", 7, SLOW)]
        one_day = drill_lines("Bo", 10, "+-", day(1), asked) * 2
        cases = [
            ([], "C", "  1 drill, on 2026-12-01; score 17\n"),
            ([], "zh_CN.UTF-8", "  练习 1 次，在 2026-12-01；得分 17\n"),
            (one_day, "C", "  3 drills, all on 2026-12-01; best score 17\n"),
            (one_day, "zh_CN.UTF-8", "  练习 3 次，都在 2026-12-01；最高分 17\n"),
            (drill_lines("Bo", 10, "+-", day(2), asked), "C",
             "  2 drills, from 2026-12-01 to 2026-12-02; best score 17\n"),
        ]
        lines = drill_lines("Bo", 10, "+-", day(1), asked)
        for more, lang, said in cases:
            with self.subTest(lines=len(lines + more), lang=lang):
                out = text_of(self.report_of(record_of(lines + more), lang=lang), lang)
                self.assertEqual(out.split("\n")[1] + "\n", said)

    def test_names_no_longer_given_still_read_from_the_record(self):
        """An earlier version took 007, Ann Lee with a no-break space and
        Ann with a variation selector; their rows stay theirs."""
        right = [("2 + 3", 10, FLUENT)]
        names = ["007", "Ann\u00a0Lee", "Ann\ufe0f", "Jan 5", "Bo"]
        lines = [row for name in names
                 for row in drill_lines(name, 10, "+-", day(1), right)]
        path = self.record(record_of(lines))
        status, out, err = self.report(["--report", "--record", path], lang="C.UTF-8")
        self.assertEqual((status, err), (0, b""))
        self.assertEqual([text_of(b, "UTF-8").split("\n", 1)[0]
                          for b in learner_blocks(out)], names)
        # Given, such a name is refused, for the report as for a drill.
        status, out, err = self.report(["--report", "-l", "007", "--record", path])
        self.assertEqual((status, out), (2, b""))
        self.assertIn(b"'007' is not a name: a spreadsheet", err)


# In UTF-8, each one column wide on every terminal.
MARKS = {"mastered": "✓", "learning": "◦", "missed": "✗", "new": "⋅"}
GRID_TITLE = "  Times tables: ✓ mastered  ◦ learning  ✗ missed  ⋅ new"


class TimesTableGrid(ReportTest):
    """The grid from 0 to the smaller of the latest range and 12, the left
    factor by row, each cell the state of its fact, drawn for generated
    records and checked against the states worked out here."""

    @staticmethod
    def histories(top, n):
        """Facts in each state, in places that tell rows from columns and
        reach the grid's far edges, and facts beyond it within range n."""
        def fluent_on(*days):
            return [(d, 10, FLUENT) for d in days]

        facts = {
            f"{top} × {top}": fluent_on(1, 2, 3),
            f"{top} × 0": fluent_on(1, 2),
            f"0 × {top}": fluent_on(1) + [(2, 7, 8.0)],
            "2 × 3": fluent_on(1, 2, 3),
            "1 × 1": fluent_on(1, 1, 1),
            # Exactly 6.0 seconds is fluent.
            "3 × 1": [(1, 10, 6.0), (2, 10, 6.0), (3, 10, 6.0)],
            "1 × 3": [(1, 10, 6.1), (2, 10, 6.1), (3, 10, 6.1)],
            "2 × 2": fluent_on(1, 2, 3) + [(4, 10, SLOW)],
        }
        if n > top:
            facts.update({f"{n} × 2": fluent_on(1, 2, 3), f"2 × {n}": [(1, 0, 9.0)],
                          f"{top + 1} × {top + 1}": fluent_on(1, 2)})
        return facts

    def expected_grid(self, top, histories):
        states = {q: state_of(h) for q, h in histories.items()}
        lines = [GRID_TITLE, "      " + "".join(f"{c:3}" for c in range(top + 1))]
        for left in range(top + 1):
            lines.append(f"{left:6}" + "".join(
                "  " + MARKS[states.get(f"{left} × {right}", "new")]
                for right in range(top + 1)))
        return lines

    def assert_grid(self, out, top, histories, n):
        lines = out.decode().rstrip("\n").split("\n")
        title = lines.index(GRID_TITLE)
        self.assertEqual(lines[title:], self.expected_grid(top, histories))
        counts = {s: 0 for s in MARKS}
        for history in histories.values():
            counts[state_of(history)] += 1
        allowed = (n + 1) ** 2
        self.assertIn(f"  Facts the last ten drills' settings allow: {allowed}", lines)
        self.assertIn(f"    {counts['mastered']} mastered, {counts['learning']} "
                      f"learning, {counts['missed']} missed, "
                      f"{allowed - len(histories)} new", lines)

    def test_at_ranges_5_10_and_15_cut_at_12(self):
        for n, top in ((5, 5), (10, 10), (12, 12), (15, 12)):
            with self.subTest(range=n):
                histories = self.histories(top, n)
                out = self.report_of(record_of(drills_of("Kai", n, "x", histories)),
                                     lang="C.UTF-8")
                self.assert_grid(out, top, histories, n)

    def test_at_the_range_of_the_last_ten_drills_not_one_small_drill_of_sums(self):
        # One -r 4 addition drill after the times tables to 12 leaves the
        # grid as it was; ten of them, and multiplying was long ago.
        histories = self.histories(12, 12)
        lines = drills_of("Kai", 12, "x", histories)
        for drills, top in ((1, 12), (10, 4)):
            with self.subTest(drills_of_sums=drills):
                sums = [line for k in range(drills)
                        for line in drill_lines("Kai", 4, "+", day(9 + k), [("1 + 2", 10, FLUENT)])]
                out = self.report_of(record_of(lines + sums), lang="C.UTF-8").decode()
                grid = out[out.index("  Times tables:"):].rstrip("\n").split("\n")
                self.assertEqual(grid, self.expected_grid(top, histories))
                allowed = (169 if top == 12 else 0) + 15
                self.assertIn(f"  Facts the last ten drills' settings allow: {allowed}\n", out)

    def test_only_for_a_learner_who_has_multiplied(self):
        for ops, drawn in (("+-", False), ("/", False), ("+x", True)):
            with self.subTest(ops=ops):
                asked = [("6 ÷ 2", 10, FLUENT) if ops == "/" else ("1 + 2", 10, FLUENT)]
                if drawn:
                    asked.append(("2 × 2", 10, FLUENT))
                out = self.report_of(record_of(drill_lines("Kai", 5, ops, day(1), asked)))
                self.assertEqual(b"  Times tables:" in out, drawn)


# A row of the sample, from which the damaged ones are made.
VALID = ["2026-12-20T18:05:11+08:00", "Ming", "drill_fixed", "5", "x", "1",
         "2 × 3", "6", "6", "10", "2.5"]
FIELDS = {name: k for k, name in enumerate(HEADER.split(","))}


def row_with(**changed):
    fields = list(VALID)
    for name, value in changed.items():
        fields[FIELDS[name]] = value
    return ",".join(fields)


# (what is wrong, the line)
DAMAGED_ROWS = [
    ("too few fields", ",".join(VALID[:10])),
    ("too many fields", ",".join(VALID + ["2.5"])),
    ("no fields", ""),
    ("started with a space", row_with(started="2026-12-20 18:05:11+08:00")),
    ("started without its offset", row_with(started="2026-12-20T18:05:11")),
    ("started in UTC as Z", row_with(started="2026-12-20T18:05:11Z")),
    ("a day the month lacks", row_with(started="2026-02-30T18:05:11+08:00")),
    ("the 31st of November", row_with(started="2026-11-31T18:05:11+08:00")),
    ("an hour past 23", row_with(started="2026-12-20T24:05:11+08:00")),
    ("a two-digit year", row_with(started="26-12-20T18:05:11+08:00")),
    ("no name", row_with(learner="")),
    ("a leading space", row_with(learner=" Ming")),
    ("a trailing space", row_with(learner="Ming ")),
    ("a control character", row_with(learner="Mi\x01ng")),
    ("41 characters", row_with(learner="明" * 41)),
    ("a name not in UTF-8",
     row_with(learner="@").encode().replace(b"@", "小红".encode("gbk"))),
    ("range 0", row_with(range="0")),
    ("range 1001", row_with(range="1001")),
    ("range 5.0", row_with(range="5.0")),
    ("no range", row_with(range="")),
    ("no ops", row_with(ops="")),
    ("ops not of +-x*/", row_with(ops="x^")),
    ("question_no 0", row_with(question_no="0")),
    ("question_no 11", row_with(question_no="11")),
    ("a sign in ASCII", row_with(question="2 x 3")),
    ("a question without spaces", row_with(question="2×3")),
    ("a question without its right", row_with(question="2 × ")),
    ("a question of words", row_with(question="two × three")),
    ("a negative number in a question", row_with(question="-2 × 3")),
    ("an answer with a decimal", row_with(answer="6.0")),
    ("no answer", row_with(answer="")),
    ("an answer of 11 digits", row_with(answer="12345678901")),
    ("four attempts", row_with(attempts="1 2 3 6")),
    ("attempts spaced twice", row_with(attempts="5  6")),
    ("an attempt after a space", row_with(attempts=" 6")),
    ("an attempt of letters", row_with(attempts="six")),
    ("8 points", row_with(points="8")),
    ("no points", row_with(points="")),
    ("10.0 points", row_with(points="10.0")),
    ("seconds of letters", row_with(seconds="abc")),
    ("negative seconds", row_with(seconds="-1")),
    ("seconds ending in a dot", row_with(seconds="2.")),
    ("seconds past any drill's", row_with(seconds="200000000")),
    ("seconds with a decimal comma", row_with(seconds='"2,5"')),
    ("a quote that never closes", '"' + ",".join(VALID)),
    ("a line longer than any row", row_with(learner="x" * 9000)),
]

# Rows that are not damage, though no drill writes them so.
ODD_ROWS = [
    row_with(question="9 × 9", answer="81", attempts="81"),  # outside range 5
    row_with(question_no="2", question="3 × 3", answer="9", attempts="9",
             seconds="2"),
    row_with(question_no="3", question="4 × 4", answer="16", attempts="16",
             seconds="2.50"),
    ",".join(f'"{f}"' for f in row_with(question_no="4").split(",")),
    row_with(question_no="5", question="5 × 0", answer="0",
             attempts="? -1 0", points="5"),
]


class NamesInGBK(ReportTest):
    def test_a_character_gbk_lacks_is_one_question_mark(self):
        name = "Ann丂\U0001f600\U0001f389"  # 丂 is GBK's; neither face is
        lines = drill_lines(name, 5, "+", day(1), [("1 + 2", 10, FLUENT)])
        if not locale_installed("zh_CN.GBK"):
            self.skipTest("zh_CN.GBK is not generated on this machine")
        out = self.report_of(record_of(lines), lang="zh_CN.GBK")
        self.assertTrue(out.startswith("Ann丂".encode("gbk") + b"??\n"), out[:40])


class SavedInGBK(ReportTest):
    """As a Chinese Excel saves "CSV (comma delimited)": GBK, no byte
    order mark."""

    def gbk_sample(self):
        return read(SAMPLE).removeprefix(BOM).decode("utf-8").encode("gbk")

    def test_reported_as_the_record_it_was(self):
        for lang in ("C", "zh_CN.UTF-8"):
            with self.subTest(lang=lang):
                self.assertEqual(self.report_of(self.gbk_sample(), lang=lang),
                                 self.report_of(read(SAMPLE), lang=lang))

    def test_a_drill_adds_its_rows_in_gbk(self):
        path = self.record(self.gbk_sample(), "saved.csv")
        status, _, err = self.report(["-l", "小红", "--record", path, "-r", "5", "-o", "x"],
                                     answers=b"1\n" * 30, lang="zh_CN.UTF-8")
        self.assertEqual((status, err), (0, b""))
        data = read(path)
        self.assertTrue(data.startswith(self.gbk_sample()))
        rows = list(csv.reader(io.StringIO(data.decode("gbk"), newline="")))
        added = rows[-10:]
        self.assertEqual([row[1] for row in added], ["小红"] * 10)
        self.assertTrue(all(" × " in row[6] for row in added), added)
        self.assertTrue(data.endswith(b"\r\n"))
        status, out, err = self.report(["--report", "-l", "小红", "--record", path],
                                       lang="C.UTF-8")
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b"3 drills", out)

    def test_a_name_gbk_cannot_hold_is_refused_before_the_drill(self):
        path = self.record(self.gbk_sample(), "saved.csv")
        status, out, err = self.report(["-l", "Ann\U0001f600", "--record", path],
                                       answers=b"1\n" * 30, lang="C.UTF-8")
        self.assertEqual((status, out), (1, b""))
        self.assertEqual(err, f"drill_fixed: the practice record '{path}' was saved by a "
                         "spreadsheet in GBK, which has no place for a character of the "
                         "name 'Ann\U0001f600'; save it again as CSV UTF-8, or choose "
                         "another record with --record\n".encode())
        self.assertEqual(read(path), self.gbk_sample())


class SpreadsheetForms(ReportTest):
    """The record as spreadsheets save it again: semicolons with decimal
    commas, tabs, columns in another order with a column of the teacher's
    and names in capitals. Each reads as the record it was, and a drill adds
    its rows in the file's own form."""

    def forms(self):
        rows = list(csv.reader(io.StringIO(
            read(SAMPLE).removeprefix(BOM).decode("utf-8"), newline="")))
        header, body = rows[0], rows[1:]
        seconds = header.index("seconds")
        order = [header.index(name) for name in reversed(header)]

        def written(rows, delimiter, decimal="."):
            out = io.StringIO()
            writer = csv.writer(out, delimiter=delimiter, lineterminator="\r\n")
            for k, row in enumerate(rows):
                if k > 0 and decimal != ".":
                    row = [f.replace(".", decimal) if i == seconds else f
                           for i, f in enumerate(row)]
                writer.writerow(row)
            return BOM + out.getvalue().encode("utf-8")

        reordered = [[r[i] for i in order] + [note] for r, note in
                     zip([[n.upper() for n in header]] + body,
                         ["notes"] + ["seen"] * len(body))]
        unicode_text = b"\xff\xfe" + written(rows, "\t").removeprefix(BOM).decode(
            "utf-8").encode("utf-16-le")
        return {"semicolons": (written(rows, ";", ","), ";", ","),
                "tabs": (written(rows, "\t"), "\t", "."),
                "reordered": (written(reordered, ","), ",", "."),
                "unicode text": (unicode_text, "\t", ".")}

    def test_started_rewritten_as_local_dates_and_times(self):
        # 2026-12-20T18:05:11+08:00 as 2026/12/20 18:05:11, or 2026-12-20
        # 18:05: local time, in the zone the report runs in.
        sample = read(SAMPLE).decode("utf-8")
        expected = self.report_of(read(SAMPLE))
        for name, form in (("slashes", r"\1/\2/\3 \4:\5:\6"), ("minutes", r"\1-\2-\3 \4:\5")):
            with self.subTest(form=name):
                rewritten = re.sub(r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\+08:00",
                                   form, sample).encode("utf-8")
                self.assertNotIn(b"+08:00", rewritten)
                self.assertEqual(self.report_of(rewritten, env={"TZ": "CST-8"}), expected)

    def test_each_reads_as_it_was_and_gets_rows_in_its_form(self):
        expected = self.report_of(read(SAMPLE))
        for name, (data, delimiter, decimal) in self.forms().items():
            with self.subTest(form=name):
                self.assertEqual(self.report_of(data), expected)
                path = self.record(data, f"{name}.csv")
                status, _, err = self.report(["-l", "Ming", "--record", path],
                                             answers=b"1\n" * 30)
                self.assertEqual((status, err), (0, b""))
                after = read(path)
                self.assertTrue(after.startswith(data))
                text = (after.decode("utf-16") if after.startswith(b"\xff\xfe")
                        else after.removeprefix(BOM).decode("utf-8"))
                rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter))
                header, added = rows[0], rows[-10:]
                self.assertTrue(all(len(row) == len(header) for row in rows))
                column = {n.lower(): k for k, n in enumerate(header)}
                self.assertEqual([row[column["learner"]] for row in added], ["Ming"] * 10)
                self.assertEqual([row[column["question_no"]] for row in added],
                                 [str(k) for k in range(1, 11)])
                self.assertTrue(all(decimal in row[column["seconds"]] for row in added))
                if "notes" in column:
                    self.assertEqual({row[column["notes"]] for row in added}, {""})
                status, out, err = self.report(["--report", "-l", "Ming", "--record", path])
                self.assertEqual((status, err), (0, b""))
                self.assertIn(b"5 drills", out)


class RowsInAnyOrder(ReportTest):
    def test_a_record_sorted_in_a_spreadsheet_reports_and_drills_the_same(self):
        # Sorted by question, newest first, or shuffled: what counts is each
        # drill's start and each row's question_no.
        sample = read(SAMPLE).removeprefix(BOM).split(b"\r\n")
        header, rows = sample[0], [r for r in sample[1:] if r]
        question = HEADER.split(",").index("question")
        shuffled = list(rows)
        random.Random(7).shuffle(shuffled)
        orders = {"by question": sorted(rows, key=lambda r: r.split(b",")[question]),
                  "newest first": list(reversed(rows)), "shuffled": shuffled}
        expected = self.report_of(record_of(rows))
        drill_args = ["-l", "Ming", "-r", "5", "-o", "x"]
        answers = b"1\n" * 30
        _, first_drill, _ = self.report(
            [*drill_args, "--record", self.record(record_of(rows), "as kept.csv")],
            answers=answers)
        for what, order in orders.items():
            with self.subTest(order=what):
                self.assertEqual(self.report_of(record_of(order)), expected)
                status, drill, err = self.report(
                    [*drill_args, "--record", self.record(record_of(order), f"{what}.csv")],
                    answers=answers)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(drill, first_drill)


class Clocks(ReportTest):
    def test_what_was_missed_is_due_whatever_the_clocks_say(self):
        # Missed in Shanghai at 07:00 on the 23rd; then, later in real time,
        # an earlier date: Los Angeles the evening before, or a clock set
        # back two days. And a row dated in the future.
        shanghai = [row_with(started="2026-12-23T07:00:00+08:00", question="2 × 3",
                             attempts="5 5 5", points="0")]
        ahead = [row_with(started="2027-06-01T09:00:00+08:00", question="2 × 3",
                          attempts="5 5 5", points="0")]
        at = calendar.timegm((2026, 12, 23, 0, 30, 0))
        cases = [("Los Angeles, the evening before", shanghai, "PST8", at),
                 ("a clock set back two days", shanghai, "UTC0", at - 2 * 86400),
                 ("a row dated in the future", ahead, "UTC0", at)]
        for what, lines, zone, now in cases:
            with self.subTest(what):
                out = self.report_of(record_of(lines), env={
                    "TZ": zone, "DRILL_FIXED_TIME": str(now)})
                self.assertIn(b"    1 due for practice today\n", out)


class DamagedRows(ReportTest):
    CHINESE = "drill_fixed：{path}：第 {n} 行已损坏，已跳过；其余照常报告\n"
    WARNING = {"C": "drill_fixed: {path}: line {n} is damaged and was skipped; "
                    "the rest is reported\n",
               "zh_CN.UTF-8": CHINESE, "zh_CN.GBK": CHINESE}

    def assert_passed_over(self, lines, damaged_at, lang="C"):
        """A record of lines reports as the record without the damaged ones
        does, with one warning for each, naming the file as given and the
        line (the header is line 1)."""
        name = "class record.csv"
        data = record_of(lines)
        self.record(data, name)
        clean = [line for k, line in enumerate(lines, 2) if k not in damaged_at]
        expected = self.report_of(record_of(clean), lang=lang)
        status, out, err = self.report(["--report", "--record", name], lang=lang,
                                       cwd=self.root)
        self.assertEqual(status, 0)
        self.assertEqual(out, expected)
        encoding = "gbk" if lang == "zh_CN.GBK" else "utf-8"
        self.assertEqual(err.decode(encoding), "".join(
            self.WARNING[lang].format(path=name, n=n) for n in damaged_at))

    def test_each_kind_one_warning_and_the_rest_reported(self):
        # Each damaged row between the rows of a drill, which goes on.
        sample = read(SAMPLE).decode("utf-8").removeprefix("\ufeff").split("\r\n")[1:-1]
        lines = [sample[0], *(line for _, line in DAMAGED_ROWS), *sample[1:]]
        damaged_at = list(range(3, 3 + len(DAMAGED_ROWS)))
        for lang in ("C", "zh_CN.UTF-8", "zh_CN.GBK"):
            with self.subTest(lang=lang):
                self.assert_passed_over(lines, damaged_at, lang)
        for what, line in DAMAGED_ROWS:
            with self.subTest(damage=what):
                self.assert_passed_over([sample[0], line, *sample[1:10]], [3])
        # Past any block the record is read in: the rows after it are kept.
        with self.subTest(damage="a line of 70,000 bytes"):
            self.assert_passed_over([sample[0], "x" * 70000, *sample[1:]], [3])

    def test_a_record_of_only_damaged_rows_says_so(self):
        # Not "no drills yet": the parent is to know the rows are there.
        lines = [line for _, line in DAMAGED_ROWS[:3]]
        name = "class record.csv"
        self.record(record_of(lines), name)
        said = {"C": b"No drill in the record can be read: all 3 of its rows "
                     b"are damaged.\n",
                "zh_CN.UTF-8": "记录里没有能读的练习：3 行全都已损坏。\n".encode()}
        for lang, expected in said.items():
            for learner in ([], ["--learner", "Ming"]):
                with self.subTest(lang=lang, learner=learner):
                    status, out, err = self.report(
                        ["--report", "--record", name, *learner], lang=lang, cwd=self.root)
                    self.assertEqual((status, out), (0, expected))
                    self.assertEqual(err.decode(), "".join(
                        self.WARNING[lang].format(path=name, n=n) for n in (2, 3, 4)))

    def test_odd_rows_are_read(self):
        out = self.report_of(record_of(ODD_ROWS))
        self.assertIn(b"\n  multiplication             5             80%         2.5 s\n",
                      out)

    def test_a_torn_last_row(self):
        sample = read(SAMPLE).removeprefix(BOM)
        lines = sample.split(b"\r\n")[1:-1]
        clean = record_of(lines[:-1])
        for what, torn in (("cut in a field", lines[-1][:40]),
                           ("a quote that never closes", b'"' + lines[-1]),
                           ("longer than any row", lines[-1][:40] + b"x" * 9000)):
            with self.subTest(torn=what):
                path = self.record(clean + torn, "torn.csv")
                status, out, err = self.report(["--report", "--record", path])
                self.assertEqual((status, out), (0, self.report_of(clean)))
                self.assertEqual(err, f"drill_fixed: {path}: line {len(lines) + 1} "
                                 "is damaged and was skipped; the rest is "
                                 "reported\n".encode())

    def test_a_last_row_without_its_line_end_is_a_row(self):
        """As a text editor saves it: read as the row it is, the same
        before and after a drill ends it with a line end."""
        sample = read(SAMPLE).removeprefix(BOM)
        lines = sample.split(b"\r\n")[1:-1]
        for end in (b"", b"\r"):
            with self.subTest(end=end):
                path = self.record(record_of(lines[:-1]) + lines[-1] + end, "unended.csv")
                status, out, err = self.report(["--report", "--record", path])
                self.assertEqual((status, out, err), (0, self.report_of(record_of(lines)), b""))


class RefusedRecord(ReportTest):
    def test_one_line_naming_it_status_1_and_no_hang(self):
        os.mkfifo(self.path("fifo"))
        write(self.path("notes.txt"), b"Remember the milk\n")
        write(self.path("half a header.csv"), b"started,learner\r\n")
        write(self.path("utf-16.csv"), ("\ufeff" + HEADER + "\r\n").encode("utf-16"))
        write(self.path("binary.csv"), bytes(range(256)))
        os.mkdir(self.path("folder.csv"))
        os.symlink(self.path("fifo"), self.path("link to a fifo.csv"))
        # (the record, why it cannot be read; None: it is not a record)
        cases = [
            ("missing", system_reason(errno.ENOENT)),
            ("missing folder/record.csv", system_reason(errno.ENOENT)),
            ("notes.txt/record.csv", system_reason(errno.ENOTDIR)),
            ("fifo", b"not a regular file"),
            ("link to a fifo.csv", b"not a regular file"),
            ("/dev/null", b"not a regular file"),
            ("folder.csv", system_reason(errno.EISDIR)),
            ("notes.txt", None),
            ("half a header.csv", None),
            ("utf-16.csv", None),
            ("binary.csv", None),
        ]
        for name, reason in cases:
            path = name if name.startswith("/") else self.path(name)
            if reason is None:
                said = (f"drill_fixed: '{path}' is not a practice record, which begins "
                        f"with the line {HEADER}; it is left as it is\n").encode()
            else:
                said = (f"drill_fixed: cannot read the practice record '{path}': "
                        .encode() + reason + b"\n")
            for learner in ((), ("-l", "Ming")):
                with self.subTest(record=name, learner=learner):
                    status, out, err = self.report(["--report", *learner,
                                                    "--record", path])
                    self.assertEqual((status, out, err), (1, b"", said))

    def test_in_chinese_in_the_consoles_encoding(self):
        write(self.path("notes.txt"), b"Remember the milk\n")
        for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk")):
            with self.subTest(lang=lang):
                status, out, err = self.report(
                    ["--report", "--record", self.path("notes.txt")], lang=lang)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err.decode(encoding),
                                 f"drill_fixed：“{self.path('notes.txt')}”不是练习记录"
                                 f"（练习记录的第一行是 {HEADER}），文件没有改动\n")

    def test_a_record_it_may_not_read(self):
        if as_a_user() is None:
            self.skipTest("root's override of file permissions cannot be dropped here")
        path = self.record(read(SAMPLE))
        os.chmod(path, 0)
        status, out, err = self.report(["--report", "--record", path],
                                       wrapper=as_a_user())
        self.assertEqual((status, out), (1, b""))
        self.assertEqual(err, f"drill_fixed: cannot read the practice record "
                         f"'{path}': ".encode() + system_reason(errno.EACCES) + b"\n")
        # Read-only is enough.
        os.chmod(path, 0o444)
        self.assert_reported(["--report", "--record", path], expected_report("C"),
                             wrapper=as_a_user())

    def test_a_record_a_drill_is_writing_to_is_read_once_the_rows_are_in(self):
        # A drill appends under an exclusive lock: the report waits for it,
        # saying so, rather than read half its rows.
        path = self.record(read(SAMPLE))
        environment = self.environment()
        with open(path, "rb+") as holder:
            fcntl.lockf(holder, fcntl.LOCK_EX)
            with subprocess.Popen(program_command(DRILL_FIXED, ["--report", "--record", path],
                                                  environment),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=environment,
                                  start_new_session=True) as report:
                try:
                    ready, _, _ = select.select([report.stderr], [], [], DEADLINE)
                    said = report.stderr.readline() if ready else b""
                    self.assertEqual(said, f"drill_fixed: waiting for the practice record "
                                     f"'{path}', which another program has locked\n"
                                     .encode())
                    self.assertIsNone(report.poll())
                    fcntl.lockf(holder, fcntl.LOCK_UN)
                    out, err = report.communicate(timeout=DEADLINE)
                finally:
                    report.kill()
        self.assertEqual((report.returncode, err), (0, b""))
        self.assertEqual(out, expected_report("C"))

    def test_a_report_it_cannot_write(self):
        full = os.open("/dev/full", os.O_WRONLY)
        self.addCleanup(os.close, full)
        status, _, err = self.report(["--report", "--record", SAMPLE], stdout=full)
        self.assertEqual(status, 1)
        self.assertEqual(err, b"drill_fixed: cannot write to standard output: "
                         + system_reason(errno.ENOSPC) + b"\n")


class CommandLine(ReportTest):
    def test_drill_settings_beside_it_are_a_usage_error(self):
        cases = [
            (["--report", "-r", "5"], "-r"),
            (["-r5", "--report"], "-r"),
            (["--report", "--range=10"], "--range"),
            (["--report", "-o", "x"], "-o"),
            (["--ops", "+-", "--report", "-l", "Ming"], "--ops"),
            (["--report", "-r", "5", "-o", "x", "--record", SAMPLE], "-r"),
        ]
        for args, option in cases:
            with self.subTest(args=args):
                status, out, err = self.report(args)
                self.assertEqual((status, out), (USAGE_ERROR, b""))
                self.assertEqual(err, f"drill_fixed: option '{option}' sets up a "
                                 "drill, and --report starts none\n".encode()
                                 + TRY_HELP.format(name="drill_fixed").encode())

    def test_record_needs_no_learner_with_it(self):
        for args in (["--report", "--record", SAMPLE], ["--record", SAMPLE, "--report"],
                     ["--report", f"--record={SAMPLE}"]):
            with self.subTest(args=args):
                self.assert_reported(args, expected_report("C"))


class DefaultRecord(ReportTest):
    """Without --record, the record the drill keeps: under XDG_STATE_HOME
    where that is an absolute path, otherwise under HOME/.local/state."""

    def test_the_one_a_drill_keeps(self):
        work = self.path("work")
        os.mkdir(work)
        state = self.path("state")
        # A relative XDG_STATE_HOME must not lead to one in the working folder.
        write(os.path.join(work, "state", "drill", "record.csv"), read(SAMPLE))
        in_home = os.path.join(self.home, ".local", "state", "drill", "record.csv")
        cases = [
            ({"XDG_STATE_HOME": state}, os.path.join(state, "drill", "record.csv")),
            ({"XDG_STATE_HOME": state + "/"}, os.path.join(state, "drill", "record.csv")),
            ({}, in_home),
            ({"XDG_STATE_HOME": ""}, in_home),
            ({"XDG_STATE_HOME": "state"}, in_home),
        ]
        answers = answers_for(questions_for_seed(1), [0] * 10)
        for env, record in cases:
            with self.subTest(env=env):
                status, _, err = self.report(["-l", "Pat"], env=env, cwd=work,
                                             answers=answers)
                self.assertEqual((status, err), (0, b""))
                self.assertTrue(os.path.isfile(record))
                expected = self.report(["--report", "--record", record])[1]
                self.assertTrue(expected.startswith(b"Pat\n  1 drill, on "), expected)
                self.assertIn(b"; score 100\n", expected)
                for args in (["--report"], ["--report", "-l", "Pat"]):
                    self.assert_reported(args, expected, env=env, cwd=work)
                shutil.rmtree(os.path.dirname(os.path.dirname(record)))
        self.assertEqual(read(os.path.join(work, "state", "drill", "record.csv")),
                         read(SAMPLE))

    def test_none_there_is_said_and_nothing_is_made(self):
        in_home = os.path.join(self.home, ".local", "state", "drill", "record.csv")
        state = self.path("state")
        cases = [
            ({}, in_home),
            ({"XDG_STATE_HOME": "relative"}, in_home),
            ({"XDG_STATE_HOME": state}, os.path.join(state, "drill", "record.csv")),
        ]
        for env, record in cases:
            with self.subTest(env=env):
                status, out, err = self.report(["--report"], env=env, cwd=self.root)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err, f"drill_fixed: cannot read the practice record "
                                 f"'{record}': ".encode()
                                 + system_reason(errno.ENOENT) + b"\n")
                self.assertEqual(sorted(os.listdir(self.root)), ["home"])
                self.assertEqual(os.listdir(self.home), [])

    def test_no_home_names_record(self):
        for env in ({"HOME": None}, {"HOME": ""}, {"HOME": "", "XDG_STATE_HOME": "rel"},
                    {"HOME": "/nonexistent", "XDG_STATE_HOME": None}):
            with self.subTest(env=env):
                status, out, err = self.report(["--report"], env=env)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err, b"drill_fixed: there is no home folder to keep "
                                 b"the practice record in (HOME is not set, or names "
                                 b"no folder); choose a file with --record\n")


SGR = re.compile(rb"\x1b\[[0-9;]*m")
GREEN, YELLOW, RED, DIM, RESET = (f"\x1b[{n}m".encode() for n in (32, 33, 31, 2, 0))


class Colour(ReportTest):
    def on_terminal(self, env, lang="C.UTF-8", stdout="tty"):
        """The sample's report with stdout on a terminal (or as given):
        what the terminal showed, and that it was left in its mode."""
        with Drill(stdin="closed", stdout=stdout, lang=lang,
                   args=["--report", "--record", SAMPLE],
                   extra_env={"HOME": self.home, **FROZEN_CLOCK, **env}) as drill:
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            return drill.terminal.bytes()

    def test_none_to_a_pipe_or_a_file_or_under_no_color(self):
        for lang in ("C", "C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang, to="pipe"):
                status, out, _ = self.report(["--report", "--record", SAMPLE], lang=lang)
                self.assertEqual(status, 0)
                self.assertNotIn(b"\x1b", out)
        # A dumb terminal shows escape sequences as text.
        for env in ({"NO_COLOR": "1"}, {"NO_COLOR": "0"}, {"NO_COLOR": "no"},
                    {"TERM": "dumb"}):
            with self.subTest(env=env):
                shown = self.on_terminal(env, lang="C")
                self.assertEqual(shown.replace(b"\r\n", b"\n"), expected_report("C"))
        with tempfile.TemporaryFile() as file:
            self.assertEqual(self.on_terminal({}, lang="C", stdout=file.fileno()), b"")
            file.seek(0)
            self.assertEqual(file.read(), expected_report("C"))

    def test_on_a_terminal_each_line_ending_plain(self):
        # An empty NO_COLOR is as good as none; any TERM but dumb has colour.
        for env in ({}, {"NO_COLOR": ""}, {"TERM": "xterm-256color"}):
            for lang, form in (("zh_CN.UTF-8", "zh_CN.UTF-8"), ("zh_CN.GBK", "zh_CN.GBK"),
                               ("C", "C")):
                with self.subTest(env=env, lang=lang):
                    shown = self.on_terminal(env, lang=lang).replace(b"\r\n", b"\n")
                    self.assertEqual(SGR.sub(b"", shown), expected_report(form))
                    for line in shown.split(b"\n"):
                        codes = SGR.findall(line)
                        if codes:
                            self.assertEqual(codes[-1], RESET, line)
                    self.assert_coloured(shown, "utf-8" if "UTF-8" in lang else "gbk")

    def test_bars_and_colours_at_their_edges(self):
        # Scores at the edges of the colours (60 and 90), one of 0 with no
        # bar at all, in 2019; answers of 0.0 s; one fact missed once, and a
        # learner who missed nothing.
        points = {0: [0] * 10, 59: [10] * 4 + [7, 7, 5] + [0] * 3, 60: [10] * 6 + [0] * 4,
                  89: [10] * 7 + [7, 7, 5], 90: [10] * 9 + [0], 100: [10] * 10}
        lines = []
        for k, (score, each) in enumerate(points.items()):
            when = datetime.date(2019, 5, 6) + datetime.timedelta(days=k)
            asked = [(f"{k} + {q}", p, 0.0) for q, p in enumerate(each)]
            lines += drill_lines("Ann", 20, "+", when, asked)
        lines += drill_lines("Bo", 20, "+", day(1),
                             [(f"{q} + 1", 0 if q == 7 else 10, 0.0) for q in range(10)])
        lines += drill_lines("Cy", 20, "+", day(1), [(f"{q} + 2", 10, 1.0) for q in range(10)])
        with Drill(stdin="closed", lang="C.UTF-8",
                   args=["--report", "--record", self.record(record_of(lines))],
                   extra_env={"HOME": self.home, **FROZEN_CLOCK}) as drill:
            self.assertEqual(drill.wait(), 0)
            shown = drill.terminal.bytes().decode().replace("\r\n", "\n")
        plain = SGR.sub(b"", shown.encode()).decode()
        self.assertIn("    2019-05-06    0\n", plain)
        for score, colour in ((59, "31"), (60, "33"), (89, "33"), (90, "32"), (100, "32")):
            blocks = "█" * (score // 5)
            self.assertIn(f"  {score:3}  \x1b[{colour}m{blocks}\x1b[0m\n", shown)
        self.assertIn("  addition                  60", plain)
        self.assertIn("        0.0 s\n", plain)
        self.assertIn("  Missed most often:\n    once  7 + 1\n", plain)
        self.assertIn("  Missed most often: none\n", plain)

    def assert_coloured(self, shown, encoding):
        """Each bar in the colour of its score, each mark in its state's."""
        text = shown.decode(encoding)
        bar = "█" if encoding == "utf-8" else "■"
        bars = re.findall(r"^    \d{4}-\d\d-\d\d +(\d+)  \x1b\[(\d+)m(" + bar + r"+)\x1b\[0m$",
                          text, re.MULTILINE)
        self.assertEqual([(int(s), len(b)) for s, _, b in bars],
                         [(72, 14), (82, 16), (87, 17), (97, 19), (82, 16), (87, 17)])
        for score, code, _ in bars:
            self.assertEqual(code, "32" if int(score) >= 90 else "33" if int(score) >= 60
                             else "31")
        # By state: mastered, learning, missed, new.
        signs = "✓◦✗⋅" if encoding == "utf-8" else "●○×·"
        marks = dict(zip(signs, ("32", "33", "31", "2")))
        painted_mark = "\x1b\\[(\\d+)m([" + signs + "])\x1b\\[0m"
        grid_at = text.index("\n     0 ")
        grid = text[grid_at:text.index("\n\n", grid_at)]
        painted = re.findall(painted_mark, grid)
        self.assertEqual(len(painted), 36)
        self.assertEqual(sorted(m for _, m in painted),
                         sorted(signs[0] * 7 + signs[1] * 2 + signs[2] + signs[3] * 26))
        legend = text[text.index("\n  ", text.index("3 × 3")):grid_at]
        self.assertEqual(len(re.findall(painted_mark, legend)), 4)
        for code, mark in painted + re.findall(painted_mark, legend):
            self.assertEqual(code, marks[mark], mark)


# A learner's name that fills 80 columns, and a record that stretches
# every part of the report.
LONG_NAME = "小红" * 20


def wide_record():
    lines = []
    asked = [("1000 + 0", 10, 2.5), ("1000 - 1000", 7, 12.5),
             ("1000 × 1000", 5, 300.0), ("1000000 ÷ 1000", 0, None),
             ("2147483647 + 2147483647", 0, 99999.9), ("0 × 1000", 10, 6.0),
             ("999 ÷ 999", 10, 1.0), ("12 × 12", 0, 4.0), ("7 - 7", 10, 3.0),
             ("1 × 0", 10, 2.0)]
    for d in range(1, 13):
        lines += drill_lines(LONG_NAME, 1000, "+-x/", day(d), asked)
    lines += drill_lines("M" * 40, 1000, "+-x/", day(1), asked[:1])
    return record_of(lines)


class Width(ReportTest):
    def test_every_line_in_80_columns(self):
        path = self.record(wide_record())
        records = [("sample", SAMPLE), ("wide", path)]
        for lang in ("C", "C.UTF-8", "zh_CN.UTF-8", "zh_CN.GBK", "en_US"):
            for what, record in records:
                with self.subTest(lang=lang, record=what):
                    status, out, err = self.report(["--report", "--record", record],
                                                   lang=lang)
                    self.assertEqual((status, err), (0, b""))
                    lines = text_of(out, lang).split("\n")
                    for ambiguous in (1, 2):
                        widest = max(lines, key=lambda line: columns(
                            line, ambiguous, "UTF-8" not in lang))
                        self.assertLessEqual(
                            columns(widest, ambiguous, "UTF-8" not in lang), 80, widest)
                    if what == "wide":
                        # The widest fact any settings draw, after its count;
                        # a question that none draws is no fact.
                        self.assertTrue(any(re.fullmatch(
                            r" +12 (times|次)  1000000 [÷/] 1000", line)
                            for line in lines), lines)
                        self.assertFalse(any("2147483647" in line for line in lines), lines)
                        self.assertIn(LONG_NAME, lines)
                        self.assertEqual(columns(LONG_NAME), 80)
                        self.assertIn("M" * 40, lines)

    def test_the_expected_reports_too(self):
        for form in ("C", "zh_CN.UTF-8", "zh_CN.GBK", "ascii"):
            with self.subTest(form=form):
                lines = expected_report(form).decode(
                    "utf-8" if form == "zh_CN.UTF-8" else "gbk").split("\n")
                self.assertLessEqual(max(map(columns, lines)), 80)


# Kai's four weeks from Monday 2026-11-30 (day 0): the times tables to 5,
# one drill on each day with answers, none in the third week. By the end
# of each week (worked out by hand from the rule: fluent on three days
# since the last answer that was not fluent):
#   week 0: 2 × 3 and 3 × 4 mastered                             2
#   week 1: 3 × 4 missed on day 8, lost; 4 × 5 and 2 × 2 come     3  +1
#   week 2: no drill, nothing changes                              3
#   week 3: 3 × 4 fluent on a third day since (22), 1 × 2 too      5  +2
# 5 × 5 is slow on day 23 and stays learning; 0 × 0 (90 s) and 0 × 1
# (40 s) are right but slow. Minutes: week 0 ten answers of 2.5 s and one
# of 90 (115 s: 2); week 1 eight of 2.5, one of 9 and one of 40 (69 s:
# 1); week 3 2.5 + 2.5 + 6.5 (11.5 s: 0).
FOUR_WEEKS = {
    "2 × 3": [(0, 10, FLUENT), (1, 10, FLUENT), (2, 10, FLUENT)],
    "3 × 4": [(0, 10, FLUENT), (2, 10, FLUENT), (4, 10, FLUENT), (8, 0, 9.0),
              (9, 10, FLUENT), (10, 10, FLUENT), (22, 10, FLUENT)],
    "4 × 5": [(1, 10, FLUENT), (8, 10, FLUENT), (9, 10, FLUENT)],
    "5 × 5": [(3, 10, FLUENT), (4, 10, FLUENT), (23, 10, 6.5)],
    "1 × 2": [(12, 10, FLUENT), (13, 10, FLUENT), (21, 10, FLUENT)],
    "2 × 2": [(6, 10, FLUENT), (7, 10, FLUENT), (8, 10, FLUENT)],
    "0 × 0": [(1, 10, 90.0)],
    "0 × 1": [(8, 10, 40.0)],
}

FOUR_WEEKS_LINES = [
    "  Facts mastered at the end of each week:",
    "    week of     mastered  change  drills  minutes",
    "    2026-11-30         2               6        2  ██████",
    "    2026-12-07         3      +1       6        1  █████████",
    "    2026-12-14         3               0        0  █████████",
    "    2026-12-21         5      +2       3        0  ██████████████",
]


def weeks_of(report):
    """The weeks' lines of a learner's part of a report."""
    lines = report.split("\n")
    first = next(k for k, line in enumerate(lines) if line.startswith("  Facts mastered at"))
    end = next(k for k in range(first + 2, len(lines))
               if not re.match(r"    \d{4}-", lines[k]))
    return lines[first:end]


def shuffled(data, seed):
    """The record with its rows in another order, as a spreadsheet sorts."""
    head, *rows = data.split(b"\r\n")[:-1]
    random.Random(seed).shuffle(rows)
    return b"\r\n".join([head, *rows]) + b"\r\n"


class WeekByWeek(ReportTest):
    def test_four_weeks_as_worked_out_by_hand_in_any_order_of_rows(self):
        data = record_of(drills_of("Kai", 5, "x", FOUR_WEEKS))
        expected = self.report_of(data, ["-l", "Kai"], lang="C.UTF-8").decode()
        self.assertEqual(weeks_of(expected), FOUR_WEEKS_LINES)
        self.assertIn("    5 mastered, 3 learning, 0 missed, 28 new\n", expected)
        # Sorted in a spreadsheet, by anything: the same weeks, and the
        # same report.
        for seed in range(3):
            with self.subTest(seed=seed):
                self.assertEqual(
                    self.report_of(shuffled(data, seed), ["-l", "Kai"], lang="C.UTF-8").decode(),
                    expected)

    def test_one_drill_is_one_week_with_no_change(self):
        out = self.report_of(record_of(drill_lines("Bo", 10, "+", day(2), [("1 + 2", 10, FLUENT)])),
                             lang="C.UTF-8").decode()
        self.assertEqual(weeks_of(out), [
            "  Facts mastered at the end of each week:",
            "    week of     mastered  change  drills  minutes",
            "    2026-11-30         0               1        0"])

    def test_the_last_eight_weeks_the_first_of_them_changed_from_the_one_before(self):
        # A fact fluent on days 0, 1, 2 (mastered in week 0), another on
        # days 7, 8, 9 (week 1), then one drill a week to week 11.
        histories = {"2 × 3": [(0, 10, FLUENT), (1, 10, FLUENT), (2, 10, FLUENT)],
                     "3 × 4": [(7, 10, FLUENT), (8, 10, FLUENT), (9, 10, FLUENT)],
                     "1 × 1": [(7 * w, 10, FLUENT) for w in range(2, 12)]}
        # Read the day after the last drill: the weeks end at today's.
        after = {"DRILL_FIXED_TIME": str(calendar.timegm((2027, 2, 16, 12, 0, 0)))}
        weeks = weeks_of(self.report_of(record_of(drills_of("Kai", 5, "x", histories)),
                                        lang="C.UTF-8", env=after).decode())
        self.assertEqual(len(weeks), 2 + 8)
        # Weeks 4 to 11; 1 × 1 mastered at the end of week 4.
        self.assertEqual(weeks[2], "    2026-12-28         3      +1       1        0  ██████████████")
        self.assertTrue(weeks[-1].startswith("    2027-02-15         3               1"), weeks)


class ClockAhead(ReportTest):
    def test_a_drill_dated_a_year_ahead_ranks_below_every_drill_up_to_now(self):
        # One evening's drill dated 2028-01-08, then the clock put right:
        # read on the frozen day, whatever the rows' order, the drill of
        # 2026-12-23 is the last, the fact it missed is missed and due, and
        # the weeks end at this week.
        drills = [drill_lines("Kai", 10, "+-", datetime.date(2026, 12, 10),
                              [("3 + 4", 10, FLUENT), ("2 + 5", 10, FLUENT)]),
                  drill_lines("Kai", 10, "+-", datetime.date(2028, 1, 8),
                              [("3 + 4", 10, FLUENT), ("2 + 5", 10, FLUENT)]),
                  drill_lines("Kai", 10, "+-", datetime.date(2026, 12, 23),
                              [("3 + 4", 0, 9.0), ("2 + 5", 10, FLUENT)])]
        for order in ((0, 1, 2), (1, 0, 2), (0, 2, 1), (2, 1, 0)):
            with self.subTest(order=order):
                report = self.report_of(record_of(
                    [line for k in order for line in drills[k]]), lang="C.UTF-8").decode()
                lines = report.split("\n")
                self.assertEqual(lines[1], "  3 drills, from 2026-12-10 to 2026-12-23; "
                                 "best score 20")
                self.assertEqual(lines[3:6], ["    2028-01-08   20  ████",
                                              "    2026-12-10   20  ████",
                                              "    2026-12-23   10  ██"])
                weeks = weeks_of(report)
                self.assertEqual([w[4:14] for w in weeks[2:]],
                                 ["2026-12-07", "2026-12-14", "2026-12-21"])
                self.assertIn("    1 mastered, 0 learning, 1 missed, 130 new\n"
                              "    1 due for practice today\n", report)


class ClassOverview(ReportTest):
    # Kai's four weeks, a learner whose name fills the heading's 80
    # columns, and one whose name has an ambiguous character, read on the
    # frozen day, Thursday 2026-12-24: a week before it, 2026-12-17, Kai had
    # three facts mastered, and has five now.
    def record(self, data=None, name="record.csv"):
        if data is None:
            data = record_of(drills_of("Kai", 5, "x", FOUR_WEEKS)
                             + drill_lines(LONG_NAME, 10, "+-", day(2),
                                           [("1 + 2", 10, FLUENT), ("5 - 4", 0, 9.0)])
                             + drill_lines("Zoë", 10, "+-", day(23), [("3 + 4", 10, FLUENT)]))
        return super().record(data, name)

    def learner_figures(self, report, name):
        """(allowed, due) from the learner's own part of the report."""
        block = next(b for b in learner_blocks(report.encode()) if b.decode().split("\n")[0] == name)
        text = block.decode()
        allowed = re.search(r"settings allow: (\d+)", text).group(1)
        due = re.search(r"(\d+) due for practice today", text).group(1)
        return allowed, due

    def test_three_learners_at_a_glance(self):
        status, out, err = self.report(["--report", "--record", self.record()],
                                       lang="C.UTF-8")
        self.assertEqual((status, err), (0, b""))
        report = out.decode()
        figures = {name: self.learner_figures(report, name) for name in ("Kai", LONG_NAME, "Zoë")}
        # The name last, cut short to fit: 50 columns before it, and an
        # ellipsis of two at most.
        self.assertEqual(report.split("\n\n")[0].split("\n"), [
            "3 learners, by their first drill:",
            "  drills  last drill    mastered  7 days     due  learner",
            f"      15  2026-12-23{'5/' + figures['Kai'][0]:>12}      +2  {figures['Kai'][1]:>6}  Kai",
            f"       1  2026-12-02{'0/' + figures[LONG_NAME][0]:>12}          "
            f"{figures[LONG_NAME][1]:>6}  {'小红' * 7}…",
            f"       1  2026-12-23{'0/' + figures['Zoë'][0]:>12}          "
            f"{figures['Zoë'][1]:>6}  Zoë"])
        # Never cut in the learner's own heading.
        self.assertIn(f"\n\n{LONG_NAME}\n", report)

    def test_in_chinese(self):
        status, out, err = self.report(["--report", "--record", self.record()],
                                       lang="zh_CN.UTF-8")
        self.assertEqual((status, err), (0, b""))
        lines = out.decode().split("\n")
        self.assertEqual(lines[:2], ["3 个孩子，按第一次练习的先后：",
                                     "    练习  最近练习        已掌握  近七天  该复习  名字"])
        self.assertTrue(lines[2].startswith("      15  2026-12-23        5/36      +2"), lines[2])

    def test_none_for_one_learner_or_with_learner(self):
        path = self.record()
        for args in (["-l", "Kai"], ["--learner", LONG_NAME]):
            with self.subTest(args=args):
                status, out, err = self.report(["--report", *args, "--record", path],
                                               lang="C.UTF-8")
                self.assertEqual((status, err), (0, b""))
                self.assertNotIn(b"learners, by", out)
                self.assertNotIn(b"\n\n", out)
        one = self.report_of(record_of(drill_lines("Bo", 10, "+", day(2), [("1 + 2", 10, FLUENT)])))
        self.assertTrue(one.startswith(b"Bo\n"), one)


def cells_of(line, ambiguous, gbk, pattern=r"\S+(?: \S+)*"):
    """(first column, column after the last, text) of each cell of a line:
    runs of text two or more spaces apart (pattern \\S+: one or more)."""
    cells = []
    for m in re.finditer(pattern, line):
        start = columns(line[:m.start()], ambiguous, gbk)
        cells.append((start, start + columns(m.group(), ambiguous, gbk), m.group()))
    return cells


def misaligned(lines, ambiguous, gbk):
    """What of a report's tables, grid and lists is out of line on a
    terminal giving an ambiguous character that many columns: a table's
    cell that neither starts where its heading's starts nor ends where one
    ends, a grid mark not under its number, a count or a score not under
    the one above. A bar is not in a column."""
    faults = []
    bar = re.compile(r"[█■#]+")

    def table(heading, rows):
        starts = {c[0] for c in cells_of(lines[heading], ambiguous, gbk)}
        ends = {c[1] for c in cells_of(lines[heading], ambiguous, gbk)}
        for row in rows:
            for start, end, text in cells_of(lines[row], ambiguous, gbk):
                if not bar.fullmatch(text) and start not in starts and end not in ends:
                    faults.append((lines[row], text))

    def under_one_another(rows, cell):
        ends = {cells_of(lines[r], ambiguous, gbk)[cell][1] for r in rows}
        if len(ends) > 1:
            faults.append([lines[r] for r in rows])

    k = 0
    while k < len(lines):
        line = lines[k]
        following = []
        j = k + 1
        if re.match(r" {2,4}(drills|练习) ", line) or re.match(r"    (week of|星期一) ", line):
            while j < len(lines) and re.match(r" +\d", lines[j]):
                following.append(j)
                j += 1
            table(k, following)
        elif re.match(r"  (Kind of sum|题型) ", line):
            while j < len(lines) and not re.match(r"  (Facts the last|按最近)", lines[j]):
                following.append(j)
                j += 1
            table(k, following)
        elif re.match(r"  (The last drills|最近的练习)", line) or re.match(
                r"  (Missed most often|最常答错的题)[:：]$", line):
            while j < len(lines) and lines[j].startswith("    "):
                following.append(j)
                j += 1
            under_one_another(following, 1 if "drills" in line or "练习" in line else 0)
        elif re.fullmatch(r" {8}0(  \d| \d\d)+", line):
            numbers = [c[1] for c in cells_of(line, ambiguous, gbk, r"\S+")]
            while j < len(lines) and re.match(r" {4}[ \d]\d ", lines[j]):
                marks = [c[1] for c in cells_of(lines[j], ambiguous, gbk, r"\S+")][1:]
                if marks != numbers:
                    faults.append(lines[j])
                j += 1
        k = j
    return faults


class ColumnsLineUp(ReportTest):
    """Every column of the report under its heading whichever width a
    terminal gives East Asian ambiguous characters (one, as most do; two,
    as CJK ones may be set to), in each kind of console."""

    @classmethod
    def setUpClass(cls):
        # An emulated C library may not read a locale made on this machine.
        cls.locales = None if EMULATOR else locales_made([("en_US.UTF-8", "UTF-8")])

    @classmethod
    def tearDownClass(cls):
        if cls.locales:
            shutil.rmtree(cls.locales)

    def record_of_every_part(self):
        sums = [("12 + 7", 10, FLUENT), ("20 - 9", 7, 8.0), ("6 × 7", 0, 12.0),
                ("42 ÷ 6", 5, 30.0), ("3 × 3", 10, FLUENT)]
        return record_of(drills_of("Kai", 5, "x", FOUR_WEEKS)
                         + drill_lines("Zoë", 20, "+-x/", day(23), sums)
                         + drill_lines(LONG_NAME, 20, "+-x/", day(22), sums))

    def test_under_both_width_rules(self):
        path = self.record(self.record_of_every_part())
        for lang, env in (("C", {}), ("C.UTF-8", {}), ("en_US.UTF-8", {"LOCPATH": self.locales}),
                          ("zh_CN.UTF-8", {}), ("zh_CN.GBK", {})):
            if env.get("LOCPATH", "") is None:
                with self.subTest(lang=lang):
                    self.skipTest("no locale of this machine's under emulation")
            status, out, err = self.report(["--report", "--record", path], lang=lang, env=env)
            self.assertEqual((status, err), (0, b""), lang)
            lines = text_of(out, lang).split("\n")
            gbk = "UTF-8" not in lang
            self.assertTrue(any("week of" in line or "星期一" in line for line in lines))
            for ambiguous in (1, 2):
                with self.subTest(lang=lang, ambiguous=ambiguous):
                    self.assertEqual(misaligned(lines, ambiguous, gbk), [])
                    self.assertLessEqual(max(columns(line, ambiguous, gbk) for line in lines), 80)

    def test_the_check_finds_what_drifts(self):
        # The old grid's marks, ● and ·, ambiguous: a column each further
        # out of line on a terminal that shows them one wide.
        grid = ["        0  1  2", "     0 · · ●", "     1 · ● ·"]
        self.assertEqual(misaligned(grid, 2, False), [])
        self.assertEqual(len(misaligned(grid, 1, False)), 2)
        # The old list: each count after its fact, one with an ambiguous ×.
        missed = ["  Missed most often:", "    5 × 3            4 times",
                  "    15 - 7           2 times"]
        self.assertEqual(misaligned([line.replace("4 times", "4") for line in missed], 2, False),
                         [])


@unittest.skipIf(EMULATOR, "the target's C library may not read locales made "
                 "on this machine")
class LocalesOfTheirOwn(ReportTest):
    """Installed locales whose names say no character set, made for the
    test: glibc's plain zh_CN is GB2312, en_US Latin-1. What the locale
    holds decides: GB2312 has the GBK forms the report draws with."""

    LOCALES = (("zh_CN", "GB2312", "zh_CN.GBK"), ("en_US", "ISO-8859-1", "ascii"),
               ("en_US.ISO-8859-1", "ISO-8859-1", "ascii"))

    @classmethod
    def setUpClass(cls):
        cls.folder = locales_made((name, charmap) for name, charmap, _ in cls.LOCALES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_glyphs_the_character_set_has(self):
        for lang, _, form in self.LOCALES:
            with self.subTest(lang=lang):
                self.assert_reported(["--report", "--record", SAMPLE],
                                     expected_report(form), lang=lang,
                                     env={"LOCPATH": self.folder})



class ReadOnly(ReportTest):
    def test_the_record_is_never_written(self):
        sample = read(SAMPLE)
        lines = sample.removeprefix(BOM).split(b"\r\n")[1:-1]
        records = [
            ("the sample", sample),
            ("damaged rows", record_of([lines[0], b"broken", *lines[1:]])),
            ("a torn last row", sample + lines[0][:30]),
            ("header only", record_of([])),
            ("the header torn", HEADER.encode()),
            ("empty", b""),
            ("not a record", b"Remember the milk\n"),
        ]
        for what, data in records:
            with self.subTest(record=what):
                folder = self.path(what)
                path = os.path.join(folder, "record.csv")
                write(path, data)
                os.chmod(path, 0o640)
                then = datetime.datetime(2026, 1, 2, 3, 4, 5).timestamp()
                os.utime(path, (then, then))
                before = os.stat(path)
                self.report(["--report", "--record", path])
                self.report(["--report", "-l", "Ming", "--record", path],
                            lang="zh_CN.UTF-8")
                after = os.stat(path)
                self.assertEqual(read(path), data)
                self.assertEqual(os.listdir(folder), ["record.csv"])
                for field in ("st_mtime_ns", "st_ctime_ns", "st_size", "st_mode",
                              "st_ino"):
                    self.assertEqual(getattr(after, field), getattr(before, field), field)


if __name__ == "__main__":
    unittest.main()
