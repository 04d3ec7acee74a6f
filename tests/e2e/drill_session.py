"""Start the built drill programs as a learner meets them: in a
pseudo-terminal that is their controlling terminal, with answers typed into
it or piped in, and with an oracle for what they must print."""

import ctypes
import fcntl
import os
import resource
import select
import shlex
import signal
import subprocess
import sys
import termios
import threading
import time

DRILL_FIXED = os.environ["DRILL_FIXED"]
DRILL_SEEDED = os.environ["DRILL_SEEDED"]

# In a cross build, how the programs are started: qemu-user and its sysroot.
EMULATOR = tuple(shlex.split(os.environ.get("DRILL_EMULATOR", "")))


def program_command(program, args=(), env=None):
    """The command that starts program with args, under the emulator if
    there is one. A library to preload goes to the program itself, not to
    the emulator (it is built for the target), so it is taken out of env."""
    if not EMULATOR:
        return [program, *args]
    preload = env.pop("LD_PRELOAD", None) if env is not None else None
    guest_env = ("-E", f"LD_PRELOAD={preload}") if preload else ()
    return [*EMULATOR, *guest_env, program, *args]

# Long enough never to be hit by a working program; a hang fails the test.
DEADLINE = float(os.environ.get("DRILL_TEST_DEADLINE", "20"))

ENTER_RESULT = "输入计算结果:"
CORRECT = "回答正确!"
WRONG_TRY_AGAIN = "错误,请重新回答:"
WRONG_ANSWER_IS = "错误,正确答案: {}\n"

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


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


class _Collector(threading.Thread):
    """Gathers everything written to one file descriptor."""

    def __init__(self, fd):
        super().__init__(daemon=True)
        self.fd = fd
        self.data = bytearray()
        self.lock = threading.Lock()
        self.done = threading.Event()
        self.start()

    def run(self):
        while not self.done.is_set():
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            with self.lock:
                self.data += chunk

    def bytes(self):
        with self.lock:
            return bytes(self.data)


class Drill:
    """One run of a program.

    stdin: "tty" (answers typed into the terminal), "pipe" (given at once
    in `answers`, then closed), "closed" (no descriptor 0 at all), a file
    path or a file descriptor (the caller's to close). stdout: "tty",
    "pipe" or a file descriptor to write to.
    controlling_tty=False starts it in a session of its own with no
    terminal at all. job="fg" or "bg" starts it as a job of a job-control
    shell (job_shell.py) that holds the terminal's session, in the
    foreground or the background, so that it can be stopped, continued
    and moved between the two."""

    def __init__(self, program=None, *, stdin="tty", stdout="tty",
                 answers=b"", lang="C", controlling_tty=True, wrapper=(),
                 extra_env=None, job=None, args=()):
        self.master, self.slave = os.openpty()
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
        shell = ()
        pass_fds = ()
        if job:
            commands_r, self.commands = os.pipe()
            self.events, events_w = os.pipe()
            self.event_lines = b""
            pass_fds = (commands_r, events_w)
            shell = (sys.executable, os.path.join(os.path.dirname(__file__),
                                                  "job_shell.py"),
                     str(commands_r), str(events_w), job)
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
        if job:
            os.close(commands_r)
            os.close(events_w)
            self.job_pid = int(self.next_event().split()[1])
        if stdin_file is not None:
            os.close(stdin_file)
        self.terminal = _Collector(self.master)
        self.piped = _Collector(self.proc.stdout.fileno()) if stdout == "pipe" else None
        if stdin == "pipe":
            try:
                self.proc.stdin.write(answers)
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
        elif answers:
            self.type(answers)

    # The terminal side.
    def type(self, data):
        os.write(self.master, data)

    def attrs(self):
        return termios.tcgetattr(self.slave)

    def pending_input(self):
        """Bytes typed into the terminal that nobody has read. In line mode
        the terminal counts only whole lines, so it is asked out of it."""
        mode = self.attrs()
        counting = [*mode[:3], mode[3] & ~termios.ICANON, *mode[4:]]
        termios.tcsetattr(self.slave, termios.TCSANOW, counting)
        buf = fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0")
        termios.tcsetattr(self.slave, termios.TCSANOW, mode)
        return int.from_bytes(buf, "little")

    def output(self):
        """Standard output as written, wherever it went."""
        if self.piped:
            return self.piped.bytes()
        return self.terminal.bytes()

    def wait_for_output(self, needle):
        self._wait(lambda: needle in self.output(), f"output {needle!r}")

    def wait_for_exact_output(self, expected):
        self._wait(lambda: self.output() == expected, f"exactly {expected!r}")

    def wait_for_key_mode(self):
        self._wait(lambda: in_key_mode(self.attrs()), "the key wait")

    def _wait(self, condition, what):
        end = time.monotonic() + DEADLINE
        while not condition():
            if time.monotonic() > end:
                self.kill()
                raise AssertionError(f"timed out waiting for {what}; "
                                     f"output ends: {self.output()[-400:]!r}")
            if self.proc.poll() is not None and not condition():
                time.sleep(0.1)  # let the collectors catch up
                if condition():
                    return
                raise AssertionError(f"ended ({self.proc.returncode}) before {what}; "
                                     f"output ends: {self.output()[-400:]!r}")
            time.sleep(0.01)

    def still_waiting(self, grace=0.3):
        """True if the program has not ended within a grace period."""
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

    def signal(self, sig):
        if self.job_pid:
            os.kill(self.job_pid, sig)
        else:
            self.proc.send_signal(sig)

    # The job-control shell's side.
    def next_event(self):
        """The next line the job-control shell reports."""
        end = time.monotonic() + DEADLINE
        while b"\n" not in self.event_lines:
            ready, _, _ = select.select([self.events], [], [], 0.05)
            if ready:
                chunk = os.read(self.events, 256)
                if not chunk:
                    raise AssertionError("the job-control shell ended")
                self.event_lines += chunk
            elif time.monotonic() > end:
                self.kill()
                raise AssertionError("timed out waiting for the job; output "
                                     f"ends: {self.output()[-400:]!r}")
        line, self.event_lines = self.event_lines.split(b"\n", 1)
        return line.decode()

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
        if self.job_pid:
            while True:
                event = self.next_event()
                if event.startswith("exit "):
                    self.proc.wait(DEADLINE)
                    return int(event.split()[1])
        try:
            status = self.proc.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the program did not end; output: "
                                 f"{self.output()!r}")
        time.sleep(0.05)
        return status

    def kill(self):
        if self.proc.poll() is None:
            if self.job_pid:
                try:
                    os.killpg(self.job_pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()

    def close(self):
        self.kill()
        self.terminal.done.set()
        if self.piped:
            self.piped.done.set()
            self.piped.join()
            self.proc.stdout.close()
        self.terminal.join()
        os.close(self.master)
        os.close(self.slave)
        if self.job_pid:
            os.close(self.commands)
            os.close(self.events)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
