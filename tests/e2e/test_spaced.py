"""Practice spaced by the learner's record: with --learner the drill asks
again the facts that are due, the most overdue first, between questions
drawn as always; drill_fixed asks the same questions for the same record
on the same day; damaged rows are said in one line and passed over; the
smallest ranges still finish. Each drill's questions are worked out here
from the rules and the C library's rand, and the drill's output must be
exactly the drill that asks them."""

import calendar
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from drill_session import (DEADLINE, DRILL_FIXED, answers_for, program_command,
                           questions_for_seed, transcript, _libc)
from test_report import FLUENT, SLOW, day, drills_of, record_of

FIXED_TIME_LIBRARY = os.environ["DRILL_FIXED_TIME_LIBRARY"]

WAITS = (1, 3, 7, 15, 30)
SIGNS = {"+": "+", "-": "-", "x": "×", "*": "×", "/": "÷"}
KIND_OF = {"+": "+", "-": "-", "×": "x", "÷": "/"}
ALL_WRONG = [3] * 10


def distinct_questions(n, ops):
    counts = {"+": (n + 1) * (n + 2) // 2, "-": (n + 1) * (n + 2) // 2,
              "x": (n + 1) ** 2, "/": n * (n + 1)}
    return sum(counts[k] for k in set(ops.replace("*", "x")))


def allowed(question, n, ops):
    left, sign, right = question.split(" ")
    a, b, kind = int(left), int(right), KIND_OF[sign]
    if kind not in ops.replace("*", "x"):
        return False
    return {"+": a <= n and b <= n and a + b <= n, "-": a <= n and b <= a,
            "x": a <= n and b <= n,
            "/": 1 <= b <= n and a % b == 0 and a // b <= n}[kind]


def result_of(question):
    left, sign, right = question.split(" ")
    a, b = int(left), int(right)
    return {"+": a + b, "-": a - b, "×": a * b, "÷": a // b if b else None}[sign]


class Facts:
    """What the rows of a record say of one learner's facts, worked out
    from its lines: each fact's appearances, and the row of its last."""

    def __init__(self, lines, learner):
        self.appearances, self.last_row = {}, {}
        for row, line in enumerate(lines):
            fields = line.split(",")
            if fields[1] != learner:
                continue
            date = datetime.date.fromisoformat(fields[0][:10])
            seconds = float(fields[10]) if fields[10] else None
            self.appearances.setdefault(fields[6], []).append(
                (date, int(fields[9]), seconds))
            self.last_row[fields[6]] = row

    def overdue(self, question, today):
        history = self.appearances[question]
        fluent_days = set()
        for date, points, seconds in reversed(history):
            if points != 10 or seconds is None or seconds > 6.0:
                break
            fluent_days.add(date)
        wait = WAITS[min(len(fluent_days), 5) - 1] if fluent_days else 0
        return (today - history[-1][0]).days - wait

    def class_of(self, question, today):
        if question not in self.appearances:
            return "new"
        return "due" if self.overdue(question, today) >= 0 else "not due"


def drawn(n, ops):
    """The next candidate from rand, as the drill draws it: its text, or
    None when its result is out of range."""
    first, second = _libc.rand(), _libc.rand()
    op = ops[_libc.rand() % len(ops)]
    left, right = first % (n + 1), second % (n + 1)
    if op == "/":
        right = second % n + 1
        left = left * right
    if op == "+" and left + right > n or op == "-" and left < right:
        return None
    return f"{left} {SIGNS[op]} {right}"


def spaced_questions(lines, learner, today, n=50, ops="+-", seed=1):
    """The ten (text, result) pairs the rules call for."""
    facts = Facts(lines, learner)
    asked = [q for q in facts.appearances if allowed(q, n, ops)]
    due = sorted((q for q in asked if facts.overdue(q, today) >= 0),
                 key=lambda q: (-facts.overdue(q, today), facts.last_row[q]))[:10]
    not_due = [q for q in asked if facts.overdue(q, today) < 0]
    room = 10 - len(due)
    new = min(3, room, distinct_questions(n, ops) - len(asked))
    wanted = ["new"] * new + ["not due"] * min(room - new, len(not_due))
    wanted += [None] * (room - len(wanted))
    _libc.srand(seed)
    chosen = []
    for kind in wanted:
        while True:
            text = drawn(n, ops)
            if text is None or kind and facts.class_of(text, today) != kind:
                continue
            if text not in due and text not in chosen:
                chosen.append(text)
                break
    order = []
    while due or chosen:
        if chosen:
            order.append(chosen.pop(0))
        if due:
            order.append(due.pop(0))
    return [(f"{q} = \n", result_of(q)) for q in order]


def frozen_at(date):
    seconds = calendar.timegm((date.year, date.month, date.day, 12, 0, 0))
    return {"LD_PRELOAD": FIXED_TIME_LIBRARY, "DRILL_FIXED_TIME": str(seconds)}


def fluent_on(*days):
    return [(d, 10, FLUENT) for d in days]


def every_fact(n, ops):
    facts = []
    for kind in dict.fromkeys(ops.replace("*", "x")):
        for a in range(n * n + 1 if kind == "/" else n + 1):
            for b in range(n + 1):
                q = f"{a} {SIGNS[kind]} {b}"
                if allowed(q, n, ops):
                    facts.append(q)
    return facts


class SpacedTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drill-spaced-")
        self.addCleanup(shutil.rmtree, self.root)

    def record(self, lines, name="record.csv"):
        path = os.path.join(self.root, name)
        with open(path, "wb") as f:
            f.write(record_of(lines))
        return path

    def drill(self, args, today, answers=b"", lang="C"):
        """drill_fixed with no terminal on the day given, answers piped in.
        Returns status, stdout, stderr."""
        env = {"PATH": os.environ["PATH"], "LANG": lang, "TZ": "UTC0",
               "HOME": self.root, **frozen_at(today)}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        done = subprocess.run(program_command(DRILL_FIXED, args, env), input=answers,
                              capture_output=True, env=env, timeout=DEADLINE,
                              start_new_session=True)
        return done.returncode, done.stdout, done.stderr

    def assert_asks(self, lines, today, expected, n=50, ops="+-", learner="Ann"):
        """A drill of learner's on a record of lines asks expected, all
        missed, and adds its ten rows."""
        path = self.record(lines)
        settings = ["-r", str(n), "-o", ops]
        status, out, err = self.drill(["-l", learner, "--record", path, *settings], today,
                                      answers_for(expected, ALL_WRONG))
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out.decode("gbk"),
                         transcript(expected, ALL_WRONG).decode("gbk"))
        with open(path, "rb") as f:
            self.assertEqual(f.read().count(b"\r\n"), len(lines) + 11)


def missed_on(d):
    return [(d, 0, 9.0)]


class WhatIsAsked(SpacedTest):
    def test_each_record_and_day_as_the_rules_say(self):
        times = {f"{a} × {b}": missed_on(3) for a, b in ((7, 8), (6, 7), (8, 9))}
        # (what, histories of Ann's facts, the day, -r, -o, the due questions
        # the rules put where, as a check on the oracle: question numbers)
        cases = [
            ("a learner with no rows yet", {}, 4, 50, "+-", []),
            ("one fact missed yesterday", {"20 + 13": missed_on(3)}, 4, 50, "+-", [2]),
            ("one missed today: due the same day", {"20 + 13": missed_on(4)}, 4, 50, "+-",
             [2]),
            ("five due", {f"{k} + 1": missed_on(3) for k in range(5)}, 4, 50, "+-",
             [2, 4, 6, 8, 10]),
            ("eight due", {f"{k} + 1": missed_on(3) for k in range(8)}, 4, 50, "+-",
             [2, 4, 5, 6, 7, 8, 9, 10]),
            ("twelve due: the ten most overdue",
             {f"{k} + 1": missed_on(k % 4) for k in range(12)}, 4, 50, "+-",
             list(range(1, 11))),
            ("missed, slow, right at the second attempt",
             {"3 + 4": missed_on(3), "5 + 6": [(3, 10, SLOW)], "7 + 8": [(3, 7, 3.0)]},
             4, 50, "+-", [2, 4, 6]),
            ("fluent on two days: due after three, not after two",
             {"3 + 4": fluent_on(1, 2), "5 + 6": fluent_on(1, 2, 3)}, 4, 50, "+-", []),
            ("fluent on two days, exactly due",
             {"3 + 4": fluent_on(1, 2), "5 + 6": fluent_on(1, 2, 3)}, 5, 50, "+-", [2]),
            ("fluent four times on one day", {"3 + 4": fluent_on(1, 1, 1, 1)}, 2, 50, "+-",
             [2]),
            ("fluent, then missed, then fluent again",
             {"3 + 4": fluent_on(1, 2) + missed_on(3) + fluent_on(4)}, 5, 50, "+-", [2]),
            ("fluent on six days: a month's wait",
             {"3 + 4": fluent_on(1, 2, 3, 4, 5, 6), "1 + 1": fluent_on(1, 2, 3, 4, 5)},
             36, 50, "+-", [2, 4]),
            ("due facts the settings do not allow", {**times, "12 × 2": missed_on(3),
                                                     "3 + 4": missed_on(3)},
             4, 9, "x", [2, 4, 6]),
            ("the times tables, a few known", {
                **{f"{k} × {k}": fluent_on(1, 2) for k in range(11)},
                **{f"{k} × 2": fluent_on(3) for k in range(11)}}, 4, 10, "x",
             list(range(1, 11))),
            ("division and weighted kinds", {"42 ÷ 6": missed_on(3), "7 × 8": missed_on(1),
                                             "6 × 6": fluent_on(3)}, 4, 10, "xx/", [2, 4, 6]),
        ]
        for what, histories, today, n, ops, positions in cases:
            with self.subTest(what):
                lines = drills_of("Ann", n, ops, histories)
                expected = spaced_questions(lines, "Ann", day(today), n, ops)
                facts = Facts(lines, "Ann")
                due_at = [k for k, (text, _) in enumerate(expected, 1)
                          if text[:-4] in facts.appearances
                          and facts.class_of(text[:-4], day(today)) == "due"]
                self.assertEqual(due_at, positions)
                self.assert_asks(lines, day(today), expected, n, ops)

    def test_a_drill_dated_a_year_ahead_ranks_below_those_up_to_now(self):
        # A clock a year ahead for one evening, then put right: the fact
        # missed since is due, and the one fluent since is not, wherever
        # the ahead drill's rows stand.
        ahead = drills_of("Ann", 50, "+-", {"20 + 13": fluent_on(400), "5 + 6": missed_on(400)})
        lines = drills_of("Ann", 50, "+-", {"20 + 13": fluent_on(1), "5 + 6": fluent_on(1)})
        since = drills_of("Ann", 50, "+-", {"20 + 13": missed_on(3), "5 + 6": fluent_on(3)})
        for order in ((lines, ahead, since), (ahead, lines, since), (lines, since, ahead)):
            with self.subTest(ahead_at=order.index(ahead)):
                rows = [line for part in order for line in part]
                # The oracle reads histories in the rows' order: the rows
                # dated up to now in it, last.
                expected = spaced_questions(lines + since, "Ann", day(4))
                self.assertEqual(expected[1][0], "20 + 13 = \n")
                self.assert_asks(rows, day(4), expected)

    def test_at_most_three_new_ones_with_others_waiting(self):
        # Nothing due, everything else not yet due: three new, then the rest.
        n, ops = 10, "x"
        histories = {q: fluent_on(1, 2, 3) for q in every_fact(n, ops)[:60]}
        lines = drills_of("Ann", n, ops, histories)
        expected = spaced_questions(lines, "Ann", day(4), n, ops)
        new = [text for text, _ in expected if text[:-4] not in histories]
        self.assertEqual(new, [text for text, _ in expected[:3]])
        self.assert_asks(lines, day(4), expected, n, ops)

    def test_a_child_right_but_slow_meets_new_facts(self):
        # Six days of -r 10 -o x, every answer right at the first attempt
        # but in 8 seconds: at the child's own pace these are known, so
        # they wait, and new facts come in.
        n, ops = 10, "x"
        known = every_fact(n, ops)[:10]
        lines = drills_of("Kai", n, ops, {q: [(d, 10, 8.0) for d in range(1, 7)]
                                          for q in known})
        path = self.record(lines)
        status, out, err = self.drill(["-l", "Kai", "--record", path, "-r", str(n), "-o", ops],
                                      day(7), answers_for(questions_for_seed(1), ALL_WRONG))
        self.assertEqual((status, err), (0, b""))
        asked = re.findall(r"^(\d+ × \d+) = $", out.decode("gbk"), re.MULTILINE)
        self.assertEqual(len(asked), 10, out)
        self.assertTrue(set(asked) - set(known), asked)

    def test_only_the_learners_own_rows(self):
        # Bo missed everything; Ann asks what a new learner asks.
        bo = drills_of("Bo", 50, "+-", {text[:-4]: missed_on(3)
                                       for text, _ in questions_for_seed(1)})
        ann = drills_of("Ann", 50, "+-", {"20 + 13": missed_on(3)})
        self.assert_asks(bo, day(4), questions_for_seed(1))
        self.assert_asks(bo + ann + bo, day(4),
                         spaced_questions(ann, "Ann", day(4)))
        self.assertEqual(spaced_questions(ann, "Ann", day(4))[1][0], "20 + 13 = \n")
        # A name is compared whole: "Ann" is not "Anna" nor "ann".
        self.assert_asks(drills_of("Anna", 50, "+-", {"20 + 13": missed_on(3)})
                         + drills_of("ann", 50, "+-", {"20 + 13": missed_on(3)}),
                         day(4), questions_for_seed(1))


class SmallestRanges(SpacedTest):
    """Ranges that allow ten questions and few more still finish, whatever
    the record says: everything due, nothing due, nothing new."""

    def test_every_record_finishes_ten_different_questions(self):
        cases = []
        for n, ops in ((3, "+"), (2, "+-"), (3, "x"), (2, "x/"), (4, "-"), (1, "+-x/")):
            facts = every_fact(n, ops)
            if distinct_questions(n, ops) < 10:
                continue
            cases += [
                (n, ops, "everything due", {q: missed_on(3) for q in facts}),
                (n, ops, "nothing due", {q: fluent_on(4) for q in facts}),
                (n, ops, "nothing due, nothing new but one",
                 {q: fluent_on(4) for q in facts[1:]}),
                (n, ops, "a few due, the rest not yet",
                 {q: missed_on(3) if k % 3 else fluent_on(4) for k, q in enumerate(facts)}),
                (n, ops, "some due, some new",
                 {q: missed_on(3) for q in facts[:len(facts) // 2]}),
            ]
        self.assertGreater(len(cases), 20)
        for n, ops, what, histories in cases:
            with self.subTest(range=n, ops=ops, record=what):
                lines = drills_of("Ann", n, ops, histories)
                expected = spaced_questions(lines, "Ann", day(4), n, ops)
                self.assertEqual(len({text for text, _ in expected}), 10)
                self.assert_asks(lines, day(4), expected, n, ops)


class SameRecordSameDay(SpacedTest):
    def test_the_same_questions_and_another_day_others(self):
        histories = {"3 + 4": fluent_on(1, 2), "5 + 6": missed_on(2),
                     "9 + 9": fluent_on(1), "1 + 2": fluent_on(1, 2, 3)}
        lines = drills_of("Ann", 50, "+-", histories)
        outputs = {}
        for today in (3, 3, 5, 5, 10):
            # A copy of the record each time: a drill adds its rows.
            path = self.record(lines, f"copy {len(outputs)} {today}.csv")
            status, out, err = self.drill(["-l", "Ann", "--record", path], day(today),
                                          b"-1\n" * 30)
            self.assertEqual((status, err), (0, b""))
            outputs.setdefault(today, set()).add(out)
        self.assertEqual([len(o) for o in outputs.values()], [1, 1, 1])
        self.assertEqual(len(set().union(*outputs.values())), 3)


class DamagedRows(SpacedTest):
    def test_one_line_for_the_whole_file_and_the_drill_goes_on(self):
        clean = drills_of("Ann", 50, "+-", {f"{k} + 20": missed_on(k % 3 + 1)
                                           for k in range(6)})
        eight_points = clean[2].split(",")
        eight_points[9] = "8"
        damaged = [clean[0].replace("+08:00", ""), ",".join(clean[1].split(",")[:9]),
                   ",".join(eight_points), '"' + clean[3], "broken"]
        # (the lines, where the damaged ones are, the language, the line said)
        one = "drill_fixed: {path}: line {first} is damaged and was skipped; the drill goes on\n"
        many = ("drill_fixed: {path}: {count} damaged rows were skipped, the first of "
                "them line {first}; the drill goes on\n")
        chinese_one = "drill_fixed：{path}：第 {first} 行已损坏，已跳过；练习照常进行\n"
        chinese_many = ("drill_fixed：{path}：有 {count} 行已损坏，已跳过，第一个是第 "
                        "{first} 行；练习照常进行\n")
        cases = [
            (clean[:5] + damaged[:1] + clean[5:], "C", one),
            (damaged + clean + damaged, "C", many),
            (clean[:2] + damaged + clean[2:], "C", many),
            (clean + damaged[4:], "zh_CN.UTF-8", chinese_one),
            (clean[:1] + damaged + clean[1:], "zh_CN.UTF-8", chinese_many),
        ]
        expected = spaced_questions(clean, "Ann", day(4))
        for lines, lang, said in cases:
            with self.subTest(lines=len(lines), lang=lang):
                path = self.record(lines, "class record.csv")
                kept = set(clean)
                at = [k for k, line in enumerate(lines, 2) if line not in kept]
                status, out, err = self.drill(["-l", "Ann", "--record", path], day(4),
                                              answers_for(expected, ALL_WRONG), lang=lang)
                self.assertEqual(status, 0)
                self.assertEqual(err.decode(), said.format(path=path, count=len(at),
                                                           first=at[0]))
                encoding = "gbk" if lang == "C" else "utf-8"
                self.assertEqual(out, transcript(expected, ALL_WRONG, encoding))

    def test_a_torn_last_row_is_mended_and_said(self):
        lines = drills_of("Ann", 50, "+-", {"20 + 13": missed_on(3)})
        path = self.record(lines)
        with open(path, "ab") as f:
            f.write(lines[0][:30].encode())
        expected = spaced_questions(lines, "Ann", day(4))
        status, out, err = self.drill(["-l", "Ann", "--record", path], day(4),
                                      answers_for(expected, ALL_WRONG))
        self.assertEqual((status, out), (0, transcript(expected, ALL_WRONG)))
        self.assertEqual(err.decode(), f"drill_fixed: {path}: line {len(lines) + 2} is "
                         "damaged and was skipped; the drill goes on\n")
        # The drill ended the torn row with a line end of its own, and its
        # rows begin after it.
        status, _, err = self.drill(["-l", "Ann", "--record", path], day(5), b"-1\n" * 30)
        self.assertEqual(status, 0)
        self.assertEqual(err.decode(), f"drill_fixed: {path}: line {len(lines) + 2} is "
                         "damaged and was skipped; the drill goes on\n")


if __name__ == "__main__":
    unittest.main()
