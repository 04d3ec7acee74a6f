"""Faults a user can cause: the drill must end, and end promptly, leaving
the terminal as it found it."""

import errno
import os
import signal
import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, Drill, answers_for,
                           questions_for_seed, transcript)
from test_command_line import CLOSED_STDOUT, reasons_for, system_reason

FIXED_QUESTIONS = questions_for_seed(1)
PROGRAMS = {"drill_fixed": DRILL_FIXED, "drill_seeded": DRILL_SEEDED}


def said(drill):
    """What the program said on the terminal, once a whole line of it is
    there."""
    drill._wait(lambda: drill.terminal.bytes().endswith(b"\r\n"), "a line said")
    return drill.terminal.bytes()


def cannot_write(name, error):
    return (f"{name}: cannot write to standard output: ".encode()
            + system_reason(error) + b"\r\n")


class BrokenInput(unittest.TestCase):
    def test_standard_input_closed_or_at_its_end(self):
        # No descriptor 0 is a read error, as for cat; the end is none.
        for stdin, status in (("closed", 1), ("/dev/null", 0)):
            with self.subTest(stdin=stdin), \
                    Drill(stdin=stdin, stdout="pipe") as drill:
                drill.wait_for_key_mode()
                drill.type(b"k")
                self.assertEqual(drill.wait(), status)
                complaint = (b"drill_fixed: cannot read standard input: "
                             + system_reason(errno.EBADF) + b"\r\n")
                self.assertEqual(complaint in drill.terminal.bytes(), status == 1)
                self.assertEqual(drill.output(),
                                 transcript(FIXED_QUESTIONS, [3] * 10))
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_arbitrary_bytes_typed_as_answers(self):
        junk = bytes(range(256)) * 3
        with Drill(stdin="pipe", stdout="pipe", answers=junk) as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertTrue(drill.output().endswith(b"\n\nTRY AGAIN\n"))


class BrokenOutput(unittest.TestCase):
    def test_full_device_ends_at_once_without_waiting_for_anyone(self):
        # The answers would come from the terminal, and a terminal is there
        # for the key; neither is waited for when nothing can be shown.
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            for name, program in PROGRAMS.items():
                with self.subTest(program=name), \
                        Drill(program, stdin="tty", stdout=full) as drill:
                    self.assertEqual(drill.wait(), 1)
                    self.assertEqual(said(drill), cannot_write(name, errno.ENOSPC))
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
        finally:
            os.close(full)

    def test_closed_output_ends_it(self):
        with Drill(stdin="tty", wrapper=CLOSED_STDOUT) as drill:
            self.assertEqual(drill.wait(), 1)
            self.assertEqual(said(drill), cannot_write("drill_fixed", errno.EBADF))
            self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_closed_pipe_ends_it(self):
        for ignored in (False, True):
            read_end, write_end = os.pipe()
            os.close(read_end)
            wrapper = ("sh", "-c", 'trap "" PIPE; exec "$0" "$@"') if ignored else ()
            try:
                with self.subTest(sigpipe_ignored=ignored), \
                        Drill(stdin="tty", stdout=write_end,
                              wrapper=wrapper) as drill:
                    status = drill.wait()
                    self.assertEqual(status, 1 if ignored else -signal.SIGPIPE)
                    if ignored:
                        self.assertEqual(said(drill),
                                         cannot_write("drill_fixed", errno.EPIPE))
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
            finally:
                os.close(write_end)


class FailuresInChinese(unittest.TestCase):
    """Said in the user's language, the system's reason in the encoding of
    the drill's texts."""

    def assert_said(self, drill, start, error, lang):
        line = said(drill)
        self.assertTrue(line.startswith(start), line)
        self.assertIn(line[len(start):-2], reasons_for(error, lang))

    def test_a_read_error(self):
        for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk")):
            with self.subTest(lang=lang), \
                    Drill(stdin="closed", stdout="pipe", lang=lang) as drill:
                drill.wait_for_key_mode()
                drill.type(b"k")
                self.assertEqual(drill.wait(), 1)
                self.assert_said(drill, "drill_fixed：无法读取标准输入：".encode(encoding),
                                 errno.EBADF, lang)

    def test_a_write_error(self):
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GB18030", "gb18030")):
                with self.subTest(lang=lang), \
                        Drill(DRILL_SEEDED, stdin="tty", stdout=full, lang=lang) as drill:
                    self.assertEqual(drill.wait(), 1)
                    self.assert_said(drill, "drill_seeded：无法写入标准输出：".encode(encoding),
                                     errno.ENOSPC, lang)
        finally:
            os.close(full)


if __name__ == "__main__":
    unittest.main()
