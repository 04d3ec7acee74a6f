"""Whole drills, as a learner meets them."""

import codecs
import fcntl
import os
import platform
import shutil
import subprocess
import tempfile
import time
import unittest

from drill_session import (CORRECT, ENTER_RESULT, WRONG_TRY_AGAIN, Drill,
                           answers_for, question_lines, questions_for_seed,
                           transcript, wait_until)

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = [0] * 10

# Times tables and division, whose signs depend on the console.
SIGNED_ARGS = ("-r", "10", "-o", "x/")
SIGNED_QUESTIONS = questions_for_seed(1, 10, "x/")
SIGNED_MISSES = [0, 1, 2, 3, 0, 1, 2, 3, 0, 0]


def signed_transcript(form):
    """The whole drill of SIGNED_ARGS as a console of the given form gets
    it: "utf-8", "gbk", or "ascii signs" (the GBK texts, with x and / in
    the questions)."""
    if form != "ascii signs":
        return transcript(SIGNED_QUESTIONS, SIGNED_MISSES, form)
    questions = [(text.replace("×", "x").replace("÷", "/"), result)
                 for text, result in SIGNED_QUESTIONS]
    return transcript(questions, SIGNED_MISSES, "gbk")


def target_is_big_endian():
    """Whether the programs are built for a big-endian machine, as their
    ELF header says (a cross build's may differ from the host)."""
    with open(os.environ["DRILL_FIXED"], "rb") as program:
        return program.read(6)[5] == 2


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

    def run_drill(self, answers, lang="C", args=(), extra_env=None):
        with Drill(stdin="pipe", stdout="pipe", answers=answers,
                   lang=lang, args=args, extra_env=extra_env) as drill:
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
        # Compared letter by letter in any case, in either spelling; a
        # character set that is neither UTF-8 nor a GB one gets the GBK
        # texts as the C locale does, but x and / in its questions.
        answers = answers_for(SIGNED_QUESTIONS, SIGNED_MISSES)
        for lang, form in (("xx_XX.UTF-8", "utf-8"), ("UTF-8", "utf-8"),
                           ("xx_XX.utf8@euro", "utf-8"), ("xx_YY.Utf8", "utf-8"),
                           ("xx_XX.GBK", "gbk"), ("xx_XX.GB18030", "gbk"),
                           ("xx_XX.gb2312", "gbk"), ("xx_YY.EUCCN", "gbk"),
                           ("en_US.ISO-8859-1", "ascii signs"),
                           ("xx_YY.Xtf8", "ascii signs"),
                           ("xx_YY.UTF-88", "ascii signs"),
                           ("no_SUCH.locale", "ascii signs")):
            with self.subTest(lang=lang):
                self.assertEqual(self.run_drill(answers, lang, SIGNED_ARGS),
                                 signed_transcript(form))

    def test_signs_in_the_c_and_the_chinese_locales(self):
        answers = answers_for(SIGNED_QUESTIONS, SIGNED_MISSES)
        installed = subprocess.run(["locale", "-a"], capture_output=True,
                                   text=True).stdout.lower().replace("-", "")
        for lang, form in (("C", "gbk"), ("POSIX", "gbk"), ("C.UTF-8", "utf-8"),
                           ("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk"),
                           ("zh_CN.GB18030", "gbk")):
            if lang.startswith("zh_CN") and lang.lower().replace("-", "") not in installed:
                continue  # not generated on this machine; CI generates them
            with self.subTest(lang=lang):
                self.assertEqual(self.run_drill(answers, lang, SIGNED_ARGS),
                                 signed_transcript(form))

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

    def test_a_byte_order_mark_or_utf16_costs_no_attempt(self):
        # As Notepad (UTF-8 with a mark) and PowerShell 5's > (UTF-16 with
        # a mark) save a file of answers on Windows, with its line ends;
        # UTF-16 as an input method types it too.
        text = answers_for(FIXED_QUESTIONS, ALL_RIGHT).decode().replace("\n", "\r\n")
        fullwidth = "".join(chr(ord(c) + 0xfee0) if c.isdigit() else c for c in text)
        forms = {
            "utf-8 mark": codecs.BOM_UTF8 + text.encode(),
            "utf-16le": codecs.BOM_UTF16_LE + text.encode("utf-16-le"),
            "utf-16be": codecs.BOM_UTF16_BE + text.encode("utf-16-be"),
            "utf-16le fullwidth": codecs.BOM_UTF16_LE +
                                  fullwidth.replace("\r\n", "\u3000").encode("utf-16-le"),
        }
        for lang, encoding in (("C", "gbk"), ("C.UTF-8", "utf-8")):
            for name, answers in forms.items():
                with self.subTest(lang=lang, form=name):
                    self.assertEqual(self.run_drill(answers, lang),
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
            self.assertIn(b"drill_fixed: cannot read standard input: Is a directory\r\n",
                          drill.terminal.bytes())

    def test_stdin_from_dev_null(self):
        with Drill(stdin="/dev/null", stdout="pipe") as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, [3] * 10))


def locales_made(locales):
    """A new folder, for LOCPATH, holding each (name, charmap) of locales
    made by localedef from the sources of the name's language part, in the
    target's byte order. Where localedef cannot, the test class is skipped
    and the folder removed."""
    folder = tempfile.mkdtemp(prefix="drill-locales-")
    endian = "--big-endian" if target_is_big_endian() else "--little-endian"
    for name, charmap in locales:
        command = ["localedef", endian, "-i", name.split(".")[0], "-f", charmap,
                   os.path.join(folder, name)]
        try:
            made = subprocess.run(command, capture_output=True, text=True)
        except FileNotFoundError:
            made = None
        if made is None or made.returncode != 0:
            shutil.rmtree(folder)
            raise unittest.SkipTest(
                f"localedef cannot make {name} from {charmap} here (the "
                f"locales package has its sources): "
                f"{made.stderr if made else 'no localedef'}")
    return folder


class LocalesOfTheirOwn(unittest.TestCase):
    """Installed locales whose names say no character set: glibc's plain
    zh_CN is GB2312, en_US Latin-1. Made for the test into a folder of its
    own, which LOCPATH points the programs to; what the locale holds
    decides, not the name (the name alone would give zh_CN x and /)."""

    LOCALES = (("zh_CN", "GB2312", "gbk"), ("en_US", "ISO-8859-1", "ascii signs"))

    @classmethod
    def setUpClass(cls):
        cls.folder = locales_made((name, charmap) for name, charmap, _ in cls.LOCALES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_locales_character_set_decides(self):
        answers = answers_for(SIGNED_QUESTIONS, SIGNED_MISSES)
        for lang, _, form in self.LOCALES:
            with self.subTest(lang=lang), \
                    Drill(stdin="pipe", stdout="pipe", answers=answers,
                          lang=lang, args=SIGNED_ARGS,
                          extra_env={"LOCPATH": self.folder}) as drill:
                drill.wait_for_key_mode()
                drill.type(b"k")
                self.assertEqual(drill.wait(), 0)
                self.assertEqual(drill.output(), signed_transcript(form))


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


# The system calls that wait for a descriptor, by number, on this host:
# /proc/<pid>/syscall names the one a process sleeps in.
POLL_CALLS = {"x86_64": ("7", "271"), "aarch64": ("73",)}.get(platform.machine())


def voluntary_switches(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError("no voluntary_ctxt_switches in /proc/<pid>/status")


@unittest.skipUnless(POLL_CALLS, f"poll's number on {platform.machine()} is not known here")
class NonBlockingPipe(unittest.TestCase):
    """Answers from a pipe that another program left non-blocking, whose
    writer sends some, pauses, and goes on or closes: the drill sleeps
    through the pause and ends when the input does."""

    # How long the writer pauses: the shape of the input, not a wait for
    # the program, which by then is asleep.
    PAUSE = 0.2

    def setUp(self):
        read_end, self.writer = os.pipe()
        os.set_blocking(read_end, False)  # on the pipe the program shares
        self.drill = Drill(stdin=read_end, stdout="pipe")
        os.close(read_end)

    def tearDown(self):
        if self.writer is not None:
            os.close(self.writer)
        self.drill.close()

    def send(self, data):
        os.write(self.writer, data)

    def close_input(self):
        os.close(self.writer)
        self.writer = None

    def wait_for_question(self, k):
        text, _ = FIXED_QUESTIONS[k]
        self.drill.wait_for_output(f"{text}\n{ENTER_RESULT}\n".encode("gbk"))

    def assert_asleep_through_a_pause(self):
        drill = self.drill
        wait_until(lambda: drill.blocked_in() in POLL_CALLS, "the wait in poll")
        before = voluntary_switches(drill.proc.pid)
        time.sleep(self.PAUSE)
        self.assertIn(drill.blocked_in(), POLL_CALLS)
        # Woken for nothing, as a wait that times out every millisecond
        # would be, it would have switched hundreds of times.
        self.assertLessEqual(voluntary_switches(drill.proc.pid) - before, 5)

    def finish(self):
        self.drill.wait_for_key_mode()
        self.drill.type(b"k")
        self.assertEqual(self.drill.wait(), 0)

    def test_answers_that_come_after_a_pause_are_read_on(self):
        answers = answers_for(FIXED_QUESTIONS, ALL_RIGHT)
        # Up to the first digit of the fifth answer: the pause cuts it.
        cut = len(answers_for(FIXED_QUESTIONS[:4], ALL_RIGHT[:4])) + 1
        self.send(answers[:cut])
        self.wait_for_question(4)
        self.assert_asleep_through_a_pause()
        self.send(answers[cut:])
        self.close_input()
        self.finish()
        self.assertEqual(self.drill.output(), transcript(FIXED_QUESTIONS, ALL_RIGHT))

    def test_the_end_of_the_input_after_a_wait_ends_the_drill(self):
        # The mark cut short by the pause as well: it is looked for only
        # at the first read, which waits for the rest of it.
        self.send(codecs.BOM_UTF8[:2])
        self.wait_for_question(0)
        self.assert_asleep_through_a_pause()
        self.send(codecs.BOM_UTF8[2:] + answers_for(FIXED_QUESTIONS[:3], ALL_RIGHT[:3]))
        self.wait_for_question(3)
        self.assert_asleep_through_a_pause()
        self.close_input()
        self.finish()
        self.assertEqual(self.drill.output(),
                         transcript(FIXED_QUESTIONS, ALL_RIGHT[:3] + [3] * 7))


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
