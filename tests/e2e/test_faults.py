"""Faults a user can cause: the drill must end, and end promptly, leaving
the terminal as it found it."""

import os
import signal
import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, Drill, answers_for,
                           questions_for_seed, transcript)

FIXED_QUESTIONS = questions_for_seed(1)
PROGRAMS = (DRILL_FIXED, DRILL_SEEDED)


class BrokenInput(unittest.TestCase):
    def test_standard_input_closed_or_at_its_end(self):
        # No descriptor 0 is a read error, as for cat; the end is none.
        for stdin, status in (("closed", 1), ("/dev/null", 0)):
            with self.subTest(stdin=stdin), \
                    Drill(stdin=stdin, stdout="pipe") as drill:
                drill.wait_for_key_mode()
                drill.type(b"k")
                self.assertEqual(drill.wait(), status)
                said = b"drill: cannot read standard input: Bad file descriptor"
                self.assertEqual(said in drill.terminal.bytes(), status == 1)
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
            for program in PROGRAMS:
                with self.subTest(program=program), \
                        Drill(program, stdin="tty", stdout=full) as drill:
                    self.assertEqual(drill.wait(), 1)
                    self.assertIn(b"cannot write to standard output",
                                  drill.terminal.bytes())
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
        finally:
            os.close(full)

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
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
            finally:
                os.close(write_end)


if __name__ == "__main__":
    unittest.main()
