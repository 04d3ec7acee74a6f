"""The Windows programs under Wine, in a pseudo-terminal that Wine maps its
console onto: what a learner at a Windows console meets."""

import codecs
import contextlib
import csv
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "iconv"))
os.environ.setdefault("DRILL_FIXED", os.environ["DRILL_FIXED_EXE"])
os.environ.setdefault("DRILL_SEEDED", os.environ["DRILL_SEEDED_EXE"])
import compare_with_iconv  # noqa: E402
from drill_session import (DEADLINE, Drill, answers_for, score_of,  # noqa: E402
                           transcript, verdict_of)

WINE = os.environ["WINE"]
WINESERVER = os.environ["WINESERVER"]
FIXED_EXE = os.environ["DRILL_FIXED_EXE"]
PREFIX = tempfile.mkdtemp(prefix="drill-wine-")
WINE_ENV = {"WINEPREFIX": PREFIX, "HOME": PREFIX, "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml="}


def setUpModule():
    env = {**os.environ, **WINE_ENV}
    # The first start builds the prefix; a persistent server keeps later
    # starts quick.
    subprocess.run([WINE, "wineboot", "--init"], env=env, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    subprocess.Popen([WINESERVER, "-p"], env=env)


def tearDownModule():
    subprocess.run([WINESERVER, "-k"], env={**os.environ, **WINE_ENV})
    shutil.rmtree(PREFIX, ignore_errors=True)


def msvcrt_questions(n=50, ops="+-"):
    """The ten questions of an unseeded run with -r n -o ops: the Windows
    runtime's rand is the linear congruential generator below, starting
    from seed 1; the drawing rule is the drill's own."""
    state = 1

    def rand():
        nonlocal state
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        return (state >> 16) & 0x7FFF

    asked = []
    while len(asked) < 10:
        first, second, op = rand(), rand(), ops[rand() % len(ops)]
        left, right = first % (n + 1), second % (n + 1)
        result = {"+": left + right, "-": left - right, "x": left * right}.get(op)
        if op == "/":
            result, right = left, second % n + 1
            left = result * right
        sign = {"x": "×", "/": "÷"}.get(op, op)
        text = f"{left} {sign} {right} = \n"
        if (op not in "+-" or 0 <= result <= n) and text not in (t for t, _ in asked):
            asked.append((text, result))
    return asked


QUESTIONS = msvcrt_questions()


def screen_text(raw):
    """What the terminal shows, from what Wine's console writes to it: it
    hides the cursor around each update and moves over spaces."""
    s = re.sub(rb"\x1b\[\?25[lh]", b"", raw)
    s = re.sub(rb"\x1b\[K", b"", s)
    s = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1), s)
    s = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", s)
    return s.replace(b"\r", b"").decode("utf-8")


def wine_drill(program=FIXED_EXE, folder=None, env=None, columns=None, **kwargs):
    """A program under Wine; started from folder, if given, as a user who
    opened a console there would; env adds to its environment. Wine's
    console breaks its lines at the terminal's width, 80 columns unless
    columns says otherwise."""
    wrapper = ("env", "-C", folder) if folder else ()
    if columns:
        wrapper += ("sh", "-c", f'stty cols {columns} </dev/tty && exec "$0" "$@"')
    return Drill(program, wrapper=(*wrapper, WINE),
                 extra_env={**WINE_ENV, **(env or {})}, **kwargs)


def windows_output(*command):
    """What a Windows program run under Wine prints, as text."""
    done = subprocess.run([WINE, *command], env={**os.environ, **WINE_ENV},
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120, check=True)
    return done.stdout.decode().strip()


@contextlib.contextmanager
def recording_opener():
    """The .html handler as a page opened through the shell reaches it:
    Wine's, which gives the page to xdg-open, here a recorder first in
    PATH. Yields the environment to start the program in, and a function
    that waits for what the recorder noted: (its count of arguments, the
    first of them)."""
    subprocess.run([WINE, "reg", "add", "HKCR\\.html", "/ve", "/d", "htmlfile", "/f"],
                   env={**os.environ, **WINE_ENV}, capture_output=True, check=True)
    with tempfile.TemporaryDirectory() as bin_folder:
        recorded = os.path.join(bin_folder, "recorded")
        opener = os.path.join(bin_folder, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$#" "$@" > {recorded}\n')
        os.chmod(opener, 0o755)

        def noted():
            # The handler may still be on its way when the program is done.
            deadline = time.monotonic() + 60
            text = ""
            while text.count("\n") < 2 and time.monotonic() < deadline:
                time.sleep(0.2)
                if os.path.exists(recorded):
                    with open(recorded) as f:
                        text = f.read()
            return tuple((text.split("\n") + ["", ""])[:2])

        yield {"PATH": bin_folder + ":" + os.environ["PATH"]}, noted


@contextlib.contextmanager
def windows_process(*command, **options):
    """A Windows program under Wine with no terminal, in a session of its
    own; ended at the end of the block if it has not ended by then, so
    that a failing test leaves nothing waiting."""
    process = subprocess.Popen([WINE, *command], start_new_session=True, **options)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        for pipe in (process.stdin, process.stdout, process.stderr):
            if pipe:
                pipe.close()


def line_from(pipe):
    """The next line a program writes to pipe, waited for no longer than
    the deadline."""
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([pipe], [], [], DEADLINE)
        byte = os.read(pipe.fileno(), 1) if ready else b""
        if not byte:
            raise AssertionError(f"no whole line came; it began {line!r}")
        line += byte
    return line


def in_prefix(*parts):
    """A path on Wine's drive C:, as this side names it."""
    return os.path.join(PREFIX, "drive_c", *parts)


# What a program says in a console window of its own (started straight
# from this terminal, as a double-click starts it: Wine gives it a console
# no other program shares) before it waits for the key that closes it.
WINDOW_CLOSES = {"C.UTF-8": "Press any key to close this window.\n",
                 "zh_CN.UTF-8": "按任意键关闭这个窗口。\n"}


def pressed_until_closed(drill):
    """A key pressed, and pressed again until the program ends: a key's
    wait first empties the console's input, so a key that comes before the
    program reaches it (on a loaded machine, well after the words before
    it are shown) does not count, as a learner's early key must not. Its
    exit status."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        drill.type(b"k")
        if not drill.still_waiting(2.0):
            break
    return drill.wait()


def closed_on_a_key(drill, lang):
    """A program that has said why it stops, waiting for a key to close its
    window: the key given, its exit status."""
    wait_for_screen(drill, WINDOW_CLOSES[lang])
    if not drill.still_waiting(1.0):
        raise AssertionError("the window closed before a key was pressed")
    return pressed_until_closed(drill)


def screen(drill):
    return screen_text(drill.terminal.bytes())


def wait_for_screen(drill, text, count=1):
    drill._wait(lambda: screen(drill).count(text) >= count, f"{text!r} shown")


def type_keys(drill, keys):
    """One key at a time, as at a keyboard."""
    for key in keys:
        drill.type(bytes([key]))


class ConsoleDrill:
    def finish(self, drill):
        """The drill waits for a key after the verdict, and ends on it."""
        self.assertTrue(drill.still_waiting(1.5))
        self.assertEqual(pressed_until_closed(drill), 0)
        # Wine's console host, not the program, gives the terminal its
        # settings back, and may do so just after the program has ended.
        deadline = time.monotonic() + DEADLINE
        while drill.attrs() != drill.initial_attrs and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(drill.attrs(), drill.initial_attrs)

    def type_answers(self, drill, misses, questions=QUESTIONS):
        # Wine's console takes the terminal over (no echo, no line
        # editing of its own) once the program first reads; keys typed
        # before then would meet the terminal's own line discipline.
        drill.wait_for_key_mode()
        # And sets it in more than one step, each of which may flush what
        # was typed: keys wait until the terminal's mode has stayed put.
        settled = time.monotonic()
        mode = drill.attrs()
        while time.monotonic() - settled < 0.5:
            time.sleep(0.05)
            if drill.attrs() != mode:
                mode = drill.attrs()
                settled = time.monotonic()
        for k, ((_, result), m) in enumerate(zip(questions, misses)):
            wait_for_screen(drill, "输入计算结果:", k + 1)
            type_keys(drill, answers_for([(None, result)], [m]).replace(b"\n", b"\r"))



class WindowsConsole(ConsoleDrill, unittest.TestCase):
    def test_all_right_typed_at_the_console_is_smart(self):
        with wine_drill(lang="C.UTF-8") as drill:
            self.type_answers(drill, [0] * 10)
            wait_for_screen(drill, "\nSMART\n")
            self.assertEqual(screen(drill).count("回答正确!"), 10)
            self.finish(drill)

    def test_misses_show_the_result_in_the_right_characters_in_any_code_page(self):
        # C.UTF-8 gives a console that does not show code page 936, so the
        # texts go out as UTF-16; zh_CN gives one that does, so they go
        # out as held. The terminal shows the same characters either way.
        misses = [0, 1, 2, 3, 0, 1, 2, 3, 0, 0]
        expected = transcript(QUESTIONS, misses, "utf-8").decode()
        self.assertIn(f"错误,正确答案: {QUESTIONS[3][1]}\n", expected)
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang), wine_drill(lang=lang) as drill:
                self.type_answers(drill, misses)
                wait_for_screen(drill, "\nPASS\n")  # 64 points
                self.finish(drill)
                # The answers typed are echoed on their own lines.
                shown = "".join(line + "\n" for line in screen(drill).split("\n")
                                if not line.isdigit())
                self.assertEqual(shown, expected + "\n")

    def test_keys_typed_before_the_verdict_do_not_count(self):
        with wine_drill(lang="C.UTF-8") as drill:
            self.type_answers(drill, [0] * 10)
            type_keys(drill, b"xyz")
            wait_for_screen(drill, "\nSMART\n")
            self.finish(drill)

    def test_redirected_output_is_the_gbk_bytes_as_held(self):
        # Under Wine a console whose input and output are both redirected
        # is not mapped onto the terminal, so the closing key cannot be
        # typed here: the run is ended once its output is checked.
        misses = [3, 2, 1, 0, 0, 0, 0, 0, 0, 0]
        expected = transcript(QUESTIONS, misses).replace(b"\n", b"\r\n")
        with wine_drill(lang="C.UTF-8", stdin="pipe", stdout="pipe",
                        answers=answers_for(QUESTIONS, misses)) as drill:
            drill.wait_for_output(b"\r\nGOOD\r\n")  # 82 points
            self.assertTrue(drill.still_waiting(1.5))
            self.assertEqual(drill.output(), expected)

    def test_answers_saved_by_notepad_or_powershell(self):
        # Notepad's UTF-8 with a mark and PowerShell 5's > (UTF-16 with a
        # mark), with Windows line ends, and a fullwidth colon glued on:
        # in UTF-16 it holds the byte 1A, the end of a file read as text.
        misses = [3, 2, 1, 0, 0, 0, 0, 0, 0, 0]
        text = answers_for(QUESTIONS, misses).decode().replace("\n", "\uff1a\r\n")
        expected = transcript(QUESTIONS, misses).replace(b"\n", b"\r\n")
        forms = {"utf-8 mark": codecs.BOM_UTF8 + text.encode(),
                 "utf-16le": codecs.BOM_UTF16_LE + text.encode("utf-16-le"),
                 "utf-16be": codecs.BOM_UTF16_BE + text.encode("utf-16-be")}
        for name, answers in forms.items():
            with self.subTest(form=name), \
                    wine_drill(lang="C.UTF-8", stdin="pipe", stdout="pipe",
                               answers=answers) as drill:
                drill.wait_for_output(b"\r\nGOOD\r\n")  # 82 points
                self.assertEqual(drill.output(), expected)

    def test_times_tables_and_division_show_their_signs(self):
        questions = msvcrt_questions(10, "x/")
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang), \
                    wine_drill(lang=lang, args=("-r", "10", "-o", "x/")) as drill:
                self.type_answers(drill, [0] * 10, questions)
                wait_for_screen(drill, "\nSMART\n")
                self.finish(drill)
                for text, _ in questions:
                    self.assertIn(text.rstrip(), screen(drill))

    def test_options_as_on_linux_and_slash_question_mark_for_help(self):
        version = f"drill_fixed {os.environ['DRILL_VERSION']}\r\n".encode()
        cases = [(("--version",), 0, version),
                 (("/?",), 0, b"Usage: drill_fixed [OPTION]...\r\n"),
                 (("-h",), 0, b"Usage: drill_fixed [OPTION]...\r\n"),
                 (("--bogus",), 2, b""), (("extra",), 2, b"")]
        for args, status, start in cases:
            with self.subTest(args=args), \
                    wine_drill(stdin="pipe", stdout="pipe", args=args) as drill:
                self.assertEqual(drill.wait(), status)
                self.assertTrue(drill.output().startswith(start), drill.output())
                self.assertEqual(drill.output() == b"", start == b"")

    def test_usage_errors_and_answers_that_cannot_be_written_are_said(self):
        # On standard error, the terminal here; the reason is the C
        # runtime's, in English.
        try_help = "Try 'drill_fixed --help' for more information.\n"
        lost = "drill_fixed: cannot write to standard output: No space left on device\n"
        full = os.open("/dev/full", os.O_WRONLY)
        cases = [(("--bogus",), "C", "pipe", 2,
                  "drill_fixed: unrecognized option '--bogus'\n" + try_help),
                 (("--ran",), "C", "pipe", 2,
                  "drill_fixed: option '--range' needs a value\n" + try_help),
                 (("-x",), "zh_CN.UTF-8", "pipe", 2, "drill_fixed：无法识别的选项“-x”\n"
                  "请用“drill_fixed --help”查看用法。\n"),
                 (("/?",), "C", full, 1, lost), (("--version",), "C", full, 1, lost)]
        try:
            for args, lang, stdout, status, said in cases:
                with self.subTest(args=args), \
                        wine_drill(stdin="pipe", stdout=stdout, args=args, lang=lang) as drill:
                    self.assertEqual(drill.wait(), status)
                    wait_for_screen(drill, said)
        finally:
            os.close(full)

RECORD_HEADER = ("started,learner,program,range,ops,question_no,question,answer,"
                 "attempts,points,seconds")
STARTED = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\Z")


def expected_rows(learner, misses, questions=QUESTIONS):
    """The rows a drill with these misses adds, from the learner to the
    points: the time it started and the seconds vary."""
    rows = []
    for k, ((text, result), m) in enumerate(zip(questions, misses)):
        attempts = [str(result + 1)] * m + ([str(result)] if m < 3 else [])
        rows.append([learner, "drill_fixed", "50", "+-", str(k + 1), text[:-len(" = \n")],
                     str(result), " ".join(attempts), str((10, 7, 5, 0)[m])])
    return rows


class PracticeRecord(ConsoleDrill, unittest.TestCase):
    """A drill kept in a learner's record: under %LOCALAPPDATA% unless
    --record names another file, in UTF-8 whatever the console shows."""

    MISSES = [0, 1, 2, 3, 0, 0, 1, 0, 0, 0]

    def drill_in_record(self, args, lang="C.UTF-8", env=None):
        with wine_drill(lang=lang, args=args, env=env) as drill:
            self.type_answers(drill, self.MISSES)
            wait_for_screen(drill, f"\n{verdict_of(score_of(self.MISSES))}\n")
            self.finish(drill)

    def record_rows(self, path):
        """The rows after the mark and the header, each as its fields, the
        time it started taken off and checked, as the seconds are."""
        with open(path, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(codecs.BOM_UTF8), data[:20])
        lines = data[len(codecs.BOM_UTF8):].decode("utf-8").split("\r\n")
        self.assertEqual(lines[0], RECORD_HEADER)
        self.assertEqual(lines[-1], "")
        rows = [line.split(",") for line in lines[1:-1]]
        # Each drill's ten rows share the time it started; drills started
        # together may straddle a second.
        for first in range(0, len(rows), 10):
            block = rows[first:first + 10]
            self.assertEqual({row[0] for row in block}, {block[0][0]})
            self.assertRegex(block[0][0], STARTED)
        for row in rows:
            self.assertRegex(row[-1], r"\A\d+\.\d\Z")
        return rows

    def piped_drills(self, arguments):
        """Drills with no console at all, each with the arguments given,
        their answers given to all at once: they end without a key wait.
        Returns their exit statuses."""
        with contextlib.ExitStack() as running:
            drills = [running.enter_context(windows_process(
                FIXED_EXE, *args, env={**os.environ, **WINE_ENV}, stdin=subprocess.PIPE,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)) for args in arguments]
            for drill in drills:
                drill.stdin.write(answers_for(QUESTIONS, self.MISSES))
                drill.stdin.close()
            return [drill.wait(DEADLINE) for drill in drills]

    def test_the_default_record_is_made_under_local_app_data(self):
        local = windows_output("cmd", "/c", "echo", "%LOCALAPPDATA%")
        folder = os.path.join(windows_output("winepath", "-u", local), "drill")
        shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(self.piped_drills([()]), [0])
        self.assertFalse(os.path.exists(folder))  # no learner: no record
        self.drill_in_record(("-l", "王 小红"))
        rows = self.record_rows(os.path.join(folder, "record.csv"))
        self.assertEqual([row[1:-1] for row in rows], expected_rows("王 小红", self.MISSES))
        self.assertTrue(rows[0][0].endswith("+00:00"), rows[0][0])  # TZ=UTC

    def test_a_record_through_chinese_folders_whatever_the_code_page(self):
        # C.UTF-8 gives a console that does not show code page 936, and an
        # ANSI code page with no Chinese in it; zh_CN one that shows 936.
        folder = in_prefix("班级", "三年级 二班")
        record = os.path.join(folder, "record.csv")
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang):
                shutil.rmtree(in_prefix("班级"), ignore_errors=True)
                os.makedirs(folder)
                self.drill_in_record(("-l", "小明", "--record", "C:\\班级\\三年级 二班\\record.csv"),
                                     lang)
                self.assertEqual(os.listdir(folder), ["record.csv"])
                rows = self.record_rows(record)
                self.assertEqual([row[1:-1] for row in rows], expected_rows("小明", self.MISSES))

    def test_drills_ending_together_keep_their_rows_together(self):
        # From no file at all: one header, each drill's rows whole and
        # together, none lost.
        record = in_prefix("together.csv")
        if os.path.exists(record):
            os.remove(record)
        learners = [f"学生{k}" for k in range(12)]
        statuses = self.piped_drills([("-l", name, "--record", "C:\\together.csv")
                                      for name in learners])
        self.assertEqual(statuses, [0] * len(learners))
        rows = self.record_rows(record)
        blocks = [rows[k:k + 10] for k in range(0, len(rows), 10)]
        self.assertEqual(sorted(block[0][1] for block in blocks), sorted(learners))
        for block in blocks:
            self.assertEqual([row[1:-1] for row in block],
                             expected_rows(block[0][1], self.MISSES))

    def test_a_record_another_program_has_locked_is_waited_for_aloud(self):
        record = in_prefix("held.csv")
        if os.path.exists(record):
            os.remove(record)
        env = {**os.environ, **WINE_ENV, "LANG": "C.UTF-8"}
        with windows_process(os.environ["DRILL_HOLD_LOCK_EXE"], "C:\\held.csv", env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE) as holder, \
                windows_process(FIXED_EXE, "-l", "Ann", "--record", "C:\\held.csv", env=env,
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE) as drill:
            self.assertEqual(line_from(holder.stdout), b"locked\r\n")
            drill.stdin.write(answers_for(QUESTIONS, self.MISSES))
            drill.stdin.close()
            said = ("drill_fixed: waiting for the practice record 'C:\\held.csv', "
                    "which another program has locked\r\n").encode()
            self.assertEqual(line_from(drill.stderr), said)
            self.assertEqual(os.path.getsize(record), 0)
            holder.stdin.close()
            self.assertEqual(holder.wait(DEADLINE), 0)
            self.assertEqual(drill.wait(DEADLINE), 0)
            self.assertEqual(drill.stderr.read(), b"")
        rows = self.record_rows(record)
        self.assertEqual([row[1:-1] for row in rows], expected_rows("Ann", self.MISSES))

    def test_a_record_a_spreadsheet_has_open_is_said_in_the_users_words(self):
        # Open in a spreadsheet, shared for reading only: the parent is told
        # what to do, in the console's language, before the first question.
        record = in_prefix("open.csv")
        with open(record, "wb"):
            pass
        env = {**os.environ, **WINE_ENV, "LANG": "C.UTF-8"}
        cases = [("C.UTF-8", "drill_fixed: cannot keep the practice record 'C:\\open.csv': "
                             "another program (a spreadsheet, say) has it open; close it "
                             "there, then start the drill again\n"),
                 ("zh_CN.UTF-8", "drill_fixed：无法使用练习记录“C:\\open.csv”：另一个程序"
                                 "（例如电子表格）正打开着它；请先在那里关掉它，再重新开始练习\n")]
        with windows_process(os.environ["DRILL_HOLD_LOCK_EXE"], "--open", "C:\\open.csv",
                             env=env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE) as holder:
            self.assertEqual(line_from(holder.stdout), b"open\r\n")
            for lang, said in cases:
                with self.subTest(lang=lang), \
                        wine_drill(lang=lang, args=("-l", "Ann", "--record", "C:\\open.csv"),
                                   columns=200) as drill:
                    wait_for_screen(drill, said)
                    self.assertEqual(closed_on_a_key(drill, lang), 1)
                    self.assertNotIn(" = ", screen(drill))
            holder.stdin.close()
            self.assertEqual(holder.wait(DEADLINE), 0)
        self.assertEqual(os.path.getsize(record), 0)

    def test_a_record_saved_again_meanwhile_gets_the_rows(self):
        # A spreadsheet saves by renaming a new file over the record while
        # the drill has it open: the rows go into the file the path names
        # at the end, the one it replaced stays as it was.
        record = in_prefix("saved-again.csv")
        kept = in_prefix("saved-again-before.csv")
        header = codecs.BOM_UTF8 + RECORD_HEADER.encode() + b"\r\n"
        for path in (record, kept):
            if os.path.exists(path):
                os.remove(path)
        with open(record, "wb") as f:
            f.write(header)
        os.link(record, kept)
        with wine_drill(lang="C.UTF-8",
                        args=("-l", "Ann", "--record", "C:\\saved-again.csv")) as drill:
            wait_for_screen(drill, "输入计算结果:")
            with open(record + ".new", "wb") as f:
                f.write(header.replace(b"\r\n", b"\n"))  # as LibreOffice writes it
            os.replace(record + ".new", record)
            self.type_answers(drill, self.MISSES)
            wait_for_screen(drill, f"\n{verdict_of(score_of(self.MISSES))}\n")
            self.finish(drill)
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), header)
        with open(record, "rb") as f:
            saved = f.read()
        lines = saved[len(header) - 1:].decode().split("\r\n")
        self.assertEqual([line.split(",")[1:-1] for line in lines[:-1]],
                         expected_rows("Ann", self.MISSES))

    def test_the_time_it_started_has_the_local_offset(self):
        # Windows' own runtime would give %z as the zone's name.
        zones = [("IST-5:30", "+05:30"), ("BRT+3", "-03:00"), ("NPT-5:45", "+05:45")]
        for zone, offset in zones:
            with self.subTest(zone=zone):
                name = f"record-{offset}.csv"
                if os.path.exists(in_prefix(name)):
                    os.remove(in_prefix(name))
                self.drill_in_record(("-l", "Ann", "--record", f"C:\\{name}"),
                                     env={"TZ": zone})
                started = self.record_rows(in_prefix(name))[0][0]
                self.assertTrue(started.endswith(offset), started)

    def test_what_is_not_a_file_to_keep_a_record_in_is_refused_at_once(self):
        # Each one before the first question, nothing written; a device
        # and a FIFO are refused without waiting on them.
        fifo = in_prefix("drill-fifo")
        if not os.path.exists(fifo):
            os.mkfifo(fifo)
        os.makedirs(in_prefix("drill-folder"), exist_ok=True)
        with open(in_prefix("drill-file"), "wb") as f:
            f.write(b"a file\r\n")
        cases = [("NUL", "not a regular file"), ("CON", "not a regular file"),
                 ("C:\\drill-fifo", "not a regular file"),
                 ("C:\\drill-folder", "Is a directory"),
                 ("C:\\drill-file\\record.csv", "Not a directory"),
                 ("C:\\没有的文件夹\\record.csv", "No such file or directory")]
        for path, reason in cases:
            with self.subTest(path=path), \
                    wine_drill(lang="C.UTF-8", args=("-l", "Ann", "--record", path),
                               columns=200) as drill:
                wait_for_screen(drill, f"drill_fixed: cannot keep the practice record "
                                       f"'{path}': {reason}\n")
                self.assertEqual(closed_on_a_key(drill, "C.UTF-8"), 1)
                self.assertNotIn(" = ", screen(drill))
        self.assertEqual(os.listdir(in_prefix("drill-folder")), [])
        with open(in_prefix("drill-file"), "rb") as f:
            self.assertEqual(f.read(), b"a file\r\n")

    def test_names_and_paths_in_complaints_are_shown_whole(self):
        # On the console as its characters, whatever its code page; in a
        # redirected standard error as GBK, as the text around them.
        long_name = "名" * 41
        missing = "C:\\没有的文件夹\\record.csv"
        cases = [
            (("-l", long_name), "C.UTF-8", 2,
             f"drill_fixed: option '-l': '{long_name}' is not a name: 1 to 40 characters, "
             "no control characters, no space at either end\n"),
            (("-l", long_name), "zh_CN.UTF-8", 2,
             f"drill_fixed：选项“-l”：“{long_name}”不能作名字：要 1 到 40 个字，"
             "不含控制字符，首尾不能是空格\n"),
            (("-l", "小明", "--record", missing), "C.UTF-8", 1,
             f"drill_fixed: cannot keep the practice record '{missing}': "
             "No such file or directory\n"),
            (("-l", "小明", "--record", missing), "zh_CN.UTF-8", 1,
             f"drill_fixed：无法使用练习记录“{missing}”：No such file or directory\n")]
        for args, lang, status, said in cases:
            with self.subTest(args=args, lang=lang, to="console"), \
                    wine_drill(stdin="pipe", stdout="pipe", args=args, lang=lang,
                               columns=200) as drill:
                self.assertEqual(drill.wait(), status)
                wait_for_screen(drill, said)
            with self.subTest(args=args, lang=lang, to="file"):
                done = subprocess.run([WINE, FIXED_EXE, *args],
                                      env={**os.environ, **WINE_ENV, "LANG": lang},
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=120)
                self.assertEqual(done.returncode, status)
                self.assertTrue(done.stderr.startswith(said.replace("\n", "\r\n").encode("gbk")),
                                done.stderr)


RECORDS = os.path.join(HERE, "..", "records")


def posix_report(locale):
    """The sample record's report as the POSIX programs print it in locale
    ("C" or "zh_CN.GBK"), kept with the record: GBK bytes, the forms the
    Windows programs hold their texts and marks in."""
    with open(os.path.join(RECORDS, f"sample.report.{locale}.txt"), "rb") as f:
        return f.read()


# The count of facts due today, in either language: the POSIX reports are
# read on a frozen day, and a Windows program under Wine reads the real one.
DUE_TODAY = re.compile(r"\d+(?= due for practice today)|(?<=今天该复习：)\d+")
OVERVIEW_TITLE = re.compile(r"\d+ (learners, by their first drill:|个孩子，按第一次练习的先后：)")


def as_of_today(expected, shown):
    """The expected report (text, or GBK bytes) with the due counts that
    the report shown (of the same kind) gives."""
    if isinstance(expected, bytes):
        return as_of_today(expected.decode("gbk"), shown.decode("gbk")).encode("gbk")
    counts = iter(DUE_TODAY.findall(shown))
    expected = DUE_TODAY.sub(lambda m: next(counts, m.group()), expected)
    # The class overview's change over the last seven days and its facts
    # due: columns 32 to 48 of each learner's line, all ASCII before them.
    lines, shown_lines = expected.split("\n"), shown.split("\n")
    if OVERVIEW_TITLE.match(lines[0]) and OVERVIEW_TITLE.match(shown_lines[0]):
        for k in range(2, min(len(lines), len(shown_lines))):
            if not lines[k].strip():
                break
            lines[k] = lines[k][:32] + shown_lines[k][32:48] + lines[k][48:]
    return "\n".join(lines)


def sample_with(*replacements):
    """The sample record, each (old, new) replaced in it, as bytes."""
    with open(os.path.join(RECORDS, "sample.csv"), "rb") as f:
        data = f.read()
    for old, new in replacements:
        data = data.replace(old.encode(), new.encode())
    return data


def put_in_prefix(name, data):
    with open(in_prefix(name), "wb") as f:
        f.write(data)


# The language a report is in, by LANG, and the POSIX report it matches.
REPORT_LANGUAGES = [("C.UTF-8", "C"), ("zh_CN.UTF-8", "zh_CN.GBK")]
# Code pages a console may show: GBK's, UTF-8, and one with no Chinese.
CODE_PAGES = (936, 65001, 437)


def console_colours(raw):
    """Each character Wine's console wrote to the terminal, spaces and line
    ends left out, with the console's text attributes it had: (character,
    foreground, background), each an SGR number, or None for the grey
    foreground and the black background. Wine's console writes each change
    of attributes as SGR, the grey foreground as a reset (which leaves its
    idea of the background as it was: a background is written only when it
    changes)."""
    drawn = []
    foreground = background = None
    for sequence, text in re.findall(rb"\x1b\[([0-9;?]*[A-Za-z])|([^\x1b]+)", raw):
        if sequence.endswith(b"m"):
            for code in (int(c) if c else 0 for c in sequence[:-1].split(b";")):
                if code == 0:
                    foreground = None
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    foreground = code
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    background = code
        drawn += [(c, foreground, background) for c in text.decode("utf-8")
                  if not c.isspace()]
    return drawn


class ProgressReport(unittest.TestCase):
    """--report at a Windows console: the same report as on POSIX in every
    code page, names whole, colour through the console's attributes."""

    @classmethod
    def setUpClass(cls):
        shutil.copy(os.path.join(RECORDS, "sample.csv"), in_prefix("sample.csv"))

    def report_at_console(self, command, lang, code_page, env=None, colour=None):
        """command (what follows the program's name on cmd's line) run
        from cmd in a console showing code_page, its attributes set first
        with color if given ("1e": yellow on blue): the exit status of the
        last command and the terminal's bytes."""
        steps = [f"color {colour}"] if colour else []
        steps += [f"chcp {code_page} >nul", f"{os.path.basename(FIXED_EXE)} {command}"]
        with wine_drill("cmd", os.path.dirname(FIXED_EXE), env=env, lang=lang,
                        columns=200, args=("/c", " & ".join(steps))) as drill:
            status = drill.wait()
            return status, drill.terminal.bytes()

    def test_the_report_is_the_posix_one_in_every_code_page(self):
        for lang, locale in REPORT_LANGUAGES:
            expected = posix_report(locale).decode("gbk")
            for code_page in CODE_PAGES:
                with self.subTest(lang=lang, code_page=code_page):
                    status, raw = self.report_at_console(
                        "--report --record C:\\sample.csv", lang, code_page)
                    self.assertEqual(status, 0)
                    shown = screen_text(raw)
                    self.assertEqual(shown, as_of_today(expected, shown))

    def test_redirected_the_report_is_the_posix_one_with_windows_line_ends(self):
        for lang, locale in REPORT_LANGUAGES:
            with self.subTest(lang=lang), \
                    wine_drill(lang=lang, stdout="pipe",
                               args=("--report", "--record", "C:\\sample.csv")) as drill:
                self.assertEqual(drill.wait(), 0)
                shown = drill.output()
                self.assertEqual(shown, as_of_today(
                    posix_report(locale).replace(b"\n", b"\r\n"), shown))
                self.assertEqual(screen(drill), "")

    def test_the_page_is_written_whole_and_a_missing_folder_said(self):
        # The page the POSIX side writes, byte for byte but for today's
        # figures; no temporary file left beside it; an old page replaced.
        folder = in_prefix("pages")
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        put_in_prefix(os.path.join("pages", "page.html"), b"the page before")
        with wine_drill(lang="C.UTF-8", stdout="pipe",
                        args=("--report", "--record", "C:\\sample.csv",
                              "--html", "C:\\pages\\page.html")) as drill:
            self.assertEqual((drill.wait(), drill.output()), (0, b""))
        with open(os.path.join(folder, "page.html"), "rb") as f:
            page = f.read()
        self.assertTrue(page.startswith(b"<!DOCTYPE html>\n<html lang=\"en\">"), page[:60])
        self.assertTrue(page.endswith(b"</html>\n"))
        self.assertIn(b'<a href="#l2">\xe5\xb0\x8f\xe7\xba\xa2</a>', page)
        self.assertEqual(os.listdir(folder), ["page.html"])
        with wine_drill(lang="C.UTF-8", stdout="pipe",
                        args=("--report", "--record", "C:\\sample.csv",
                              "--html", "C:\\none\\page.html")) as drill:
            self.assertEqual(drill.wait(), 1)
        self.assertFalse(os.path.exists(in_prefix("none")))

    def test_a_window_of_its_own_stays_to_be_read(self):
        # Started on its own, as a shortcut starts it: the report, or an
        # early mistake, waits for a key, said in the console's language.
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            for args, status in ((("--report", "--record", "C:\\sample.csv"), 0),
                                 (("-l", " Ann"), 2),
                                 (("--report", "--record", "C:\\none.csv"), 1)):
                with self.subTest(lang=lang, args=args), \
                        wine_drill(lang=lang, args=args, columns=200) as drill:
                    self.assertEqual(closed_on_a_key(drill, lang), status)
        # A page written, with nothing on the console to read: no wait.
        with wine_drill(lang="C.UTF-8", columns=200,
                        args=("--report", "--record", "C:\\sample.csv",
                              "--html", "C:\\window.html")) as drill:
            self.assertEqual(drill.wait(), 0)
            self.assertNotIn(WINDOW_CLOSES["C.UTF-8"], screen(drill))
        # From a command prompt, whose window outlives it: no wait.
        for command, status in (("--report --record C:\\sample.csv", 0), ("-l \" Ann\"", 2)):
            with self.subTest(command=command):
                got, raw = self.report_at_console(command, "C.UTF-8", 437)
                self.assertEqual(got, status)
                self.assertNotIn(WINDOW_CLOSES["C.UTF-8"], screen_text(raw))

    def test_the_page_opens_through_the_shell(self):
        # ShellExecuteW hands the page to the .html handler: Wine's, which
        # gives it to xdg-open, here a recorder that notes what it was given.
        with recording_opener() as (env, noted):
            with wine_drill(lang="C.UTF-8", stdout="pipe", env=env,
                            args=("--report", "--record", "C:\\sample.csv",
                                  "--html", "C:\\opened.html", "--open")) as drill:
                self.assertEqual((drill.wait(), drill.output()), (0, b""))
            count, url = noted()
        self.assertEqual(count, "1")
        self.assertTrue(url.lower().endswith("/opened.html"), url)
        self.assertTrue(os.path.exists(in_prefix("opened.html")))

    def test_the_progress_item_before_any_drill_opens_a_page_and_waits_for_nothing(self):
        # The Start menu's progress item in a window of its own, before a
        # drill is kept: a page that says so, opened, and no key to wait
        # for in a window no one sees (it is minimised).
        page_path = in_prefix("first.html")
        if os.path.exists(page_path):
            os.remove(page_path)
        with recording_opener() as (env, noted):
            with wine_drill(lang="C.UTF-8", columns=200, env=env,
                            args=("--report", "--open", "--record", "C:\\first.csv")) as drill:
                self.assertEqual(drill.wait(), 0)
                self.assertNotIn(WINDOW_CLOSES["C.UTF-8"], screen(drill))
            _, url = noted()
        self.assertTrue(url.lower().endswith("/first.html"), url)
        with open(page_path, "rb") as f:
            page = f.read()
        self.assertIn(b"No drill has been kept yet", page)
        self.assertFalse(os.path.exists(in_prefix("first.csv")))

    def test_names_gbk_lacks_are_shown_whole(self):
        # A Chinese name with a character of CJK extension A, and a Latin
        # one: what a code page cannot hold still reaches the console.
        put_in_prefix("names.csv", sample_with((",Ming,", ",Zoë,"), (",小红,", ",王䶮,")))
        english = posix_report("C").decode("gbk")
        whole = english.replace("Ming\n", "Zoë\n").replace("小红\n", "王䶮\n")
        self.assertNotEqual(whole, english)
        cases = [("--report --record C:\\names.csv", whole),
                 ("--report --record C:\\names.csv -l 王䶮",
                  whole[whole.index("\n\n王䶮\n") + 2:]),
                 ("--report --record C:\\sample.csv -l Zoë",
                  "Zoë has no drills in the record yet.\n")]
        for command, expected in cases:
            for code_page in CODE_PAGES:
                with self.subTest(command=command, code_page=code_page):
                    status, raw = self.report_at_console(command, "C.UTF-8", code_page)
                    self.assertEqual(status, 0)
                    shown = screen_text(raw)
                    self.assertEqual(shown, as_of_today(expected, shown))

    def test_colour_through_the_console_attributes_given_back_after(self):
        # Ming's report ends with the grid, so a last colour not given back
        # would show on "after". Bars by score, marks by state, all else
        # as the console had it; NO_COLOR set and not empty: no change.
        mark_state = {"●": "good", "○": "fair", "×": "poor", "·": "faint"}
        consoles = {  # its attributes: (plain, {report colour: SGR})
            None: ((None, None), {"good": 32, "fair": 33, "poor": 31, "faint": 90}),
            "1e": ((93, 44), {"good": 32, "fair": 33, "poor": 31, "faint": None})}
        # Ming's part, after the class overview.
        ming = posix_report("C").decode("gbk").split("\n\n")[1] + "\n"
        for colour, no_colour in [(None, None), ("1e", None), (None, ""),
                                  (None, "1"), ("1e", "1")]:
            plain, shades = consoles[colour]
            env = {} if no_colour is None else {"NO_COLOR": no_colour}
            with self.subTest(colour=colour, NO_COLOR=no_colour):
                status, raw = self.report_at_console(
                    "--report --record C:\\sample.csv -l Ming & echo after", "C.UTF-8",
                    437, env=env, colour=colour)
                self.assertEqual(status, 0)
                shown = screen_text(raw)
                expected_text = as_of_today(ming, shown)
                self.assertTrue(shown.endswith(expected_text + "after\n"))
                # What each character may be drawn in: the legend's marks
                # in their colours or plain, as the report chooses.
                allowed = []
                in_grid = in_weeks = False
                for line in expected_text.splitlines():
                    # A score's bar has its date and its score; a week's
                    # bar is always good.
                    score = [int(n) for n in re.findall(r"(?<![-\d])\d+(?![-\d])", line)]
                    legend = line.startswith("  Times tables:")
                    in_weeks = (in_weeks or line.startswith("  Facts mastered at")) and not (
                        line.startswith("  Kind of sum"))
                    for c in line.replace(" ", ""):
                        shade = None
                        if c == "■" and in_weeks:
                            shade = "good"
                        elif c == "■":
                            shade = ("good" if score[0] >= 90 else
                                     "fair" if score[0] >= 60 else "poor")
                        elif (in_grid or legend) and c in mark_state:
                            shade = mark_state[c]
                        as_is = {(c, *plain)}
                        shaded = ({(c, shades[shade], plain[1])} if shade and not no_colour
                                  else as_is)
                        allowed.append(as_is | shaded if legend else shaded)
                    in_grid = in_grid or legend
                allowed += [{(c, *plain)} for c in "after"]
                drawn = console_colours(raw)[-len(allowed):]
                self.assertEqual(len(drawn), len(allowed))
                self.assertEqual([(k, d) for k, (d, a) in enumerate(zip(drawn, allowed))
                                  if d not in a], [])
                if colour is None and no_colour:
                    self.assertNotRegex(raw, rb"\x1b\[[0-9;]*m")

    def test_damaged_rows_are_said_on_standard_error_and_passed_over(self):
        # Line 2 is no row, line 23 a row with 9 points, line 64 a last
        # row torn off; in a folder of Chinese names, which the warnings
        # show whole.
        os.makedirs(in_prefix("班级"), exist_ok=True)
        sample = sample_with()
        header_end = sample.index(b"\n") + 1
        rows = sample[header_end:].split(b"\n")
        damaged = (sample[:header_end] + b"not a row at all\n" + b"\n".join(rows[:20]) +
                   "\n2026-12-21T18:02:40+08:00,Ming,drill_fixed,5,x,1,2 × 3,6,6,9,2.5\n"
                   .encode() + b"\n".join(rows[20:]) + "2026-12-23T19:31:15+08:00,小".encode())
        put_in_prefix(os.path.join("班级", "记录.csv"), damaged)
        path = "C:\\班级\\记录.csv"
        said = {"C.UTF-8": "drill_fixed: {}: line {} is damaged and was skipped; "
                           "the rest is reported\n",
                "zh_CN.UTF-8": "drill_fixed：{}：第 {} 行已损坏，已跳过；其余照常报告\n"}
        for lang, locale in REPORT_LANGUAGES:
            with self.subTest(lang=lang), \
                    wine_drill(lang=lang, stdout="pipe", columns=200,
                               args=("--report", "--record", path)) as drill:
                self.assertEqual(drill.wait(), 0)
                self.assertEqual(screen(drill), "".join(said[lang].format(path, n)
                                                        for n in (2, 23, 64)))
                shown = drill.output()
                self.assertEqual(shown, as_of_today(
                    posix_report(locale).replace(b"\n", b"\r\n"), shown))

    def test_what_is_not_a_record_is_refused_at_once(self):
        # One line on standard error, status 1; a device and a FIFO are
        # refused without waiting on them.
        fifo = in_prefix("drill-fifo")
        if not os.path.exists(fifo):
            os.mkfifo(fifo)
        os.makedirs(in_prefix("drill-folder"), exist_ok=True)
        put_in_prefix("drill-file", b"a file\r\n")
        cannot = "drill_fixed: cannot read the practice record '{}': {}\n"
        cases = [("C:\\no-record.csv", cannot, "No such file or directory"),
                 ("C:\\没有的文件夹\\record.csv", cannot, "No such file or directory"),
                 ("NUL", cannot, "not a regular file"),
                 ("CON", cannot, "not a regular file"),
                 ("C:\\drill-fifo", cannot, "not a regular file"),
                 ("C:\\drill-folder", cannot, "Is a directory"),
                 ("C:\\drill-file\\record.csv", cannot, "Not a directory"),
                 ("C:\\drill-file", "drill_fixed: '{}' is not a practice record, which "
                  "begins with the line started,learner,program,range,ops,question_no,"
                  "question,answer,attempts,points,seconds; it is left as it is\n", None)]
        for path, said, reason in cases:
            with self.subTest(path=path), \
                    wine_drill(lang="C.UTF-8", stdout="pipe", columns=200,
                               args=("--report", "--record", path)) as drill:
                self.assertEqual(drill.wait(), 1)
                self.assertEqual(screen(drill), said.format(path, reason))
                self.assertEqual(drill.output(), b"")

    def test_a_record_another_program_has_locked_is_read_once_it_is_let_go(self):
        # A drill's rows go in under its lock, which on Windows keeps
        # readers out: the report waits for them, saying so, rather than
        # failing.
        shutil.copy(os.path.join(RECORDS, "sample.csv"), in_prefix("held-report.csv"))
        env = {**os.environ, **WINE_ENV, "LANG": "C.UTF-8"}
        with windows_process(os.environ["DRILL_HOLD_LOCK_EXE"], "C:\\held-report.csv",
                             env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE) as holder:
            self.assertEqual(line_from(holder.stdout), b"locked\r\n")
            with windows_process(FIXED_EXE, "--report", "--record", "C:\\held-report.csv",
                                 env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE) as report:
                self.assertEqual(line_from(report.stderr),
                                 b"drill_fixed: waiting for the practice record "
                                 b"'C:\\held-report.csv', which another program has locked\r\n")
                with self.assertRaises(subprocess.TimeoutExpired):
                    report.wait(0.5)
                holder.stdin.close()
                self.assertEqual(holder.wait(DEADLINE), 0)
                self.assertEqual(report.wait(DEADLINE), 0)
                self.assertEqual(report.stderr.read(), b"")
                shown = report.stdout.read()
                self.assertEqual(shown, as_of_today(
                    posix_report("C").replace(b"\n", b"\r\n"), shown))


class Texts(unittest.TestCase):
    def test_a_text_longer_than_the_console_buffer_is_shown_whole(self):
        # C.UTF-8 gives a console that does not show code page 936, where
        # a text goes out as UTF-16 in pieces; zh_CN one that does, where
        # it goes out as held.
        expected = ("错" * 38 + "\n") * 40
        for lang in ("C.UTF-8", "zh_CN.UTF-8"):
            with self.subTest(lang=lang), \
                    wine_drill(os.environ["DRILL_LONG_TEXT_EXE"], lang=lang) as drill:
                self.assertEqual(drill.wait(), 0)
                self.assertEqual(screen(drill), expected)

    def test_the_gbk_forms_are_what_iconv_makes_of_the_texts(self):
        # The texts as the Windows compiler made them.
        status, report = compare_with_iconv.compare(
            [WINE, os.environ["DRILL_TEXT_FORMS_EXE"]],
            {**os.environ, **WINE_ENV})
        if status == compare_with_iconv.SKIPPED:
            self.skipTest(report)
        self.assertEqual(status, 0, report)


class UnpackedZip(ConsoleDrill, unittest.TestCase):
    """The zip a Windows user downloads, unpacked into an empty folder."""

    @classmethod
    def setUpClass(cls):
        cls.unpacked = tempfile.mkdtemp(prefix="drill-zip-")
        with zipfile.ZipFile(os.environ["DRILL_ZIP"]) as archive:
            cls.names = sorted(archive.namelist())
            archive.extractall(cls.unpacked)
        top = os.path.splitext(os.path.basename(os.environ["DRILL_ZIP"]))[0]
        cls.folder = os.path.join(cls.unpacked, top)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.unpacked, ignore_errors=True)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def test_it_holds_the_programs_and_their_documents(self):
        top = os.path.basename(self.folder)
        self.assertEqual(self.names, [f"{top}/{name}" for name in (
            "LICENSE.txt", "README.txt", "drill_fixed.exe", "drill_seeded.exe")])

    def test_the_documents_have_windows_line_ends_and_the_readme_a_bom(self):
        readme, licence = self.read("README.txt"), self.read("LICENSE.txt")
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf"))
        self.assertFalse(licence.startswith(b"\xef\xbb\xbf"))
        for text in (readme, licence):
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
            self.assertNotIn(b"\r\r", text)
        shown = readme.decode("utf-8-sig")
        for words in ("drill_seeded.exe", "How to play", "怎么用", "两个程序有什么不同",
                      f"drill {os.environ['DRILL_VERSION']}"):
            self.assertIn(words, shown)

    def test_a_whole_drill_from_the_unpacked_folder(self):
        with wine_drill("drill_fixed.exe", self.folder, lang="C.UTF-8") as drill:
            self.type_answers(drill, [0] * 10)
            wait_for_screen(drill, "\nSMART\n")
            self.finish(drill)

    def test_version(self):
        with wine_drill("drill_fixed.exe", self.folder, stdin="pipe",
                        stdout="pipe", args=("--version",)) as drill:
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(),
                             f"drill_fixed {os.environ['DRILL_VERSION']}\r\n".encode())


INSTALLER = os.environ.get("DRILL_INSTALLER", "")
WINE_LOADER_32 = os.environ.get("WINE_LOADER_32", "")
OPEN_LINK_EXE = os.environ["DRILL_OPEN_LINK_EXE"]

# The menu's own items, by the installer's language.
MENU_ITEMS = {
    "C.UTF-8": ("Arithmetic drill", "Arithmetic drill (the same questions)",
                "Arithmetic drill progress", "Practice records",
                "Uninstall arithmetic drill"),
    "zh_CN.UTF-8": ("算术练习", "算术练习（同样的题）", "算术练习进度", "练习记录",
                    "卸载算术练习"),
}
QUESTION = re.compile(r"(\d+) ([-+×÷]) (\d+) = \n")


def result_of(left, sign, right):
    return {"+": left + right, "-": left - right, "×": left * right,
            "÷": left // right if right else 0}[sign]


@unittest.skipUnless(INSTALLER, "no installer: makensis (Debian package nsis) not found")
@unittest.skipUnless(WINE_LOADER_32, "the installer is a 32-bit program: needs "
                     "Debian's wine32 (i386) to run under Wine")
class Installer(ConsoleDrill, unittest.TestCase):
    """The installer, silently, as a parent's script or a school's
    deployment runs it: a user's own install, with a shortcut per learner."""

    @classmethod
    def setUpClass(cls):
        users = [name for name in os.listdir(in_prefix("users")) if name != "Public"]
        cls.user = users[0]
        cls.local = in_prefix("users", cls.user, "AppData", "Local")
        cls.installed = os.path.join(cls.local, "Programs", "drill")
        cls.records = os.path.join(cls.local, "drill")
        cls.menu = in_prefix("users", cls.user, "AppData", "Roaming", "Microsoft", "Windows",
                             "Start Menu", "Programs", "drill")

    def setUp(self):
        if os.path.exists(os.path.join(self.installed, "Uninstall.exe")):
            self.uninstall()
        shutil.rmtree(self.records, ignore_errors=True)

    def windows_path(self, path):
        return "C:\\" + os.path.relpath(path, in_prefix()).replace("/", "\\")

    def run_32(self, *command, lang="C.UTF-8"):
        return subprocess.run([WINE_LOADER_32, *command],
                              env={**os.environ, **WINE_ENV, "LANG": lang},
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=300).returncode

    def install(self, *args, installer=INSTALLER, lang="C.UTF-8"):
        status = self.run_32(installer, "/S", *args, lang=lang)
        if status == 0:
            self.wait_until(lambda: os.path.exists(os.path.join(self.installed, "Uninstall.exe")),
                            "the installation")
        return status

    def uninstall(self):
        # A program Wine is still taking down keeps its file in use, which
        # the uninstaller would then leave behind.
        self.wait_until(lambda: not any("drill_" in line.lower()
                                        for line in self.windows_processes()),
                        "the programs to end", self.windows_processes)
        # The uninstaller copies itself away and works from there.
        self.assertEqual(self.run_32(os.path.join(self.installed, "Uninstall.exe"), "/S"), 0)
        # Its copy still clears the registry after the folders are gone.
        self.wait_until(lambda: not os.path.exists(self.installed) and
                        not os.path.exists(self.menu) and
                        not any("~nsu" in line.lower() for line in self.windows_processes()),
                        "the uninstallation",
                        lambda: (f"left: {self.listing(self.installed)}, {self.listing(self.menu)}; "
                                 f"running: {self.windows_processes()}"))

    @staticmethod
    def listing(folder):
        return sorted(os.listdir(folder)) if os.path.exists(folder) else []

    def wait_until(self, condition, what, state=lambda: ""):
        end = time.monotonic() + 120
        while not condition():
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; {state()}")
            time.sleep(0.2)

    @staticmethod
    def windows_processes():
        """The command lines of the Windows programs running in this
        module's Wine prefix."""
        found = []
        ours = f"WINEPREFIX={PREFIX}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    line = f.read().replace(b"\0", b" ").decode(errors="replace")
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environment = f.read().split(b"\0")
            except OSError:
                continue
            if ".exe" in line.lower() and ours in environment:
                found.append(line.strip())
        return found

    def shortcut(self, name):
        """A menu item as the shell reads it: target, arguments, working
        folder, description."""
        lines = windows_output(OPEN_LINK_EXE, self.windows_path(
            os.path.join(self.menu, name + ".lnk"))).split("\n")
        return tuple(line.rstrip("\r") for line in lines[:4])

    def menu_names(self):
        return sorted(name[:-len(".lnk")] for name in self.listing(self.menu))

    def registered_version(self):
        done = subprocess.run(
            [WINE, "reg", "query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion"
             "\\Uninstall\\drill", "/v", "DisplayVersion"],
            env={**os.environ, **WINE_ENV}, capture_output=True, timeout=120)
        return done.stdout.decode(errors="replace").split()[-1] if done.returncode == 0 else None

    def older_installer(self, folder):
        """The installer of an earlier version, built from the zip's files."""
        with zipfile.ZipFile(os.environ["DRILL_ZIP"]) as archive:
            archive.extractall(folder)
        files = os.path.join(folder, os.path.splitext(os.path.basename(os.environ["DRILL_ZIP"]))[0])
        older = os.path.join(folder, "older.exe")
        subprocess.run([os.environ["MAKENSIS"], "-V1", "-DDRILL_VERSION=0.9.0",
                        f"-DDRILL_FILES={files}", f"-DDRILL_INSTALLER={older}",
                        os.environ["DRILL_INSTALLER_SCRIPT"]], check=True, timeout=300)
        return older

    def test_a_silent_install_makes_the_menu_and_a_shortcut_per_learner(self):
        self.assertEqual(self.install("/LEARNERS=小明, Ann Lee ,小明,O'Neil"), 0)
        self.assertEqual(self.listing(self.installed), [
            "LICENSE.txt", "README.txt", "Uninstall.exe", "drill_fixed.exe",
            "drill_seeded.exe"])
        drill, same, progress, records, uninstall = MENU_ITEMS["C.UTF-8"]
        self.assertEqual(self.menu_names(), sorted([*MENU_ITEMS["C.UTF-8"], "小明", "Ann Lee",
                                                    "O'Neil"]))
        program = self.windows_path(self.installed)
        expected = {drill: (f"{program}\\drill_seeded.exe", ""),
                    same: (f"{program}\\drill_fixed.exe", ""),
                    progress: (f"{program}\\drill_fixed.exe", "--report --open"),
                    records: (self.windows_path(self.records), ""),
                    uninstall: (f"{program}\\Uninstall.exe", ""),
                    "小明": (f"{program}\\drill_seeded.exe", '--learner "小明"'),
                    "Ann Lee": (f"{program}\\drill_seeded.exe", '--learner "Ann Lee"'),
                    "O'Neil": (f"{program}\\drill_seeded.exe", "--learner \"O'Neil\"")}
        for name, (target, arguments) in expected.items():
            with self.subTest(item=name):
                self.assertEqual(self.shortcut(name)[:2], (target, arguments))
        # The records' folder is there for its item to open before a drill.
        self.assertTrue(os.path.isdir(self.records))
        self.assertEqual(self.registered_version(), os.environ["DRILL_VERSION"])
        self.uninstall()

    def test_a_name_the_drill_refuses_stops_a_silent_install_before_anything(self):
        # A soft hyphen and a zero-width space, which Windows' own string
        # comparison passes over; two names that would be one shortcut;
        # more names than a command line the installer keeps whole.
        # Names a spreadsheet would rewrite, or with a space that only
        # looks like one.
        for names in ("小明,=1+1", "Ann,\u200bBo", "Jo\u00adanna", "x" * 41, "小明,007",
                      "Jan 5", "王\u3000小红", "Ann\u2003",
                      "Ann/Lee,小明,ann:lee", ",".join(f"学生{k}" for k in range(200))):
            with self.subTest(names=names):
                self.assertEqual(self.install(f"/LEARNERS={names}"), 2)
                self.assertFalse(os.path.exists(self.installed))
                self.assertFalse(os.path.exists(self.menu))

    def test_a_learners_shortcut_plays_a_drill_kept_under_that_name(self):
        # Quotes, a space, a backslash at the end: the shortcut's arguments
        # must give the drill the name as it is; its file cannot hold them.
        name = '明 "Ming" \\'
        self.assertEqual(self.install(f"/LEARNERS={name}"), 0)
        self.assertIn('明 _Ming_ _', self.menu_names())
        link = self.windows_path(os.path.join(self.menu, '明 _Ming_ _.lnk'))
        with wine_drill(OPEN_LINK_EXE, lang="zh_CN.UTF-8", args=("--start", link)) as drill:
            drill.wait_for_key_mode()
            for k in range(10):
                wait_for_screen(drill, "输入计算结果:", k + 1)
                left, sign, right = QUESTION.findall(screen(drill))[-1]
                type_keys(drill, f"{result_of(int(left), sign, int(right))}\r".encode())
            wait_for_screen(drill, "\nSMART\n")
            self.finish(drill)
        with open(os.path.join(self.records, "record.csv"), encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))[1:]
        self.assertEqual([(row[1], row[2], row[9]) for row in rows],
                         [(name, "drill_seeded", "10")] * 10)
        self.uninstall()

    def test_a_newer_version_keeps_the_learners_and_uninstalling_keeps_the_records(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(self.install("/LEARNERS=小明,Ann", installer=self.older_installer(folder)), 0)
        self.assertEqual(self.registered_version(), "0.9.0")
        # A learner's own shortcut, pinned or moved by the family, is theirs;
        # the newer version, in Chinese, names its own items in Chinese.
        self.assertEqual(self.install("/LEARNERS=小红", lang="zh_CN.UTF-8"), 0)
        self.assertEqual(self.registered_version(), os.environ["DRILL_VERSION"])
        self.assertEqual(self.menu_names(),
                         sorted([*MENU_ITEMS["zh_CN.UTF-8"], "小明", "Ann", "小红"]))
        program = self.windows_path(self.installed)
        for name in ("小明", "Ann", "小红"):
            self.assertEqual(self.shortcut(name)[:2],
                             (f"{program}\\drill_seeded.exe", f'--learner "{name}"'))
        # Once run, a drill leaves the record and the page in the records'
        # folder; the uninstaller takes the program and the menu, no more.
        record = codecs.BOM_UTF8 + (RECORD_HEADER + "\r\n").encode() + (
            "2026-12-30T17:00:00+08:00,小明,drill_seeded,50,+-,1,1 + 2,3,3,10,2.5\r\n").encode()
        kept = {"record.csv": record, "report.html": b"<!DOCTYPE html>\n"}
        for file_name, data in kept.items():
            with open(os.path.join(self.records, file_name), "wb") as f:
                f.write(data)
        self.uninstall()
        found = {}
        for file_name in self.listing(self.records):
            with open(os.path.join(self.records, file_name), "rb") as f:
                found[file_name] = f.read()
        self.assertEqual(found, kept)
        self.assertIsNone(self.registered_version())


if __name__ == "__main__":
    unittest.main()
