"""The closing key read: from the terminal only, after the verdict, one
unechoed key, and the terminal left exactly as it was found."""

import signal
import termios
import time
import unittest

from drill_session import (DEADLINE, DRILL_SEEDED, EMULATOR, Drill,
                           answers_for, in_key_mode, questions_for_seed)

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = answers_for(FIXED_QUESTIONS, [0] * 10)

# Every signal whose default action ends the process.
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP,
                  signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
                  signal.SIGALRM, signal.SIGPIPE, signal.SIGXCPU,
                  signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF,
                  # qemu-user keeps real-time signals for itself and renumbers
                  # the rest, so they are tried natively only.
                  *(() if EMULATOR else (signal.SIGRTMIN + 1,)))


def line_editor_mode(attrs):
    """The mode a shell's line editor keeps while it waits at its prompt."""
    mode = [list(a) if isinstance(a, list) else a for a in attrs]
    mode[3] &= ~(termios.ICANON | termios.ECHO)
    mode[0] &= ~termios.ICRNL
    return mode


def wait_until(condition, what):
    end = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.001)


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

    def test_a_key_in_pieces_leaves_nothing_for_the_shell(self):
        # The rest of the key is sent only once the program has taken its
        # first byte and gone on from the read it waited in, as it comes
        # over a slow link.
        pieces = {"arrow": (b"\x1b", b"[A"), "arrow, split later": (b"\x1b[", b"A"),
                  "function key": (b"\x1b", b"[15~"), "alt-x": (b"\x1b", b"x"),
                  "gbk character": (b"\xba", b"\xc3"),
                  "utf-8 character": (b"\xe5", b"\xa5\xbd")}
        for name, (first, rest) in pieces.items():
            with self.subTest(key=name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
                drill.wait_for_key_mode()
                wait_until(lambda: drill.blocked_in() not in ("running", ""),
                           "the key read")
                key_read = drill.blocked_in()
                drill.type(first)
                wait_until(lambda: drill.blocked_in() not in (key_read, "running"),
                           "the first byte taken")
                drill.type(rest)
                self.assertEqual(drill.wait(), 0)
                self.assertEqual(drill.pending_input(), 0)
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_a_signal_while_waiting_restores_the_terminal_first(self):
        for sig in ENDING_SIGNALS:
            with self.subTest(signal=signal.strsignal(sig)), \
                    Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
                drill.wait_for_key_mode()
                drill.signal(sig)
                self.assertEqual(drill.wait(), -sig)
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As nohup and the background jobs of a script start a program.
        ignored = (signal.SIGHUP, signal.SIGTERM, signal.SIGUSR1, signal.SIGTSTP)
        names = " ".join(signal.Signals(sig).name[3:] for sig in ignored)
        wrapper = ("sh", "-c", f'trap "" {names}; exec "$0" "$@"')
        with Drill(stdin="pipe", answers=ALL_RIGHT, wrapper=wrapper) as drill:
            drill.wait_for_key_mode()
            for sig in ignored:
                drill.signal(sig)
            self.assertTrue(drill.still_waiting())
            self.assertTrue(in_key_mode(drill.attrs()))
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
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


class JobControl(unittest.TestCase):
    """The drill as a job of an interactive shell: stopped, continued,
    moved to the background and back, killed there."""

    def bring_back_and_press_a_key(self, drill):
        """fg, as a shell does: the key wait is taken up again, one key
        ends it, and the terminal is as it was found."""
        drill.command("fg")
        drill.wait_for_event("continued")
        drill.wait_for_key_mode()
        drill.type(b"k")
        self.assertEqual(drill.wait(), 0)
        self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_killed_in_the_background_leaves_the_shells_terminal_alone(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name), \
                    Drill(stdin="pipe", stdout="pipe", answers=ALL_RIGHT,
                          job="bg") as drill:
                # The shell's line editor holds the terminal meanwhile.
                editing = line_editor_mode(drill.initial_attrs)
                termios.tcsetattr(drill.slave, termios.TCSANOW, editing)
                drill.wait_for_stop("SIGTTOU")
                # The user's command line runs with the terminal as it was.
                termios.tcsetattr(drill.slave, termios.TCSANOW, drill.initial_attrs)
                drill.signal(sig)
                drill.command("bg")  # the shell continues a job it kills
                self.assertEqual(drill.wait(), -sig)
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_started_in_the_background_waits_for_the_foreground(self):
        with Drill(stdin="pipe", stdout="pipe", answers=ALL_RIGHT,
                   job="bg") as drill:
            drill.wait_for_stop("SIGTTOU")
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.bring_back_and_press_a_key(drill)
            self.assertTrue(drill.output().endswith(b"\n\nSMART\n"))

    def test_stopped_while_waiting_gives_the_terminal_back_and_takes_it_again(self):
        for sig in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=sig.name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
                drill.wait_for_key_mode()
                drill.signal(sig)
                drill.wait_for_stop(f"{sig.name}")
                self.assertEqual(drill.attrs(), drill.initial_attrs)
                drill.command("shell")
                self.bring_back_and_press_a_key(drill)

    def test_after_an_uncatchable_stop_the_key_wait_resumes(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
            drill.wait_for_key_mode()
            drill.signal(signal.SIGSTOP)
            drill.wait_for_stop("SIGSTOP")
            drill.command("shell")  # puts back the line mode, as bash does
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.bring_back_and_press_a_key(drill)

    def test_continued_in_the_background_it_leaves_the_terminal_alone(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
            drill.wait_for_key_mode()
            drill.signal(signal.SIGTSTP)
            drill.wait_for_stop("SIGTSTP")
            drill.command("shell")
            drill.command("bg")
            drill.wait_for_event("continued")
            # Reading the key from the background stops it again.
            drill.wait_for_stop("SIGTTIN")
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.bring_back_and_press_a_key(drill)


if __name__ == "__main__":
    unittest.main()
