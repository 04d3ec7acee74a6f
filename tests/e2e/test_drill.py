"""Whole drills, as a learner meets them."""

import fcntl
import os
import subprocess
import unittest

from drill_session import (CORRECT, ENTER_RESULT, WRONG_TRY_AGAIN, Drill,
                           answers_for, question_lines, questions_for_seed,
                           transcript)

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = [0] * 10


class TypedDrill(unittest.TestCase):
    def test_all_right_typed_into_the_terminal_is_smart(self):
        with Drill() as drill:
            for text, result in FIXED_QUESTIONS:
                drill.expect(text.replace("\n", "\r\n").encode())
                drill.expect(b"\xca\xe4\xc8\xeb")
                drill.type(f"{result}\n".encode())
            drill.expect(b"\r\n\r\nSMART\r\n")
            drill.wait_for_key_wait()
            drill.type(b" ")
            self.assertEqual(drill.wait(), 0)
            out = drill.output()
            self.assertEqual(out.count(b"\xbb\xd8\xb4\xf0\xd5\xfd\xc8\xb7!"), 10)
            # Each answer is echoed by the terminal as it is typed.
            self.assertIn(f"{FIXED_QUESTIONS[0][1]}\r\n".encode(), out)

    def test_misses_show_the_correct_result_after_the_third(self):
        misses = [3, 1, 2, 0, 0, 0, 0, 0, 0, 3]
        with Drill(answers=answers_for(FIXED_QUESTIONS, misses)) as drill:
            drill.wait_for_output(b"\r\n\r\nOK\r\n")  # 72 points
            drill.wait_for_key_mode()
            drill.type(b"q")
            self.assertEqual(drill.wait(), 0)
            self.assertIn(f": {FIXED_QUESTIONS[0][1]}\r\n".encode(),
                          drill.output())


class PipedDrill(unittest.TestCase):
    """Answers piped in, standard output piped out, the key from the
    terminal: the output compared byte for byte."""

    def run_drill(self, answers, lang="C"):
        with Drill(stdin="pipe", stdout="pipe", answers=answers,
                   lang=lang) as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            return drill.output()

    def test_score_patterns_through_every_verdict(self):
        patterns = [
            ALL_RIGHT,                          # 100 SMART
            [0, 0, 0, 0, 3, 0, 0, 0, 0, 0],     # 90 SMART
            [0, 0, 0, 0, 0, 0, 0, 1, 1, 2],     # 89 GOOD
            [3, 0, 0, 0, 0, 0, 0, 0, 0, 3],     # 80 GOOD
            [1] * 10,                           # 70 OK
            [0, 0, 0, 0, 0, 0, 3, 3, 3, 3],     # 60 PASS
            [0, 0, 0, 0, 0, 3, 3, 3, 3, 1],     # 57 TRY AGAIN
            [2] * 10,                           # 50 TRY AGAIN
            [3] * 10,                           # 0 TRY AGAIN
        ]
        for misses in patterns:
            with self.subTest(misses=misses):
                out = self.run_drill(answers_for(FIXED_QUESTIONS, misses))
                self.assertEqual(out, transcript(FIXED_QUESTIONS, misses))

    def test_c_and_utf8_locales_byte_for_byte(self):
        misses = [0, 1, 2, 3, 0, 1, 2, 3, 0, 0]
        answers = answers_for(FIXED_QUESTIONS, misses)
        cases = [("C", "gbk"), ("POSIX", "gbk"), ("C.UTF-8", "utf-8"),
                 ("no_SUCH.locale", "gbk"), ("zh_CN.UTF-8", "utf-8"),
                 ("zh_CN.GBK", "gbk"), ("zh_CN.GB18030", "gbk")]
        installed = subprocess.run(["locale", "-a"], capture_output=True,
                                   text=True).stdout.lower().replace("-", "")
        for lang, encoding in cases:
            if lang.startswith("zh_CN") and lang.lower().replace("-", "") not in installed:
                continue  # not generated on this machine; CI generates them
            with self.subTest(lang=lang):
                self.assertEqual(self.run_drill(answers, lang),
                                 transcript(FIXED_QUESTIONS, misses, encoding))

    def test_bad_input_uses_an_attempt_and_never_matches_by_wrapping(self):
        first = FIXED_QUESTIONS[0][1]
        wrapped = first + 2**32
        answers = (f"abc {wrapped} {first}\n".encode() +
                   answers_for(FIXED_QUESTIONS[1:], ALL_RIGHT[1:]))
        out = self.run_drill(answers)
        self.assertEqual(out, transcript(FIXED_QUESTIONS, [2] + ALL_RIGHT[1:]))

    def test_end_of_input_runs_through_to_the_verdict(self):
        for answers in (b"", b"   \n\n", b"12abc"):
            with self.subTest(answers=answers):
                out = self.run_drill(answers)
                self.assertTrue(out.endswith(b"\n\nTRY AGAIN\n"))
                self.assertEqual(len(question_lines(out)), 10)

    def test_locale_names_that_are_not_installed_name_their_charset(self):
        misses = [0, 1, 2, 3, 0, 1, 2, 3, 0, 0]
        answers = answers_for(FIXED_QUESTIONS, misses)
        for lang, encoding in (("xx_XX.UTF-8", "utf-8"), ("UTF-8", "utf-8"),
                               ("xx_XX.utf8@euro", "utf-8"),
                               ("xx_XX.GBK", "gbk"), ("xx_XX.GB18030", "gbk")):
            with self.subTest(lang=lang):
                self.assertEqual(self.run_drill(answers, lang),
                                 transcript(FIXED_QUESTIONS, misses, encoding))

    def test_answers_as_an_input_method_types_them(self):
        # Each right answer with something glued on, or in fullwidth
        # digits, in the encoding the texts are written in.
        def answers(form):
            return b"".join(form(str(result)) + b"\n" for _, result in FIXED_QUESTIONS)

        def fullwidth(encoding):
            return lambda n: "".join(chr(0xff10 + int(d)) for d in n).encode(encoding)

        forms = {
            "glued text": ("C", lambda n: n.encode() + b"abc"),
            "decimal point": ("C", lambda n: n.encode() + b".0"),
            "NUL byte": ("C", lambda n: n.encode() + b"\0"),
            "gbk fullwidth comma": ("C", lambda n: n.encode() + "，".encode("gbk")),
            "gbk full stop": ("C", lambda n: n.encode() + "。".encode("gbk")),
            "gbk ideographic space": ("C", lambda n: n.encode() + "　".encode("gbk")),
            "utf-8 bytes in gbk": ("C", lambda n: n.encode() + "　".encode()),
            "utf-8 fullwidth comma": ("C.UTF-8", lambda n: n.encode() + "，".encode()),
            "utf-8 ideographic space": ("C.UTF-8", lambda n: n.encode() + "　".encode()),
            "gbk fullwidth digits": ("C", fullwidth("gbk")),
            "utf-8 fullwidth digits": ("C.UTF-8", fullwidth("utf-8")),
            "carriage returns": ("C", lambda n: n.encode() + b"\r"),
        }
        for name, (lang, form) in forms.items():
            with self.subTest(form=name):
                encoding = "utf-8" if lang == "C.UTF-8" else "gbk"
                self.assertEqual(self.run_drill(answers(form), lang),
                                 transcript(FIXED_QUESTIONS, ALL_RIGHT, encoding))

    def test_answers_separated_by_carriage_returns_alone(self):
        answers = b"\r".join(str(r).encode() for _, r in FIXED_QUESTIONS)
        self.assertEqual(self.run_drill(answers),
                         transcript(FIXED_QUESTIONS, ALL_RIGHT))

    def test_a_read_error_is_said_and_fails_the_run(self):
        # Every read of a directory fails.
        with Drill(stdin="/tmp", stdout="pipe") as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 1)
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, [3] * 10))
            self.assertIn(b"drill: cannot read standard input: Is a directory\r\n",
                          drill.terminal.bytes())

    def test_stdin_from_dev_null(self):
        with Drill(stdin="/dev/null", stdout="pipe") as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, [3] * 10))


class NonBlockingInput(unittest.TestCase):
    def test_a_terminal_left_non_blocking_is_waited_for(self):
        with Drill() as drill:
            # Set on the terminal's open file, which the program shares.
            flags = fcntl.fcntl(drill.slave, fcntl.F_GETFL)
            fcntl.fcntl(drill.slave, fcntl.F_SETFL, flags | os.O_NONBLOCK)
            for text, result in FIXED_QUESTIONS:
                drill.expect(text.replace("\n", "\r\n").encode())
                drill.expect(b"\xca\xe4\xc8\xeb")
                # Asleep until the answer comes: neither ending nor spinning.
                drill.wait_until_blocked()
                drill.type(f"{result}\n".encode())
            drill.expect(b"\r\n\r\nSMART\r\n")
            drill.wait_for_key_wait()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)


class FlushedOutput(unittest.TestCase):
    def test_each_prompt_reaches_a_pipe_before_the_answer_is_awaited(self):
        # Typed answers, output to a pipe: at each wait for an answer the
        # pipe must already hold everything written so far.
        with Drill(stdout="pipe") as drill:
            expected = ""
            for text, result in FIXED_QUESTIONS:
                expected += text + "\n" + ENTER_RESULT + "\n"
                drill.wait_for_exact_output(expected.encode("gbk"))
                drill.type(b"99\n")
                expected += WRONG_TRY_AGAIN + "\n"
                drill.wait_for_exact_output(expected.encode("gbk"))
                drill.type(f"{result}\n".encode())
                expected += CORRECT + "\n"
            drill.wait_for_exact_output((expected + "\nOK\n").encode("gbk"))
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)


if __name__ == "__main__":
    unittest.main()
