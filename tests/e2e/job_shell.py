"""A minimal job-control shell for the tests: started as the leader of a
session whose controlling terminal is the test's pseudo-terminal, it starts
one program as a job in a process group of its own, in the foreground or
the background, and then does what an interactive shell does on command.

    job_shell.py COMMANDS_FD EVENTS_FD fg|bg PROGRAM [ARG...]

Commands, one per line on COMMANDS_FD:
    fg      give the job the terminal and continue it
    bg      continue it where it is, without the terminal
    shell   take the terminal back and put back the mode it had at start,
            as a shell does when a job stops
Events, one per line on EVENTS_FD:
    pid N, done COMMAND (once it has been carried out), stopped SIG,
    continued, exit STATUS (negative: the signal).
The shell ends once its job has ended and COMMANDS_FD is closed; closed
before, it kills the job first.

Each stop and each continue is an event of its own, in the order they
happened, even where the kernel reports only the last of them: a job that
is continued and stops again before its parent looks (continued in the
background, it stops at once on reading the terminal) leaves only the stop
to be seen. The shell knows when it continued a stopped job itself, and a
job seen stopped twice was continued in between."""

import ctypes
import os
import select
import signal
import sys
import termios

JOB_SIGNALS = (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU)


class Job:
    def __init__(self, pid, events):
        self.pid = pid
        self.events = events
        self.stopped = False
        self.status = None

    def say(self, line):
        os.write(self.events, (line + "\n").encode())

    def take_changes(self):
        """Reports every change of state the kernel holds for the job."""
        while self.status is None:
            changed, status = os.waitpid(self.pid, os.WNOHANG | os.WUNTRACED |
                                         os.WCONTINUED)
            if changed == 0:
                return
            if os.WIFSTOPPED(status):
                if self.stopped:
                    self.say("continued")
                self.stopped = True
                self.say(f"stopped {signal.Signals(os.WSTOPSIG(status)).name}")
            elif os.WIFCONTINUED(status):
                # Unless it was continued by this shell, and told already.
                if self.stopped:
                    self.stopped = False
                    self.say("continued")
            else:
                self.status = (-os.WTERMSIG(status) if os.WIFSIGNALED(status)
                               else os.WEXITSTATUS(status))
                self.say(f"exit {self.status}")

    def continue_it(self, command, tty=None):
        """fg (given the terminal) or bg."""
        self.take_changes()
        if self.status is not None:
            return
        if tty is not None:
            os.tcsetpgrp(tty, self.pid)
        was_stopped = self.stopped
        # A stopped process is running again once the signal has been sent.
        os.killpg(self.pid, signal.SIGCONT)
        self.say(f"done {command}")
        if was_stopped:
            self.stopped = False
            self.say("continued")


def main():
    commands, events = int(sys.argv[1]), int(sys.argv[2])
    where, argv = sys.argv[3], sys.argv[4:]
    tty = os.open("/dev/tty", os.O_RDWR)
    shell_mode = termios.tcgetattr(tty)
    for sig in JOB_SIGNALS:
        signal.signal(sig, signal.SIG_IGN)
    # Whatever becomes of the job wakes the loop below through this pipe.
    wake_up, wake_up_w = os.pipe()
    os.set_blocking(wake_up_w, False)
    signal.set_wakeup_fd(wake_up_w)
    signal.signal(signal.SIGCHLD, lambda *_: None)

    pid = os.fork()
    if pid == 0:
        ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
        os.setpgid(0, 0)
        for sig in JOB_SIGNALS:
            signal.signal(sig, signal.SIG_DFL)
        os.close(commands)
        os.close(events)
        os.close(tty)
        os.execvp(argv[0], argv)
    try:
        os.setpgid(pid, pid)  # both sides, as shells do, whichever runs first
    except PermissionError:
        pass  # the child has done it and gone on to exec
    if where == "fg":
        os.tcsetpgrp(tty, pid)

    job = Job(pid, events)
    job.say(f"pid {pid}")
    listening = [commands, wake_up]
    pending = b""
    # Like an interactive shell it outlives its job, holding the session
    # and its terminal, until the test goes.
    while True:
        job.take_changes()
        if job.status is not None and commands not in listening:
            return
        ready, _, _ = select.select(listening, [], [])
        if wake_up in ready:
            os.read(wake_up, 256)
        if commands not in ready:
            continue
        chunk = os.read(commands, 256)
        if not chunk:  # the test has gone
            listening.remove(commands)
            if job.status is None:
                os.killpg(pid, signal.SIGKILL)
            continue
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            command = line.decode()
            if command in ("fg", "bg"):
                job.continue_it(command, tty if command == "fg" else None)
            else:
                if command == "shell":
                    os.tcsetpgrp(tty, os.getpgrp())
                    termios.tcsetattr(tty, termios.TCSANOW, shell_mode)
                job.say(f"done {command}")


if __name__ == "__main__":
    main()
