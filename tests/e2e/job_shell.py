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
    continued, exit STATUS (negative: the signal)."""

import ctypes
import os
import select
import signal
import sys
import termios

JOB_SIGNALS = (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU)


def main():
    commands, events = int(sys.argv[1]), int(sys.argv[2])
    where, argv = sys.argv[3], sys.argv[4:]
    tty = os.open("/dev/tty", os.O_RDWR)
    shell_mode = termios.tcgetattr(tty)
    for sig in JOB_SIGNALS:
        signal.signal(sig, signal.SIG_IGN)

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

    def say(line):
        os.write(events, (line + "\n").encode())

    say(f"pid {pid}")
    pending = b""
    while True:
        changed, status = os.waitpid(pid, os.WNOHANG | os.WUNTRACED |
                                     os.WCONTINUED)
        if changed == pid:
            if os.WIFSTOPPED(status):
                say(f"stopped {signal.Signals(os.WSTOPSIG(status)).name}")
            elif os.WIFCONTINUED(status):
                say("continued")
            else:
                code = (-os.WTERMSIG(status) if os.WIFSIGNALED(status)
                        else os.WEXITSTATUS(status))
                say(f"exit {code}")
                return
        ready, _, _ = select.select([commands], [], [], 0.01)
        if not ready:
            continue
        chunk = os.read(commands, 256)
        if not chunk:
            os.killpg(pid, signal.SIGKILL)
            continue
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            if line == b"fg":
                os.tcsetpgrp(tty, pid)
                os.killpg(pid, signal.SIGCONT)
            elif line == b"bg":
                os.killpg(pid, signal.SIGCONT)
            elif line == b"shell":
                os.tcsetpgrp(tty, os.getpgrp())
                termios.tcsetattr(tty, termios.TCSANOW, shell_mode)
            say(f"done {line.decode()}")


if __name__ == "__main__":
    main()
