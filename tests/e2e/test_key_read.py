"""The closing key read: from the terminal only, after the verdict, one
unechoed key read whole, the terminal left exactly as it was found, and
whatever is typed after the key left for the shell."""

import os
import signal
import termios
import time
import unittest

from drill_session import (DRILL_SEEDED, EMULATOR, Drill, adopting_orphans,
                           answers_for, questions_for_seed, wait_until)

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = answers_for(FIXED_QUESTIONS, [0] * 10)
ESC = b"\x1b"

# Every signal whose default action ends the process.
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP,
                  signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
                  signal.SIGALRM, signal.SIGPIPE, signal.SIGXCPU,
                  signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF,
                  # qemu-user keeps real-time signals for itself and renumbers
                  # the rest, so they are tried natively only.
                  *(() if EMULATOR else (signal.SIGRTMIN + 1, signal.SIGRTMAX)))

# Whole keys as terminals send them: name, bytes, the drill's locale.
KEYS = {
    "letter": (b"k", "C"),
    "enter": (b"\r", "C"),
    "ctrl-c": (b"\x03", "C"),
    "ctrl-z": (b"\x1a", "C"),
    "ctrl-s": (b"\x13", "C"),
    "escape": (ESC, "C"),
    "alt-x": (ESC + b"x", "C"),
    "arrow": (ESC + b"[A", "C"),
    "delete": (ESC + b"[3~", "C"),
    "F1": (ESC + b"OP", "C"),
    "shift-F1, older xterm": (ESC + b"O2P", "C"),
    "ctrl-F5, with parameters": (ESC + b"[15;5~", "C"),
    "alt-up, rxvt": (ESC + ESC + b"[A", "C"),
    "shift-delete, rxvt": (ESC + b"[3$", "C"),
    "F1, Linux console": (ESC + b"[[A", "C"),
    "gbk character": ("好".encode("gbk"), "C"),
    "gb18030 four-byte character": ("é".encode("gb18030"), "zh_CN.GB18030"),
    "utf-8 character": ("中".encode(), "C.UTF-8"),
    "utf-8 character, C locale": ("好".encode(), "C"),
    "utf-8 four-byte character": ("😀".encode(), "C.UTF-8"),
}

# Keys whose bytes come a little apart, as over a slow link: the pieces and
# the locale. Each piece follows once the program has taken the one before.
KEYS_IN_PIECES = {
    "arrow": ((ESC, b"[A"), "C"),
    "arrow, split later": ((ESC + b"[", b"A"), "C"),
    "function key": ((ESC, b"[15~"), "C"),
    "alt-x": ((ESC, b"x"), "C"),
    "F1": ((ESC, b"O", b"P"), "C"),
    "delete": ((ESC, b"[", b"3", b"~"), "C"),
    "shift-F1, older xterm": ((ESC + b"O", b"2", b"P"), "C"),
    "alt-up, rxvt": ((ESC, ESC, b"[", b"A"), "C"),
    "gbk character": ((b"\xba", b"\xc3"), "C"),
    "gb18030 four-byte character": ((b"\x81", b"\x30", b"\x89", b"\x38"), "C"),
    "utf-8 character": ((b"\xe4", b"\xb8", b"\xad"), "C.UTF-8"),
    "utf-8 character, C locale": ((b"\xe5", b"\xa5\xbd"), "C"),
}


def line_editor_mode(attrs):
    """The mode a shell's line editor keeps while it waits at its prompt."""
    mode = [list(a) if isinstance(a, list) else a for a in attrs]
    mode[3] &= ~(termios.ICANON | termios.ECHO)
    mode[0] &= ~termios.ICRNL
    return mode


def edit_at_the_prompt(drill):
    """Puts the terminal in the line editor's mode; returns it as read back."""
    termios.tcsetattr(drill.slave, termios.TCSANOW,
                      line_editor_mode(drill.initial_attrs))
    return drill.attrs()


def with_vmin_zero(attrs):
    """The terminal's mode after `stty min 0`."""
    mode = [list(a) if isinstance(a, list) else a for a in attrs]
    mode[6][termios.VMIN] = b"\0"
    return mode


class KeyWait(unittest.TestCase):
    def assert_left_as_found(self, drill, pending=0):
        self.assertEqual(drill.attrs(), drill.initial_attrs)
        self.assertEqual(drill.pending_input(), pending)

    def test_leftover_piped_input_does_not_satisfy_it(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT + b"\n\nleft over\n") as drill:
            drill.wait_for_output(b"SMART\r\n")
            drill.wait_for_key_wait()
            drill.type(b"x")
            self.assertEqual(drill.wait(), 0)
            self.assertNotIn(b"x", drill.output().split(b"SMART")[1])

    def test_input_typed_ahead_of_the_verdict_is_discarded(self):
        # The last answer is typed with extra line ends and text behind it,
        # all before the verdict appears.
        with Drill(answers=ALL_RIGHT + b"\n\n\nz\n") as drill:
            drill.wait_for_output(b"SMART\r\n")
            drill.wait_for_key_wait()
            self.assertEqual(drill.pending_input(), 0)
            drill.type(b"y")
            self.assertEqual(drill.wait(), 0)
            self.assertNotIn(b"y", drill.output().split(b"SMART")[1])
            self.assert_left_as_found(drill)

    def test_each_key_ends_it_whole(self):
        for name, (key, lang) in KEYS.items():
            with self.subTest(key=name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, lang=lang) as drill:
                drill.wait_for_key_wait()
                drill.type(key)
                self.assertEqual(drill.wait(), 0)
                self.assert_left_as_found(drill)

    def test_a_key_in_pieces_is_taken_whole(self):
        for name, (pieces, lang) in KEYS_IN_PIECES.items():
            with self.subTest(key=name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, lang=lang) as drill:
                drill.wait_for_key_wait()
                drill.type_in_pieces(pieces, gap=0.005)
                self.assertEqual(drill.wait(), 0)
                self.assert_left_as_found(drill)

    def test_an_arrow_key_whose_bytes_come_30_ms_apart_is_taken_whole(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
            drill.wait_for_key_wait()
            drill.type_in_pieces((ESC, b"[", b"A"), gap=0.03)
            self.assertEqual(drill.wait(), 0)
            self.assert_left_as_found(drill)

    def test_what_follows_the_key_is_left_for_the_shell(self):
        # Pasted with it, or typed 40 ms after it: either way the program
        # takes its key and no more.
        cases = {
            "two letters pasted": (b"kz", None, 1),
            "two arrows pasted": (ESC + b"[A" + ESC + b"[B", None, 3),
            "a character and a letter pasted": ("中".encode() + b"z", None, 1),
            "after a letter": (b"k", b"z", 1),
            "after an arrow": (ESC + b"[A", b"z", 1),
            "after delete": (ESC + b"[3~", b"z", 1),
            "after alt-x": (ESC + b"x", b"z", 1),
            "after insert-character": (ESC + b"[2@", b"z", 1),
            "after shift-delete, rxvt": (ESC + b"[3$", b"z", 1),
            "after F1": (ESC + b"OP", b"zz", 2),
        }
        for name, (key, later, left) in cases.items():
            with self.subTest(name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, lang="C.UTF-8") as drill:
                drill.wait_for_key_wait()
                drill.type(key)
                if later:
                    drill.wait_until_taken()
                    time.sleep(0.04)
                    drill.type(later)
                self.assertEqual(drill.wait(), 0)
                self.assert_left_as_found(drill, pending=left)

    def test_a_terminal_set_to_min_0_is_still_waited_on(self):
        # stty min 0: a read in that mode would come back with nothing.
        with Drill(stdin="pipe", answers=ALL_RIGHT, mode=with_vmin_zero) as drill:
            drill.wait_for_key_wait()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assert_left_as_found(drill)

    def test_a_signal_while_waiting_restores_the_terminal_first(self):
        for sig in ENDING_SIGNALS:
            with self.subTest(signal=signal.strsignal(sig)), \
                    Drill(stdin="pipe", answers=ALL_RIGHT) as drill:
                drill.wait_for_key_wait()
                drill.signal(sig)
                self.assertEqual(drill.wait(), -sig)
                self.assertEqual(drill.attrs(), drill.initial_attrs)

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As nohup and the background jobs of a script start a program.
        ignored = (signal.SIGHUP, signal.SIGTERM, signal.SIGUSR1, signal.SIGTSTP)
        names = " ".join(signal.Signals(sig).name[3:] for sig in ignored)
        wrapper = ("sh", "-c", f'trap "" {names}; exec "$0" "$@"')
        with Drill(stdin="pipe", answers=ALL_RIGHT, wrapper=wrapper) as drill:
            drill.wait_for_key_wait()
            for sig in ignored:
                drill.signal(sig)
            # One that were caught would have woken it.
            drill.wait_for_key_wait()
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
        drill.wait_for_key_wait()
        drill.type(b"k")
        self.assertEqual(drill.wait(), 0)
        self.assertEqual(drill.attrs(), drill.initial_attrs)

    def stop_at_the_key_wait(self, drill, sig=signal.SIGTSTP):
        drill.wait_for_key_wait()
        drill.signal(sig)
        drill.wait_for_stop(sig.name)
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

    def test_in_the_background_where_it_cannot_be_stopped_it_ends(self):
        # With SIGTTOU ignored a background job is not stopped to wait for
        # the foreground: nobody is at the terminal for it, so it neither
        # waits nor touches the shell's mode.
        for ignored in ("TTOU", "TTOU TTIN"):
            wrapper = ("sh", "-c", f'trap "" {ignored}; exec "$0" "$@"')
            with self.subTest(ignored=ignored), \
                    Drill(stdin="pipe", stdout="pipe", answers=ALL_RIGHT,
                          job="bg", wrapper=wrapper) as drill:
                editing = edit_at_the_prompt(drill)
                self.assertEqual(drill.wait(), 0)
                self.assertTrue(drill.output().endswith(b"\n\nSMART\n"))
                self.assertEqual(drill.attrs(), editing)

    def test_an_orphaned_background_job_ends(self):
        # sh starts the drill in the background and ends: the drill's
        # process group has nobody left in the session to bring it to the
        # foreground. The harness takes it over as its parent to see it end.
        wrapper = ("sh", "-c", 'exec 3<&0; "$0" "$@" <&3 3<&- &')
        with adopting_orphans(), \
                Drill(stdin="pipe", stdout="pipe", answers=None, job="bg",
                      wrapper=wrapper) as drill:
            editing = edit_at_the_prompt(drill)
            drill.wait_for_event("exit 0")  # sh, with the drill started
            drill.give_answers(ALL_RIGHT)
            try:
                ended = wait_until(lambda: os.waitid(os.P_PGID, drill.job_pid,
                                                     os.WEXITED | os.WNOHANG),
                                   "the orphaned drill to end")
            except AssertionError:
                os.killpg(drill.job_pid, signal.SIGKILL)  # ours, not waited for
                os.waitid(os.P_PGID, drill.job_pid, os.WEXITED)
                raise
            self.assertEqual((ended.si_code, ended.si_status), (os.CLD_EXITED, 0))
            drill.collect_the_rest()
            self.assertTrue(drill.output().endswith(b"\n\nSMART\n"))
            self.assertEqual(drill.attrs(), editing)

    def test_stopped_while_waiting_gives_the_terminal_back_and_takes_it_again(self):
        for sig in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=sig.name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
                self.stop_at_the_key_wait(drill, sig)
                drill.command("shell")
                self.bring_back_and_press_a_key(drill)

    def test_stopped_again_after_fg_it_gives_the_terminal_back_again(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
            self.stop_at_the_key_wait(drill)
            drill.command("shell")
            drill.command("fg")
            drill.wait_for_event("continued")
            self.stop_at_the_key_wait(drill)
            drill.command("shell")
            self.bring_back_and_press_a_key(drill)

    def test_a_key_typed_while_stopped_ends_the_wait_after_fg(self):
        with Drill(stdin="pipe", stdout="pipe", answers=ALL_RIGHT,
                   job="fg") as drill:
            self.stop_at_the_key_wait(drill)
            drill.type(b"k")
            drill.wait_for_output_on_terminal(b"k")  # echoed: it has arrived
            drill.command("fg")
            drill.wait_for_event("continued")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.assertEqual(drill.pending_input(), 0)

    def test_after_an_uncatchable_stop_the_key_wait_resumes(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
            drill.wait_for_key_wait()
            drill.signal(signal.SIGSTOP)
            drill.wait_for_stop("SIGSTOP")
            drill.command("shell")  # puts back the line mode, as bash does
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.bring_back_and_press_a_key(drill)

    def test_continued_in_the_background_it_leaves_the_terminal_alone(self):
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg") as drill:
            self.stop_at_the_key_wait(drill)
            drill.command("shell")
            drill.command("bg")
            drill.wait_for_event("continued")
            # Reading the key from the background stops it again.
            drill.wait_for_stop("SIGTTIN")
            self.assertEqual(drill.attrs(), drill.initial_attrs)
            self.bring_back_and_press_a_key(drill)

    def test_continued_in_the_background_with_sigttin_ignored_it_ends(self):
        # Its read of the key fails rather than stopping it: it ends, and
        # leaves the shell's mode alone rather than trying the read again.
        wrapper = ("sh", "-c", 'trap "" TTIN; exec "$0" "$@"')
        with Drill(stdin="pipe", answers=ALL_RIGHT, job="fg",
                   wrapper=wrapper) as drill:
            self.stop_at_the_key_wait(drill)
            drill.command("shell")
            editing = edit_at_the_prompt(drill)
            drill.command("bg")
            drill.wait_for_event("continued")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.attrs(), editing)

    def test_a_signal_just_as_the_mode_is_given_back_leaves_it_given_back(self):
        # The key read is held (by a preloaded hook) where it has restored
        # the terminal's mode and has not yet let its handlers go: a stop
        # or a continue there must not take up key mode again for good, and
        # an ending signal must still end it.
        for sig in (signal.SIGTSTP, signal.SIGSTOP, signal.SIGCONT,
                    signal.SIGTERM):
            with self.subTest(signal=sig.name), \
                    Drill(stdin="pipe", answers=ALL_RIGHT, job="fg",
                          pause_at_restore=True) as drill:
                drill.wait_for_key_wait()
                drill.type(b"k")
                drill.wait_for_pause()
                drill.signal(sig)
                drill.go_on()
                if sig in (signal.SIGTSTP, signal.SIGSTOP):
                    drill.wait_for_stop(sig.name)
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
                    drill.command("shell")
                    drill.command("fg")
                    drill.wait_for_event("continued")
                status = -sig if sig == signal.SIGTERM else 0
                self.assertEqual(drill.wait(), status)
                self.assertEqual(drill.attrs(), drill.initial_attrs)


if __name__ == "__main__":
    unittest.main()
