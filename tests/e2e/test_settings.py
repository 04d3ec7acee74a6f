"""The range and kinds of sum a parent or teacher chooses: every drill
they allow reaches its verdict, every bad value is a usage error."""

import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, Drill, answers_for,
                           question_lines, questions_for_seed, transcript)
from test_command_line import (TRY_HELP, TRY_HELP_CHINESE, USAGE_ERROR,
                               no_question, run)


def settings_of(args):
    """The -r and -o values in an argument vector (one spelling each)."""
    n, ops = 50, "+-"
    for k, arg in enumerate(args):
        if arg in ("-r", "--range"):
            n = int(args[k + 1])
        elif arg.startswith("--range="):
            n = int(arg.split("=", 1)[1])
        elif arg.startswith("-r") and arg != "-r":
            n = int(arg[2:])
        elif arg in ("-o", "--ops"):
            ops = args[k + 1]
        elif arg.startswith("--ops="):
            ops = arg.split("=", 1)[1]
        elif arg.startswith("-o") and arg != "-o":
            ops = arg[2:]
    return n, ops


class ChosenDrills(unittest.TestCase):
    def test_every_answer_right_is_smart_and_each_question_keeps_to_the_rules(self):
        cases = [
            ["-r", "10"], ["-r", "10", "-o", "x"], ["--range=20", "--ops=+"],
            ["-o", "-"], ["-o", "/", "-r", "3"], ["-r", "2"],
            ["--ops", "*/", "--range", "1000"], ["-o", "++-"], ["-r7", "-ox/+-"],
            ["-r", "50", "-o", "+-"],
            # Exactly ten different questions; the digit 9 in a range.
            ["-r", "3", "-o", "+"], ["-r", "9", "-o", "x"], ["-r", "90"],
        ]
        for args in cases:
            n, ops = settings_of(args)
            questions = questions_for_seed(1, n, ops)
            for lang, encoding in (("C", "gbk"), ("C.UTF-8", "utf-8")):
                with self.subTest(args=args, lang=lang), \
                        Drill(DRILL_FIXED, stdin="pipe", stdout="pipe", args=args,
                              answers=answers_for(questions, [0] * 10),
                              lang=lang, controlling_tty=False) as drill:
                    self.assertEqual(drill.wait(), 0)
                    self.assertEqual(drill.output(),
                                     transcript(questions, [0] * 10, encoding))
            for text, result in questions:
                left, sign, right = text.split()[:3]
                left, right = int(left), int(right)
                self.assertIn(sign, [{"x": "×", "*": "×", "/": "÷"}.get(o, o) for o in ops])
                if sign in "+-":
                    self.assertTrue(0 <= left <= n and 0 <= right <= n and 0 <= result <= n)
                elif sign == "×":
                    self.assertTrue(0 <= left <= n and 0 <= right <= n)
                else:
                    self.assertTrue(1 <= right <= n and 0 <= result <= n)
                    self.assertEqual(left, result * right)

    def test_no_options_asks_exactly_what_it_asked_before(self):
        self.assertEqual(questions_for_seed(1, 50, "+-"), questions_for_seed(1))
        with Drill(DRILL_FIXED, stdin="pipe", stdout="pipe", answers=b"",
                   controlling_tty=False) as plain:
            plain.wait()
        with Drill(DRILL_FIXED, stdin="pipe", stdout="pipe", answers=b"",
                   args=("-r", "50", "-o", "+-"), controlling_tty=False) as chosen:
            chosen.wait()
        self.assertEqual(plain.output(), chosen.output())

    def test_the_seeded_program_takes_the_same_options(self):
        with Drill(DRILL_SEEDED, stdin="pipe", stdout="pipe", answers=b"",
                   args=("-r", "10", "-o", "x"), controlling_tty=False) as drill:
            self.assertEqual(drill.wait(), 0)
        for line in question_lines(drill.output()):
            left, sign, right = line.decode("gbk").split()[:3]
            self.assertEqual(sign, "×")
            self.assertTrue(0 <= int(left) <= 10 and 0 <= int(right) <= 10)


class BadValues(unittest.TestCase):
    def test_each_is_one_line_naming_the_option_then_where_to_look(self):
        cases = [
            (["-r", "0"], "option '-r': '0' is not a whole number from 1 to 1000"),
            (["-r", "1001"], "option '-r': '1001' is not a whole number from 1 to 1000"),
            (["-r", "abc"], "option '-r': 'abc' is not a whole number from 1 to 1000"),
            (["-r", "5x"], "option '-r': '5x' is not a whole number from 1 to 1000"),
            (["-r", ""], "option '-r': '' is not a whole number from 1 to 1000"),
            (["-r", "-3"], "option '-r': '-3' is not a whole number from 1 to 1000"),
            (["--range=99999999999"],
             "option '--range': '99999999999' is not a whole number from 1 to 1000"),
            (["-r"], "option '-r' needs a value"),
            (["--range"], "option '--range' needs a value"),
            (["-o", "%"], "option '-o': '%' is not one or more of + - x /"),
            (["-o", "+-%"], "option '-o': '+-%' is not one or more of + - x /"),
            (["-o", ""], "option '-o': '' is not one or more of + - x /"),
            (["--ops="], "option '--ops': '' is not one or more of + - x /"),
            (["-o"], "option '-o' needs a value"),
            (["-r", "5", "-r", "6"], "option '-r' may be given only once"),
            (["-o", "+", "--ops=-"], "option '--ops' may be given only once"),
            (["-r", "1"], "option '-r': 1 is too small for ten different "
                          "questions of these kinds; it takes at least 2"),
            (["-r", "2", "-o", "+"], "option '-r': 2 is too small for ten "
                                     "different questions of these kinds; it takes at least 3"),
            (["-r", "1", "-o", "x"], "option '-r': 1 is too small for ten "
                                     "different questions of these kinds; it takes at least 3"),
            (["-o", "/", "--range=2"], "option '--range': 2 is too small for ten "
                                       "different questions of these kinds; it takes at least 3"),
        ]
        for args, complaint in cases:
            with self.subTest(args=args):
                code, out, err = run(DRILL_FIXED, args)
                self.assertEqual((code, out), (USAGE_ERROR, b""))
                self.assertEqual(err, f"drill_fixed: {complaint}\n".encode()
                                 + TRY_HELP.format(name="drill_fixed").encode())
                self.assertTrue(no_question(out))

    def test_in_chinese_too(self):
        said = ("drill_fixed：选项“-r”：范围 1 太小，出不了十道不同的题，至少要 2\n"
                + TRY_HELP_CHINESE.format(name="drill_fixed"))
        for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk")):
            with self.subTest(lang=lang):
                code, _, err = run(DRILL_FIXED, ["-r", "1"], LANG=lang)
                self.assertEqual(code, USAGE_ERROR)
                self.assertEqual(err, said.encode(encoding))


if __name__ == "__main__":
    unittest.main()
