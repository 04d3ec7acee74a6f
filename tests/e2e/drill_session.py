"""Start the built drill programs as a learner meets them: in a
pseudo-terminal that is their controlling terminal, with answers typed into
it or piped in, and with an oracle for what they must print."""

import atexit
import contextlib
import ctypes
import fcntl
import os
import resource
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

DRILL_FIXED = os.environ["DRILL_FIXED"]
DRILL_SEEDED = os.environ["DRILL_SEEDED"]

# In a cross build, how the programs are started: qemu-user and its sysroot.
EMULATOR = tuple(shlex.split(os.environ.get("DRILL_EMULATOR", "")))


_preload_links = {}


def _preloadable(library):
    """LD_PRELOAD splits its list at spaces and colons, so a library in a
    folder whose name has one (a clone in "My projects") is preloaded
    through a link of a plain name in a private folder."""
    if not any(c in library for c in " \t\n:"):
        return library
    if library not in _preload_links:
        folder = tempfile.mkdtemp(prefix="drill-preload-", dir="/tmp")
        atexit.register(shutil.rmtree, folder, ignore_errors=True)
        link = os.path.join(folder, os.path.basename(library).replace(" ", "_")
                            .replace(":", "_"))
        os.symlink(library, link)
        _preload_links[library] = link
    return _preload_links[library]


def program_command(program, args=(), env=None):
    """The command that starts program with args, under the emulator if
    there is one. A library to preload goes to the program alone, not to
    an emulator (it is built for the target) nor to a job shell started
    before it, so it is taken out of env."""
    preload = env.pop("LD_PRELOAD", None) if env is not None else None
    if preload:
        preload = _preloadable(preload)
    if EMULATOR:
        guest_env = ("-E", f"LD_PRELOAD={preload}") if preload else ()
        return [*EMULATOR, *guest_env, program, *args]
    preloading = ("env", f"LD_PRELOAD={preload}") if preload else ()
    return [*preloading, program, *args]

# Long enough never to be hit by a working program; a hang fails the test.
DEADLINE = float(os.environ.get("DRILL_TEST_DEADLINE", "20"))

ENTER_RESULT = "输入计算结果:"
CORRECT = "回答正确!"
WRONG_TRY_AGAIN = "错误,请重新回答:"
WRONG_ANSWER_IS = "错误,正确答案: {}\n"

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


@contextlib.contextmanager
def adopting_orphans():
    """The harness as the parent of any process orphaned meanwhile, so that
    it can wait for one (os.waitid) to end."""
    _libc.prctl(PR_SET_CHILD_SUBREAPER, 1)
    try:
        yield
    finally:
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 0)


SIGNS = {"+": "+", "-": "-", "x": "×", "*": "×", "/": "÷"}


def questions_for_seed(seed=1, n=50, ops="+-"):
    """The ten (text, result) pairs a run asks when the C library's rand
    starts from srand(seed); an unseeded rand starts as from srand(1).
    n and ops are the -r and -o settings."""
    _libc.srand(ctypes.c_uint(seed))
    asked = []
    while len(asked) < 10:
        first, second = _libc.rand(), _libc.rand()
        op = ops[_libc.rand() % len(ops)]
        left, right = first % (n + 1), second % (n + 1)
        if op == "+":
            result = left + right
        elif op == "-":
            result = left - right
        elif op in "x*":
            result = left * right
        else:  # the quotient first, then the divisor: always exact
            result, right = left, second % n + 1
            left = result * right
        if op in "+-" and not 0 <= result <= n:
            continue
        text = f"{left} {SIGNS[op]} {right} = \n"
        if text not in (t for t, _ in asked):
            asked.append((text, result))
    return asked


def answers_for(questions, misses):
    """misses[k] wrong answers to question k, then the right one unless
    all three attempts were missed."""
    lines = []
    for (_, result), m in zip(questions, misses):
        lines += [str(result + 1)] * m
        if m < 3:
            lines.append(str(result))
    return "".join(line + "\n" for line in lines).encode()


def score_of(misses):
    return sum((10, 7, 5, 0)[m] for m in misses)


def verdict_of(score):
    for floor, word in ((90, "SMART"), (80, "GOOD"), (70, "OK"), (60, "PASS")):
        if score >= floor:
            return word
    return "TRY AGAIN"


def transcript(questions, misses, encoding="gbk"):
    """Exactly what the drill writes to standard output."""
    out = ""
    for (text, result), m in zip(questions, misses):
        out += text + "\n" + ENTER_RESULT + "\n"
        out += (WRONG_TRY_AGAIN + "\n") * min(m, 2)
        out += CORRECT + "\n" if m < 3 else WRONG_ANSWER_IS.format(result)
    out += "\n" + verdict_of(score_of(misses)) + "\n"
    return out.encode(encoding)


def question_lines(output):
    return [line for line in output.split(b"\n") if line.endswith(b" = ")]


def in_key_mode(attrs):
    lflag = attrs[3]
    return not lflag & (termios.ICANON | termios.ECHO)


def wait_until(condition, what):
    """Waits for condition to hold, looking again every millisecond, and
    returns what it last gave."""
    end = time.monotonic() + DEADLINE
    while not (held := condition()):
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.001)
    return held


class _Collector(threading.Thread):
    """Gathers everything written to one file descriptor. Each read is
    made holding the lock, so that collect_the_rest can take what is left
    without two readers putting pieces out of order."""

    def __init__(self, fd):
        super().__init__(daemon=True)
        self.fd = fd
        os.set_blocking(fd, False)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.at_end = threading.Event()
        self._stop_r, self._stop_w = os.pipe()
        self.start()

    def run(self):
        while not self.at_end.is_set():
            ready, _, _ = select.select([self.fd, self._stop_r], [], [])
            if self._stop_r in ready:
                break
            self._read_available()

    def _read_available(self):
        with self.lock:
            while not self.at_end.is_set():
                try:
                    chunk = os.read(self.fd, 65536)
                except BlockingIOError:
                    return
                except OSError:  # a terminal with nobody left on its other side
                    chunk = b""
                if not chunk:
                    self.at_end.set()
                self.data += chunk

    def collect_the_rest(self):
        """Once the writers have ended: a terminal hands over what they
        wrote to a reader that asks, and a pipe comes to its end."""
        self._read_available()

    def bytes(self):
        with self.lock:
            return bytes(self.data)

    def stop(self):
        os.write(self._stop_w, b"x")
        self.join()
        os.close(self._stop_r)
        os.close(self._stop_w)


class Drill:
    """One run of a program.

    stdin: "tty" (answers typed into the terminal), "pipe" (given in
    `answers`, then closed; answers=None keeps it open for give_answers),
    "closed" (no descriptor 0 at all), a file path or a file descriptor
    (the caller's to close). stdout: "tty", "pipe" or a file descriptor to
    write to. controlling_tty=False starts it in a session of its own with
    no terminal at all. job="fg" or "bg" starts it as a job of a
    job-control shell (job_shell.py) that holds the terminal's session, in
    the foreground or the background, so that it can be stopped, continued
    and moved between the two. mode: a function from the terminal's fresh
    mode (as termios.tcgetattr gives it) to the mode it starts in.
    pause_at_restore=True holds the key read where it has given the
    terminal its mode back (see wait_for_pause). The program starts with
    every signal at its default action, however the tests were started."""

    def __init__(self, program=None, *, stdin="tty", stdout="tty",
                 answers=b"", lang="C", controlling_tty=True, wrapper=(),
                 extra_env=None, job=None, args=(), mode=None,
                 pause_at_restore=False):
        self.master, self.slave = os.openpty()
        if mode is not None:
            termios.tcsetattr(self.slave, termios.TCSANOW,
                              mode(termios.tcgetattr(self.slave)))
        self.initial_attrs = termios.tcgetattr(self.slave)
        env = {"PATH": os.environ["PATH"], "LANG": lang, "TZ": "UTC"}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        env.update(extra_env or {})

        slave = self.slave

        def set_up_child():
            # Should the harness itself be killed (a CTest timeout, say),
            # the program goes with it rather than living on.
            _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            # A shell script that starts the tests in the background hands
            # them SIGINT and SIGQUIT ignored; the program must not inherit that.
            for sig in signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}:
                try:
                    signal.signal(sig, signal.SIG_DFL)
                except (OSError, ValueError):
                    pass  # those the C library keeps for itself
            signal.pthread_sigmask(signal.SIG_SETMASK, ())
            if controlling_tty:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if stdin == "closed":
                os.close(0)

        stdin_file = None
        stdout_arg = {"tty": slave, "pipe": subprocess.PIPE}.get(stdout, stdout)
        if stdin == "closed":
            stdin_arg = None
        elif stdin == "tty":
            stdin_arg = slave
        elif stdin == "pipe":
            stdin_arg = subprocess.PIPE
        elif isinstance(stdin, int):
            stdin_arg = stdin
        else:
            stdin_file = os.open(stdin, os.O_RDONLY)  # a directory too
            stdin_arg = stdin_file
        self.job_pid = None
        self.job_status = None
        shell = ()
        pass_fds = []
        if job:
            commands_r, self.commands = os.pipe()
            self.events, events_w = os.pipe()
            self.event_lines = b""
            pass_fds += [commands_r, events_w]
            shell = (sys.executable, os.path.join(os.path.dirname(__file__),
                                                  "job_shell.py"),
                     str(commands_r), str(events_w), job)
        self.paused = self.go_on_w = None
        if pause_at_restore:
            self.paused, paused_w = os.pipe()
            go_on_r, self.go_on_w = os.pipe()
            pass_fds += [paused_w, go_on_r]
            env["DRILL_PAUSE_FDS"] = f"{paused_w} {go_on_r}"
            env["LD_PRELOAD"] = os.environ["DRILL_PAUSE_AT_RESTORE_LIBRARY"]
        self.proc = subprocess.Popen(
            [*shell, *wrapper, *program_command(program or DRILL_FIXED, args, env)],
            stdin=stdin_arg,
            stdout=stdout_arg,
            stderr=slave,
            env=env,
            start_new_session=True,
            preexec_fn=set_up_child,
            pass_fds=pass_fds,
        )
        for fd in pass_fds:
            os.close(fd)
        if job:
            self.job_pid = int(self.next_event().split()[1])
        if stdin_file is not None:
            os.close(stdin_file)
        self.terminal = _Collector(self.master)
        self.piped = _Collector(self.proc.stdout.fileno()) if stdout == "pipe" else None
        if stdin == "pipe" and answers is not None:
            self.give_answers(answers)
        elif stdin != "pipe" and answers:
            self.type(answers)

    def give_answers(self, answers):
        """Writes the answers to standard input, a pipe, and closes it."""
        try:
            self.proc.stdin.write(answers)
            self.proc.stdin.close()
        except BrokenPipeError:
            pass

    # The terminal side.
    def type(self, data):
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.master, view):]
            except BlockingIOError:  # the terminal's input is full for now
                select.select([], [self.master], [], DEADLINE)

    def attrs(self):
        return termios.tcgetattr(self.slave)

    def pending_input(self):
        """Bytes typed into the terminal that nobody has read, those still
        on their way into it included: asked whether anything can be read,
        and finding nothing, the terminal takes in what was typed. In line
        mode it counts only whole lines, so it is asked out of it; in key
        mode the program's own mode is left alone."""
        select.select([self.slave], [], [], 0)
        mode = self.attrs()
        if not mode[3] & termios.ICANON:
            return self._bytes_to_read()
        counting = [*mode[:3], mode[3] & ~termios.ICANON, *mode[4:]]
        termios.tcsetattr(self.slave, termios.TCSANOW, counting)
        count = self._bytes_to_read()
        termios.tcsetattr(self.slave, termios.TCSANOW, mode)
        return count

    def _bytes_to_read(self):
        buf = fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0")
        return int.from_bytes(buf, sys.byteorder)

    def type_in_pieces(self, pieces, gap):
        """Types each piece gap seconds after the program has taken the one
        before, as a key's bytes come over a slow link. The gap is the
        shape of the input, not a wait for the program."""
        for k, piece in enumerate(pieces):
            if k:
                self.wait_until_taken()
                time.sleep(gap)
            self.type(piece)

    def wait_until_taken(self):
        """Until the program has read everything typed, or has ended."""
        self._wait(lambda: self.pending_input() == 0,
                   "the program to take what was typed", ended_is_enough=True)

    def output(self):
        """Standard output as written, wherever it went."""
        if self.piped:
            return self.piped.bytes()
        return self.terminal.bytes()

    def wait_for_output(self, needle):
        self._wait(lambda: needle in self.output(), f"output {needle!r}")

    def wait_for_exact_output(self, expected):
        self._wait(lambda: self.output() == expected, f"exactly {expected!r}")

    def wait_for_output_on_terminal(self, needle):
        self._wait(lambda: needle in self.terminal.bytes(),
                   f"{needle!r} on the terminal")

    def expect(self, needle):
        """Waits for needle in the output after what earlier calls found."""
        start = getattr(self, "_expected_to", 0)
        self._wait(lambda: needle in self.output()[start:], f"output {needle!r}")
        self._expected_to = self.output().index(needle, start) + len(needle)

    def wait_for_key_mode(self):
        self._wait(lambda: in_key_mode(self.attrs()), "the key wait")

    def wait_for_key_wait(self):
        """Until the program waits in its key read: the terminal in key
        mode and the program asleep in a system call, the read."""
        self._wait(lambda: in_key_mode(self.attrs()) and self.is_blocked(),
                   "the key read")

    def wait_until_blocked(self):
        """Until the program sleeps in a system call, waiting for input."""
        self._wait(self.is_blocked, "the program to wait")

    def _wait(self, condition, what, ended_is_enough=False):
        end = time.monotonic() + DEADLINE
        while not condition():
            if self.ended():
                self.collect_the_rest()
                if ended_is_enough or condition():
                    return
                raise AssertionError(f"ended ({self.proc.returncode}) before {what}; "
                                     f"output ends: {self.output()[-400:]!r}")
            if time.monotonic() > end:
                self.kill()
                raise AssertionError(f"timed out waiting for {what}; "
                                     f"output ends: {self.output()[-400:]!r}")
            time.sleep(0.001)

    def ended(self):
        """Whether the program has ended (a job: gone, or no longer to be
        waited for by its shell)."""
        if self.proc.poll() is not None or self.job_status is not None:
            return True
        if not self.job_pid:
            return False
        try:
            with open(f"/proc/{self.job_pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] in "ZX"
        except OSError:
            return True

    def still_waiting(self, grace=0.3):
        """True if the program has not ended within a grace period: for a
        program whose wait shows no sign a test could see (under Wine)."""
        try:
            self.proc.wait(grace)
            return False
        except subprocess.TimeoutExpired:
            return True

    def blocked_in(self):
        """The system call the program waits in (its number, as text):
        "running" while it runs, "" once it has ended."""
        try:
            with open(f"/proc/{self.job_pid or self.proc.pid}/syscall") as f:
                return f.read().split(" ", 1)[0].strip()
        except OSError:
            return ""

    def is_blocked(self):
        return self.blocked_in() not in ("running", "")

    def signal(self, sig):
        if self.job_pid:
            if self.job_status is None:
                os.kill(self.job_pid, sig)
        else:
            self.proc.send_signal(sig)

    # The key read held where it has given the terminal its mode back.
    def wait_for_pause(self):
        ready, _, _ = select.select([self.paused], [], [], DEADLINE)
        if not ready or not os.read(self.paused, 1):
            self.kill()
            raise AssertionError("the key read never gave the terminal back; "
                                 f"output ends: {self.output()[-400:]!r}")

    def go_on(self):
        os.write(self.go_on_w, b"g")

    # The job-control shell's side.
    def next_event(self):
        """The next line the job-control shell reports."""
        end = time.monotonic() + DEADLINE
        while b"\n" not in self.event_lines:
            ready, _, _ = select.select([self.events], [], [],
                                        max(0, end - time.monotonic()))
            if not ready:
                self.kill()
                raise AssertionError("timed out waiting for the job; output "
                                     f"ends: {self.output()[-400:]!r}")
            chunk = os.read(self.events, 256)
            if not chunk:
                raise AssertionError("the job-control shell ended")
            self.event_lines += chunk
        line, self.event_lines = self.event_lines.split(b"\n", 1)
        event = line.decode()
        if event.startswith("exit "):
            self.job_status = int(event.split()[1])
        return event

    def wait_for_stop(self, sig):
        self.wait_for_event(f"stopped {sig}")

    def wait_for_event(self, expected):
        event = self.next_event()
        if event != expected:
            raise AssertionError(f"expected {expected!r}, the job gave {event!r}")

    def command(self, line):
        """fg, bg or shell (see job_shell.py), once it has been done."""
        os.write(self.commands, (line + "\n").encode())
        self.wait_for_event(f"done {line}")

    def wait(self):
        """The program's exit status (negative: the signal) once it has
        ended, with everything it wrote collected."""
        if self.job_pid:
            while self.job_status is None:
                self.next_event()
            status = self.job_status
        else:
            try:
                status = self.proc.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                self.kill()
                raise AssertionError("the program did not end; output: "
                                     f"{self.output()!r}")
        self.collect_the_rest()
        return status

    def collect_the_rest(self):
        """Everything the program wrote, once it has ended."""
        self.kill()  # a job's shell, which outlives the job
        self.terminal.collect_the_rest()
        if self.piped:
            if not self.piped.at_end.wait(DEADLINE):
                raise AssertionError("standard output never came to its end")
            self.piped.collect_the_rest()

    def kill(self):
        """Ends whatever is left of the run. Only the harness's own child,
        not yet waited for, is signalled by number, so that no process that
        took a number over is hit; the job-control shell, told the test has
        gone, ends its job if it has not ended, then itself."""
        if self.proc.poll() is not None:
            return
        if self.job_pid and self.commands is not None:
            os.close(self.commands)
            self.commands = None
            try:
                self.proc.wait(DEADLINE)
                return
            except subprocess.TimeoutExpired:
                pass
        os.killpg(self.proc.pid, signal.SIGKILL)
        self.proc.wait()

    def close(self):
        self.kill()
        self.terminal.stop()
        if self.piped:
            self.piped.stop()
            self.proc.stdout.close()
        if self.proc.stdin and not self.proc.stdin.closed:
            try:
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
        os.close(self.master)
        os.close(self.slave)
        if self.job_pid:
            if self.commands is not None:
                os.close(self.commands)
            os.close(self.events)
        for fd in (self.paused, self.go_on_w):
            if fd is not None:
                os.close(fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
