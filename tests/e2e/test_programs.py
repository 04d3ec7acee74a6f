"""How drill_fixed and drill_seeded choose their questions."""

import calendar
import os
import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, Drill, answers_for,
                           question_lines, questions_for_seed)

# Our own preloaded time(): it works in every build, sanitized ones included.
FIXED_TIME_LIBRARY = os.environ["DRILL_FIXED_TIME_LIBRARY"]


def questions_asked(program, answers, clock=None):
    with Drill(program, stdin="pipe", stdout="pipe", answers=answers,
               controlling_tty=False, extra_env=clock) as drill:
        if drill.wait() != 0:
            raise AssertionError(f"{program} failed: {drill.output()!r}")
        return question_lines(drill.output())


def lines_of(questions):
    return [text.rstrip("\n").encode() for text, _ in questions]


class FixedProgram(unittest.TestCase):
    def test_same_ten_questions_every_run_whatever_the_answers(self):
        expected = lines_of(questions_for_seed(1))
        for answers in (b"", b"abc\n", answers_for(questions_for_seed(1), [0] * 10),
                        b"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"):
            with self.subTest(answers=answers[:20]):
                self.assertEqual(questions_asked(DRILL_FIXED, answers), expected)


class SeededProgram(unittest.TestCase):
    # A clock frozen at a given second (UTC), so the test controls it exactly.
    @staticmethod
    def at(*when):
        seconds = calendar.timegm(when + (0,) * (6 - len(when)))
        return {"LD_PRELOAD": FIXED_TIME_LIBRARY,
                "DRILL_FIXED_TIME": str(seconds)}

    def test_same_second_same_questions_other_second_other_questions(self):
        second = (2026, 12, 22, 10, 0, 0)
        seed = calendar.timegm(second)
        first = questions_asked(DRILL_SEEDED, b"", self.at(*second))
        again = questions_asked(DRILL_SEEDED, b"7\n8\n", self.at(*second))
        later = questions_asked(DRILL_SEEDED, b"", self.at(2026, 12, 22, 10, 0, 1))
        self.assertEqual(first, lines_of(questions_for_seed(seed)))
        self.assertEqual(again, first)
        self.assertEqual(later, lines_of(questions_for_seed(seed + 1)))
        self.assertNotEqual(later, first)

    def test_seeding_keeps_every_question_rule(self):
        for day in range(1, 13):
            lines = questions_asked(DRILL_SEEDED, b"",
                                    self.at(2026, day, day, day, day, day))
            self.assertEqual(len(lines), 10)
            self.assertEqual(len(set(lines)), 10)
            for line in lines:
                left, op, right = line.decode().split()[:3]
                result = int(left) + int(right) if op == "+" else int(left) - int(right)
                self.assertTrue(0 <= int(left) <= 50 and 0 <= int(right) <= 50)
                self.assertTrue(0 <= result <= 50, line)

    def test_seeded_from_a_clock_past_2038(self):
        # On 32-bit targets a 32-bit time() fails from 2038 on, and every
        # run would then seed alike; the programs are built with 64-bit time.
        for when in ((2038, 1, 19, 3, 14, 8), (2040, 1, 1), (2106, 2, 7, 6, 28, 16)):
            seed = calendar.timegm(when + (0,) * (6 - len(when))) & 0xFFFFFFFF
            with self.subTest(when=when):
                self.assertEqual(questions_asked(DRILL_SEEDED, b"", self.at(*when)),
                                 lines_of(questions_for_seed(seed)))

    def test_fixed_program_ignores_the_clock(self):
        self.assertEqual(
            questions_asked(DRILL_FIXED, b"", self.at(2030, 1, 1)),
            lines_of(questions_for_seed(1)))


if __name__ == "__main__":
    unittest.main()
