"""The closing key read: from the terminal only, after the verdict, one
unechoed key, and the terminal left exactly as it was found."""

import signal
import unittest

from drill_session import (DRILL_SEEDED, Drill, answers_for,
                           questions_for_seed)

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = answers_for(FIXED_QUESTIONS, [0] * 10)


class KeyWait(unittest.TestCase):
    def test_leftover_piped_input_does_not_satisfy_it(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT + b"\n\nleft over\n") as drill:
            drill.wait_for_output(b"SMART\r\n")
            drill.wait_for_key_mode()
            self.assertTrue(drill.still_waiting())
            drill.type(b"x")
            self.assertEqual(drill.wait(), 0)
            self.assertNotIn(b"x", drill.output().split(b"SMART")[1])

    def test_input_typed_ahead_of_the_verdict_is_discarded(self):
        # The last answer is typed with extra line ends and text behind it,
        # all before the verdict appears.
        with Drill(answers=ALL_RIGHT + b"\n\n\nz\n") as drill:
            drill.wait_for_output(b"SMART\r\n")
            drill.wait_for_key_mode()
            self.assertTrue(drill.still_waiting())
            self.assertEqual(drill.pending_input(), 0)
            drill.type(b"y")
            self.assertEqual(drill.wait(), 0)
            self.assertNotIn(b"y", drill.output().split(b"SMART")[1])
            self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_keys_end_it_and_the_terminal_is_left_as_found(self):
        keys = {"letter": b"k", "enter": b"\r", "ctrl-c": b"\x03",
                "ctrl-z": b"\x1a", "ctrl-s": b"\x13", "arrow": b"\x1b[A",
                "gbk character": "好".encode("gbk")}
        for name, key in keys.items():
            with self.subTest(key=name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
                drill.wait_for_key_mode()
                drill.type(key)
                self.assertEqual(drill.wait(), 0)
                self.assertEqual(drill.attrs(), drill.initial_attrs)
                # No part of a key that sends several bytes spills over.
                self.assertEqual(drill.pending_input(), 0)

    def test_a_signal_while_waiting_restores_the_terminal_first(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP,
                    signal.SIGQUIT):
            with self.subTest(signal=sig.name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
                drill.wait_for_key_mode()
                drill.signal(sig)
                self.assertEqual(drill.wait(), -sig)
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_a_signal_during_the_questions_changes_nothing(self):
        with Drill() as drill:
            drill.wait_for_output(b"\xca\xe4")
            drill.signal(signal.SIGTERM)
            self.assertEqual(drill.wait(), -signal.SIGTERM)
            self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_without_a_controlling_terminal_it_ends_by_itself(self):
        for program in (None, DRILL_SEEDED):
            with self.subTest(program=program), \
                    Drill(program, stdin="pipe", stdout="pipe",
                          answers=ALL_RIGHT, controlling_tty=False) as drill:
                self.assertEqual(drill.wait(), 0)
                self.assertTrue(drill.output().endswith(b"\n\nTRY AGAIN\n")
                                or drill.output().endswith(b"\n\nSMART\n"))


if __name__ == "__main__":
    unittest.main()
