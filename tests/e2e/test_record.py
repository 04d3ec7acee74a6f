"""The practice record a drill with a learner keeps: the rows it adds and
their form, where the record lives, what it refuses, and that nothing a
record held is ever lost or damaged; without a learner, nothing at all is
written. Every test has folders of its own for HOME, XDG_STATE_HOME and the
working folder, so no test touches a real home."""

import calendar
import contextlib
import csv
import errno
import fcntl
import functools
import grp
import os
import pwd
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from drill_session import (DEADLINE, DRILL_FIXED, DRILL_SEEDED, EMULATOR, Drill,
                           answers_for, program_command, questions_for_seed,
                           transcript)
from test_command_line import (CLOSED_STDOUT, TRY_HELP, USAGE_ERROR, reasons_for,
                               system_reason)

FIXED_TIME_LIBRARY = os.environ["DRILL_FIXED_TIME_LIBRARY"]
NO_LOCKS_LIBRARY = os.environ["DRILL_NO_LOCKS_LIBRARY"]
FAIL_RECORD_LIBRARY = os.environ["DRILL_FAIL_RECORD_LIBRARY"]

BOM = b"\xef\xbb\xbf"
HEADER = (b"started,learner,program,range,ops,question_no,question,answer,"
          b"attempts,points,seconds")
NEW_RECORD = BOM + HEADER + b"\r\n"

FIXED_QUESTIONS = questions_for_seed(1)
ALL_RIGHT = [0] * 10
SOME_MISSED = [0, 1, 2, 3, 0, 0, 1, 3, 2, 0]

STARTED_FORM = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d"
SECONDS_FORM = r"\d+\.\d"


# The record's CSV, as RFC 4180 writes it: quotes only where needed.
def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def csv_line(fields, end=b"\r\n"):
    return ",".join(map(csv_field, fields)).encode() + end


# Rows a record already held: a drill of a learner whose name is quoted.
EARLIER = [["2026-12-22T18:00:00+08:00", "Bo, the elder", "drill_fixed", "50",
            "+-", str(k), text.removesuffix(" = \n"), str(result),
            str(result), "10", f"{k}.5"]
           for k, (text, result) in enumerate(FIXED_QUESTIONS, 1)]


def earlier_rows(end=b"\r\n"):
    return b"".join(csv_line(row, end) for row in EARLIER)


def attempts_of(questions, misses):
    """The attempts the record shows for answers_for(questions, misses)."""
    return [[str(result + 1)] * m + ([str(result)] if m < 3 else [])
            for (_, result), m in zip(questions, misses)]


def drill_rows(learner, questions, attempts, program="drill_fixed", n=50,
               ops="+-"):
    """The rows a drill adds, each without its started and seconds fields."""
    rows = []
    for k, ((text, result), tried) in enumerate(zip(questions, attempts), 1):
        points = (10, 7, 5)[tried.index(str(result))] if str(result) in tried else 0
        rows.append([learner, program, str(n), ops, str(k),
                     text.removesuffix(" = \n"), str(result), " ".join(tried),
                     str(points)])
    return rows


def snapshot(folder):
    """Everything under folder: each path's kind and mode, each file's bytes."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            status = os.lstat(path)
            content = None
            if stat.S_ISREG(status.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, folder)] = (
                stat.S_IFMT(status.st_mode), stat.S_IMODE(status.st_mode), content)
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, content, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    os.chmod(path, mode)


@functools.lru_cache(maxsize=None)
def as_a_user():
    """A wrapper under which the program meets file permissions as any
    user does: () when the tests do not run as root, root's override of
    them dropped when they do, None where that cannot be done."""
    if os.geteuid() != 0:
        return ()
    wrapper = ("setpriv", "--bounding-set=-dac_override,-dac_read_search")
    with tempfile.TemporaryDirectory() as folder:
        probe = os.path.join(folder, "read-only")
        write(probe, b"", 0o444)
        try:
            done = subprocess.run([*wrapper, "sh", "-c", ': >> "$0"', probe],
                                  capture_output=True, timeout=DEADLINE)
        except OSError:
            return None
        return wrapper if done.returncode != 0 else None


def with_umask(mask):
    """A wrapper that starts the program with this umask."""
    return ("sh", "-c", f'umask {mask:03o}; exec "$@"', "sh")


def unused_ids(count):
    """Numbers that no account and no group of this system has."""
    free = []
    for n in range(61000, 65000):
        try:
            pwd.getpwuid(n)
            continue
        except KeyError:
            pass
        try:
            grp.getgrgid(n)
            continue
        except KeyError:
            pass
        free.append(n)
        if len(free) == count:
            break
    return free


@functools.lru_cache(maxsize=None)
def class_accounts():
    """(one child's uid, another's, their class's gid), numbers no account
    or group here has, which root takes on through setpriv; or, as a
    string, why two accounts cannot be had here."""
    if os.geteuid() != 0:
        return "the tests do not run as root, which taking on other accounts needs"
    if shutil.which("setpriv") is None:
        return "setpriv is not installed"
    first, second, group = unused_ids(3)  # each child's group the uid's number
    probe = [*as_account(first, group), *program_command(DRILL_FIXED, ["--version"])]
    done = subprocess.run(probe, capture_output=True, timeout=DEADLINE,
                          env={"PATH": os.environ["PATH"], "LANG": "C"})
    if done.returncode != 0:
        return ("another account cannot start the programs from this clone's "
                f"folder: {done.stderr[-200:]!r}")
    return first, second, group


def as_account(uid, gid, mask=None):
    """A wrapper that starts the program as uid, its own group the number
    uid too, in group gid besides, with umask mask if given."""
    wrapper = ("setpriv", f"--reuid={uid}", f"--regid={uid}", f"--groups={gid}")
    return wrapper + (with_umask(mask) if mask is not None else ())


def umask():
    """The umask the tests run with, which the programs they start get."""
    mask = os.umask(0o022)
    os.umask(mask)
    return mask


def file_size_limit(size):
    """A wrapper that starts the program with a file-size limit of size
    bytes (not a Python one: Python ignores SIGXFSZ and changes the C
    locale for whatever it starts)."""
    return ("prlimit", f"--fsize={size}:{size}")


def frozen_clock(*when):
    """The calendar clock frozen at when (UTC): an environment, and the seed
    drill_seeded takes from it."""
    seconds = calendar.timegm(when + (0,) * (6 - len(when)))
    return ({"LD_PRELOAD": FIXED_TIME_LIBRARY, "DRILL_FIXED_TIME": str(seconds)},
            seconds & 0xFFFFFFFF)


def locale_installed(lang):
    installed = subprocess.run(["locale", "-a"], capture_output=True,
                               text=True).stdout.lower().replace("-", "")
    return lang.lower().replace("-", "") in installed.split()


@functools.lru_cache(maxsize=None)
def gbk_names_convert():
    """Whether the programs take a GBK name: natively they must; under an
    emulator the target's C library may have no GBK converter (a cross
    sysroot ships no gconv modules), and only there is it asked."""
    if not EMULATOR:
        return True
    done = subprocess.run(program_command(DRILL_FIXED, ["-l", "小".encode("gbk"),
                                                        "--version"]),
                          env={"PATH": os.environ["PATH"], "LANG": "C"},
                          capture_output=True, timeout=DEADLINE)
    return done.returncode == 0


def lock_waiting(path):
    """Whether anyone waits for a lock on the file at path: /proc/locks
    shows a waiting request with "->", its file as device:inode."""
    inode = f":{os.stat(path).st_ino}"
    with open("/proc/locks") as locks:
        return any("->" in line and any(f.endswith(inode) for f in line.split())
                   for line in locks)


def give(drill, answers):
    """Answers written to the drill's standard input, which stays open."""
    drill.proc.stdin.write(answers)
    drill.proc.stdin.flush()


class Place:
    """A test's own folders: home/ and work/ (the working folder) empty,
    state/ (XDG_STATE_HOME) not there yet."""

    def __init__(self, test):
        self.root = tempfile.mkdtemp(prefix="drill-record-")
        test.addCleanup(self.remove)
        self.home = self.path("home")
        self.state = self.path("state")
        self.work = self.path("work")
        os.mkdir(self.home, 0o755)
        os.mkdir(self.work, 0o755)
        self.default_record = os.path.join(self.state, "drill", "record.csv")
        self.readers = []

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def environment(self):
        return {"HOME": self.home, "XDG_STATE_HOME": self.state}

    def in_work(self):
        """The wrapper that starts the program in the working folder."""
        return ("env", "-C", self.work)

    def remove(self):
        for fd in self.readers:
            os.close(fd)
        # Folders a test made read-only, or writable but not readable
        # (0300): each is opened up before it is listed.
        os.chmod(self.root, 0o755)
        for top, folders, _ in os.walk(self.root):
            for name in folders:
                if not os.path.islink(os.path.join(top, name)):
                    os.chmod(os.path.join(top, name), 0o755)
        shutil.rmtree(self.root)


class RecordTest(unittest.TestCase):
    def setUp(self):
        self.place = Place(self)

    def run_drill(self, args, answers=b"", program=DRILL_FIXED, lang="C",
                  env=None, wrapper=()):
        """A drill with no terminal, its answers piped in, started in the
        working folder with the place's HOME and XDG_STATE_HOME unless env
        says otherwise (None: unset). Returns status, stdout, stderr."""
        environment = {"PATH": os.environ["PATH"], "LANG": lang, "TZ": "UTC0",
                       **self.place.environment()}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v is not None}
        command = [*wrapper, *self.place.in_work(),
                   *program_command(program, args, environment)]
        done = subprocess.run(command, input=answers, capture_output=True,
                              env=environment, timeout=DEADLINE,
                              start_new_session=True)
        return done.returncode, done.stdout, done.stderr

    def drill(self, args, **options):
        """A Drill in the place's folders."""
        options.setdefault("extra_env", {}).update(self.place.environment())
        return Drill(args=args, wrapper=(*options.pop("wrapper", ()),
                                         *self.place.in_work()), **options)

    def rows_in(self, data):
        """The rows in data, each as this program writes it: eleven fields,
        quoted only where RFC 4180 needs it, ended by CRLF."""
        self.assertTrue(data.endswith(b"\r\n"), data[-200:])
        rows = []
        for line in data[:-2].split(b"\r\n"):
            fields = next(csv.reader([line.decode("utf-8")], strict=True))
            self.assertEqual(csv_line(fields), line + b"\r\n")
            self.assertEqual(len(fields), 11, line)
            rows.append(fields)
        return rows

    def assert_drill(self, rows, expected, started=None):
        """rows are a drill's ten: as expected, sharing one started time
        (started, or any in its form), seconds given where an attempt was."""
        self.assertEqual([row[1:10] for row in rows], expected)
        starts = {row[0] for row in rows}
        self.assertEqual(len(starts), 1, starts)
        if started:
            self.assertEqual(starts, {started})
        else:
            self.assertRegex(rows[0][0], f"^{STARTED_FORM}$")
        for row in rows:
            if row[8]:
                self.assertRegex(row[10], f"^{SECONDS_FORM}$")
            else:
                self.assertEqual(row[10], "", row)

    def assert_record_is(self, data, prefix, expected, started=None):
        """data is prefix, then one drill's rows."""
        self.assertEqual(data[:len(prefix)], prefix)
        self.assert_drill(self.rows_in(data[len(prefix):]), expected, started)

    def assert_said_once(self, err, *parts):
        """err is one line from the program that holds each of parts."""
        self.assertTrue(err.startswith(b"drill_fixed: ")
                        or err.startswith(b"drill_seeded: "), err)
        self.assertTrue(err.endswith(b"\n") and err.count(b"\n") == 1, err)
        for part in parts:
            self.assertIn(part, err)

    def assert_only_the_record_changed(self, before, after, path, given):
        """The record kept its mode, or is new: private (mode 0600) where
        it is the default, as the umask allows where it was given; every
        folder made for it has mode 0700, and nothing else changed."""
        record = os.path.relpath(path, self.place.root)
        kind, mode, _ = after.pop(record)
        self.assertEqual(kind, stat.S_IFREG)
        new_mode = 0o666 & ~umask() if given else 0o600
        self.assertEqual(oct(mode), oct(before.pop(record)[1] if record in before
                                        else new_mode))
        made = {p: v for p, v in after.items() if p not in before}
        for folder, (kind, mode, _) in made.items():
            self.assertTrue(record.startswith(folder + os.sep), folder)
            self.assertEqual((kind, mode), (stat.S_IFDIR, 0o700), folder)
        self.assertEqual({p: v for p, v in after.items() if p in before}, before)

    def needs_a_user(self):
        if as_a_user() is None:
            self.skipTest("root's override of file permissions cannot be "
                          "dropped here (setpriv)")

    def needs_accounts(self):
        """Two children's uids and their class's gid, or the test skipped,
        saying why. The places' roots are then for them to reach."""
        accounts = class_accounts()
        if isinstance(accounts, str):
            self.skipTest(accounts)
        folder = os.path.dirname(self.place.root)
        while True:
            if not os.stat(folder).st_mode & stat.S_IXOTH:
                self.skipTest(f"other accounts cannot reach {folder}, where the "
                              "tests' folders are made")
            if folder == os.path.dirname(folder):
                return accounts
            folder = os.path.dirname(folder)


# The record's states, set up in a place: each gives the --record value
# (None: the default record) and what becomes of it. "added": the record
# is then the prefix and the drill's rows; "refused": status 1, a line
# naming the file (and the reason, if an errno is given), nothing changed.
def _missing_default(place):
    return None


def _in_folder(*parts):
    def make(place):
        os.makedirs(place.path(*parts[:-1]), exist_ok=True)
        return place.path(*parts)
    return make


def _file(content, mode=0o644):
    def make(place):
        write(place.path("records", "record.csv"), content, mode)
        return place.path("records", "record.csv")
    return make


def _default_file(content, mode=0o600):
    def make(place):
        write(place.default_record, content, mode)
        return None
    return make


def _relative(place):
    return "record.csv"


def _directory(place):
    os.makedirs(place.path("records", "record.csv"))
    return place.path("records", "record.csv")


def _default_directory(place):
    os.makedirs(place.default_record)
    return None


def _locked_folder(folder_mode, *parts):
    def make(place):
        folder = place.path(*parts)
        os.makedirs(folder)
        os.chmod(folder, folder_mode)
        return os.path.join(folder, "record.csv") if parts != ("state",) else None
    return make


def _under_a_file(place):
    write(place.path("notes.txt"), b"not a folder\n")
    return place.path("notes.txt", "record.csv")


def _default_under_a_file(place):
    write(place.path("state", "drill"), b"not a folder\n")
    return None


def _fifo(place):
    os.mkfifo(place.path("record.csv"))
    return place.path("record.csv")


def _fifo_being_read(place):
    path = _fifo(place)
    place.readers.append(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
    return path


NO_ERRNO = None  # refused for what it is, not for a system error

RECORD_STATES = [
    # (what is there, setup, outcome, the prefix or the errno, needs a user)
    ("missing, with its folders", _missing_default, "added", NEW_RECORD, False),
    ("missing, in a folder that is there", _in_folder("records", "record.csv"),
     "added", NEW_RECORD, False),
    ("missing, in a folder of a Chinese name with a space",
     _in_folder("班级 记录", "练习.csv"), "added", NEW_RECORD, False),
    ("missing, given relative to the working folder", _relative, "added",
     NEW_RECORD, False),
    ("empty", _file(b"", 0o664), "added", NEW_RECORD, False),
    ("the default record, empty", _default_file(b""), "added", NEW_RECORD, False),
    ("header only", _file(NEW_RECORD, 0o640), "added", NEW_RECORD, False),
    ("rows", _file(NEW_RECORD + earlier_rows()), "added",
     NEW_RECORD + earlier_rows(), False),
    ("the default record with rows", _default_file(NEW_RECORD + earlier_rows()),
     "added", NEW_RECORD + earlier_rows(), False),
    ("a last row without its line end", _file(NEW_RECORD + earlier_rows()[:-2]),
     "added", NEW_RECORD + earlier_rows(), False),
    ("a last row cut after its CR", _file(NEW_RECORD + earlier_rows()[:-1]),
     "added", NEW_RECORD + earlier_rows(), False),
    # New rows must not land inside the quoted field a torn row left open.
    ("a last row torn inside a quoted name",
     _file(NEW_RECORD + earlier_rows() + b'2026-12-20T10:00:00+08:00,"Ann, B'),
     "added", NEW_RECORD + earlier_rows() + b'2026-12-20T10:00:00+08:00,"Ann, B"\r\n',
     False),
    ("a header alone without mark or line end", _file(HEADER), "added",
     HEADER + b"\r\n", False),
    ("saved by a spreadsheet: no mark, LF line ends",
     _file(HEADER + b"\n" + earlier_rows(b"\n")), "added",
     HEADER + b"\n" + earlier_rows(b"\n"), False),
    ("saved by a spreadsheet: every field quoted",
     _file(BOM + b'"' + HEADER.replace(b",", b'","') + b'"\n'), "added",
     BOM + b'"' + HEADER.replace(b",", b'","') + b'"\n', False),
    ("not a record: notes", _file(b"milk\neggs\n"), "refused", NO_ERRNO, False),
    ("not a record: the mark, then another table",
     _file(BOM + b"name,score\r\nAnn,10\r\n"), "refused", NO_ERRNO, False),
    ("not a record: another header",
     _file(NEW_RECORD.replace(b"seconds", b"minutes")), "refused", NO_ERRNO, False),
    ("not a record: the default record", _default_file(b"milk\n"), "refused",
     NO_ERRNO, False),
    ("a directory in its place", _directory, "refused", NO_ERRNO, False),
    ("a directory in the default record's place", _default_directory,
     "refused", NO_ERRNO, False),
    ("read-only", _file(NEW_RECORD + earlier_rows(), 0o444), "refused",
     errno.EACCES, True),
    ("in a folder it may not write in", _locked_folder(0o555, "records"),
     "refused", errno.EACCES, True),
    # The new record could not be made to last: refused the same way every
    # time, with no empty record left behind for the next try to take.
    ("in a folder it may write in but not read", _locked_folder(0o300, "records"),
     "refused", errno.EACCES, True),
    ("the default record's folders where it may not write",
     _locked_folder(0o555, "state"), "refused", errno.EACCES, True),
    ("in a folder that is a file", _under_a_file, "refused", errno.ENOTDIR, False),
    ("the default record's folder a file", _default_under_a_file, "refused",
     NO_ERRNO, False),
    ("in a folder that is not there",
     lambda place: place.path("nowhere", "record.csv"), "refused", errno.ENOENT, False),
    ("a FIFO", _fifo, "refused", NO_ERRNO, False),
    ("a FIFO that someone reads", _fifo_being_read, "refused", NO_ERRNO, False),
    ("a device", lambda place: "/dev/null", "refused", NO_ERRNO, False),
    # Its size says 0; reading it gives text, which is no record.
    ("a file whose size says it is empty", lambda place: "/proc/self/oom_score_adj",
     "refused", NO_ERRNO, False),
]

# The states whose last row is torn inside a field: a drill reads it as
# damage, says so in one line naming its line, and goes on. A last row
# whole but for its line end is a row, and nothing is said.
TORN_LINE = {"a last row torn inside a quoted name": 12}


class RecordStates(RecordTest):
    def test_each_state_is_added_to_whole_or_refused_untouched(self):
        expected = drill_rows("Ann", FIXED_QUESTIONS,
                              attempts_of(FIXED_QUESTIONS, SOME_MISSED))
        for what, setup, outcome, detail, needs_user in RECORD_STATES:
            with self.subTest(record=what):
                if needs_user:
                    self.needs_a_user()
                self.place = Place(self)
                given = setup(self.place)
                args = ["-l", "Ann"] + (["--record", given] if given else [])
                path = (self.place.default_record if given is None
                        else os.path.join(self.place.work, given))
                before = snapshot(self.place.root)
                status, out, err = self.run_drill(
                    args, answers_for(FIXED_QUESTIONS, SOME_MISSED),
                    wrapper=as_a_user() or ())
                after = snapshot(self.place.root)
                if outcome == "refused":
                    self.assertEqual((status, out), (1, b""))
                    self.assert_said_once(err, os.fsencode(path))
                    if detail is not NO_ERRNO:
                        self.assertTrue(err.endswith(system_reason(detail) + b"\n"), err)
                    self.assertEqual(after, before)
                    for fd in self.place.readers:
                        self.assert_nothing_to_read(fd)
                    continue
                said = b""
                if what in TORN_LINE:
                    said = (b"drill_fixed: " + os.fsencode(given or path) +
                            f": line {TORN_LINE[what]} is damaged and was skipped; "
                            "the drill goes on\n".encode())
                self.assertEqual((status, err), (0, said))
                self.assertEqual(out, transcript(FIXED_QUESTIONS, SOME_MISSED))
                self.assert_record_is(read(path), detail, expected)
                self.assert_only_the_record_changed(before, after, path,
                                                    given is not None)

    def assert_nothing_to_read(self, fd):
        try:
            self.assertEqual(os.read(fd, 4096), b"")
        except BlockingIOError:
            pass  # nobody ever wrote


class NoLocks(RecordTest):
    def test_a_drill_is_refused_before_its_first_question_and_a_report_reads(self):
        # As on a network mount that keeps no locks: two drills' rows
        # could mix, so none begins; a report writes nothing, and reads.
        record = self.place.path("record.csv")
        kept = NEW_RECORD + earlier_rows()
        write(record, kept)
        no_locks = {"LD_PRELOAD": NO_LOCKS_LIBRARY}
        for lang, reason in (
                ("C", b"its file system keeps no locks, so a drill's rows could mix "
                      b"with another's; keep the record on another disk\n"),
                ("zh_CN.UTF-8", "它所在的文件系统不支持文件锁，两次练习的记录可能混在一起；"
                                "请把记录放在别的磁盘上\n".encode())):
            if not locale_installed(lang):
                continue
            with self.subTest(lang=lang):
                status, out, err = self.run_drill(
                    ["-l", "Ann", "--record", record],
                    answers_for(FIXED_QUESTIONS, SOME_MISSED), lang=lang, env=no_locks)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err.count(b"\n"), 1, err)
                self.assertIn(os.fsencode(record), err)
                self.assertTrue(err.endswith(reason), err)
                self.assertEqual(read(record), kept)
        status, out, err = self.run_drill(["--report", "--record", record], env=no_locks)
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b"Bo, the elder", out)


class RecordPlace(RecordTest):
    def test_where_the_default_record_is_or_why_there_is_none(self):
        # (environment, the record's path; None: no home, so no drill)
        cases = [
            (lambda p: {}, lambda p: p.path("state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": p.state + "/"},
             lambda p: p.path("state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": None},
             lambda p: p.path("home", ".local", "state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": ""},
             lambda p: p.path("home", ".local", "state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": "state"},
             lambda p: p.path("home", ".local", "state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": "~/state"},
             lambda p: p.path("home", ".local", "state", "drill", "record.csv")),
            (lambda p: {"XDG_STATE_HOME": None, "HOME": p.path("家 目录")},
             lambda p: p.path("家 目录", ".local", "state", "drill", "record.csv")),
            (lambda p: {"HOME": None}, lambda p: p.path("state", "drill", "record.csv")),
            (lambda p: {"HOME": ""}, lambda p: p.path("state", "drill", "record.csv")),
            (lambda p: {"HOME": None, "XDG_STATE_HOME": None}, None),
            (lambda p: {"HOME": "", "XDG_STATE_HOME": None}, None),
            (lambda p: {"HOME": "", "XDG_STATE_HOME": ""}, None),
            (lambda p: {"HOME": None, "XDG_STATE_HOME": "state"}, None),
            # A home that is not there is not made.
            (lambda p: {"HOME": p.path("gone"), "XDG_STATE_HOME": None}, None),
            (lambda p: {"HOME": p.path("家 目录", "x.txt"), "XDG_STATE_HOME": None}, None),
        ]
        for environment, where in cases:
            self.place = Place(self)
            os.makedirs(self.place.path("家 目录"))
            env = environment(self.place)
            with self.subTest(env=env):
                before = snapshot(self.place.root)
                status, out, err = self.run_drill(["-l", "Ann"], env=env)
                if where is None:
                    self.assertEqual((status, out), (1, b""))
                    self.assert_said_once(err, b"--record")
                    self.assertEqual(snapshot(self.place.root), before)
                    continue
                self.assertEqual((status, err), (0, b""))
                path = where(self.place)
                self.assert_record_is(read(path), NEW_RECORD, drill_rows(
                    "Ann", FIXED_QUESTIONS, [[]] * 10))
                # The record and the folders made for it, nothing else.
                record = os.path.relpath(path, self.place.root)
                expected = {record: (stat.S_IFREG, 0o600)}
                folder = os.path.dirname(record)
                while folder and folder not in before:
                    expected[folder] = (stat.S_IFDIR, 0o700)
                    folder = os.path.dirname(folder)
                self.assertEqual({p: v[:2] for p, v in snapshot(self.place.root).items()
                                  if p not in before}, expected)

    def test_a_default_record_too_long_for_a_path_is_named(self):
        # Named as far as it goes, for the parent to see which it is.
        home = "/" + "家" * 1400
        for env in ({"HOME": home, "XDG_STATE_HOME": None}, {"XDG_STATE_HOME": home}):
            with self.subTest(env=list(env)):
                status, out, err = self.run_drill(["-l", "Ann"], env=env, lang="C.UTF-8")
                self.assertEqual((status, out), (1, b""))
                self.assert_said_once(err, ("'" + home[:1364]).encode())
                named = err.split(b"'")[1]
                self.assertTrue(named.endswith(b"..."), err)
                named.decode("utf-8")  # whole characters
                self.assertTrue(err.endswith(system_reason(errno.ENAMETOOLONG) + b"\n"),
                                err)

    def test_a_home_of_the_root_folder(self):
        # HOME=/, as a service's or a system account's may be: the record
        # is at /.local/state/drill/record.csv, never "//.local/...", which
        # may name a network host. An account that is not root may not
        # make its folders there: said in one line, nothing made. (Root
        # may, and its record is then made there, as in any home.)
        if os.geteuid() == 0:
            first, _, _ = self.needs_accounts()
            wrapper = as_account(first, first)
            os.chmod(self.place.root, 0o755)  # its working folder
        elif os.access("/", os.W_OK):
            self.skipTest("this account may write in /")
        else:
            wrapper = ()
        if os.path.lexists("/.local") or os.path.lexists("/drill"):
            self.skipTest("/.local or /drill is there already")
        keep = b"drill_fixed: cannot keep the practice record '"
        # (the arguments, the environment, what is said)
        cases = [
            (["-l", "Ann"], {"HOME": "/", "XDG_STATE_HOME": None},
             keep + b"/.local/state/drill/record.csv': " + system_reason(errno.EACCES)),
            (["-l", "Ann"], {"HOME": "//", "XDG_STATE_HOME": None},
             keep + b"/.local/state/drill/record.csv': " + system_reason(errno.EACCES)),
            (["-l", "Ann"], {"XDG_STATE_HOME": "/"},
             keep + b"/drill/record.csv': " + system_reason(errno.EACCES)),
            (["--report"], {"HOME": "/", "XDG_STATE_HOME": None},
             b"drill_fixed: cannot read the practice record "
             b"'/.local/state/drill/record.csv': " + system_reason(errno.ENOENT)),
            (["--report", "--open"], {"HOME": "/", "XDG_STATE_HOME": None},
             b"drill_fixed: cannot write the page '/.local/state/drill/report.html': " +
             system_reason(errno.EACCES)),
        ]
        for args, env, said in cases:
            with self.subTest(args=args, env=env):
                status, out, err = self.run_drill(args, answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                                                  env=env, wrapper=wrapper)
                self.assertEqual((status, out, err), (1, b"", said + b"\n"))
                self.assertFalse(os.path.lexists("/.local") or os.path.lexists("/drill"))

    def test_a_record_given_needs_no_home(self):
        path = self.place.path("record.csv")
        status, _, err = self.run_drill(["-l", "Ann", "--record", path],
                                        env={"HOME": None, "XDG_STATE_HOME": None})
        self.assertEqual((status, err), (0, b""))
        self.assert_record_is(read(path), NEW_RECORD,
                              drill_rows("Ann", FIXED_QUESTIONS, [[]] * 10))


class Rows(RecordTest):
    def test_each_field_as_the_drill_went(self):
        def forms(encoding):
            # -0 and +5 as numbers, words that are not numbers as ?, a
            # number with something stuck to it as the number; then the
            # input ends on the seventh question.
            return ("-0 abc +2\n007 14.0\n１\n+5 -9 9，\nx y z\n32\n28\n"
                    .encode(encoding))
        form_attempts = [["0", "?", "2"], ["7", "14"], ["1"], ["5", "-9", "9"],
                         ["?", "?", "?"], ["32"], ["28"], [], [], []]
        clock, _ = frozen_clock(2026, 12, 23, 9, 30, 5)
        later, later_seed = frozen_clock(2040, 2, 29, 1, 2, 3)
        seeded = questions_for_seed(later_seed, 10, "x/*")
        signed = questions_for_seed(1, 10, "x/")
        # (program, arguments, locale, TZ, clock, the rows but started and
        # seconds, answers, started)
        cases = [
            (DRILL_FIXED, [], "C", "UTC0", clock,
             drill_rows("Ann", FIXED_QUESTIONS, form_attempts),
             forms("gbk"), "2026-12-23T09:30:05+00:00"),
            (DRILL_FIXED, [], "C.UTF-8", "CST-8", clock,
             drill_rows("Ann", FIXED_QUESTIONS, form_attempts),
             forms("utf-8"), "2026-12-23T17:30:05+08:00"),
            # The signs in UTF-8 in the record whatever the console shows:
            # GBK bytes, or x and / in a Latin-1 console; ops as given.
            (DRILL_SEEDED, ["-r", "10", "-o", "x/*"], "C", "NST+3:30", later,
             drill_rows("Ann", seeded, attempts_of(seeded, SOME_MISSED),
                        "drill_seeded", 10, "x/*"),
             answers_for(seeded, SOME_MISSED), "2040-02-28T21:32:03-03:30"),
            (DRILL_FIXED, ["--range=10", "--ops=x/"], "xx_YY.ISO-8859-1",
             "<+0545>-5:45", clock,
             drill_rows("Ann", signed, attempts_of(signed, SOME_MISSED), n=10,
                        ops="x/"),
             answers_for(signed, SOME_MISSED), "2026-12-23T15:15:05+05:45"),
        ]
        for program, args, lang, tz, at, expected, answers, started in cases:
            with self.subTest(args=args, lang=lang, tz=tz):
                self.place = Place(self)
                status, _, err = self.run_drill(["-l", "Ann", *args], answers,
                                                program, lang, {"TZ": tz, **at})
                self.assertEqual((status, err), (0, b""))
                self.assert_record_is(read(self.place.default_record), NEW_RECORD,
                                      expected, started)

    def test_names_in_every_form_of_the_option_and_every_console(self):
        forms = [["-l", "{name}"], ["-l{name}"], ["--learner={name}"],
                 ["--learner", "{name}"], ["--lea={name}"],
                 ["-r50", "-l{name}", "--record={record}"],
                 ["--record", "{record}", "--learner", "{name}"]]
        gbk = "小明丂".encode("gbk")  # 丂: 81 40, its second byte an @
        # (locale, the name as typed, as the record holds it)
        names = [
            ("C", b"Ann Lee", "Ann Lee"), ("C", b"Ann-Lee", "Ann-Lee"),
            ("C", gbk, "小明丂"), ("zh_CN.GBK", gbk, "小明丂"),
            ("zh_CN.GB18030", gbk, "小明丂"),
            ("zh_CN.UTF-8", "小明丂".encode(), "小明丂"),
            ("C.UTF-8", "小明丂".encode(), "小明丂"),
            ("C.UTF-8", b"a" * 40, "a" * 40),
            ("C.UTF-8", "小".encode() * 40, "小" * 40),
            ("C.UTF-8", "\U0001f600".encode() * 40, "\U0001f600" * 40),
            ("zh_CN.GBK", "小".encode("gbk") * 40, "小" * 40),
            ("C", "小".encode("gbk") * 40, "小" * 40),
        ]
        cases = [(form, "C", b"Ann", "Ann") for form in forms]
        cases += [(forms[0], lang, typed, held) for lang, typed, held in names]
        for form, lang, typed, held in cases:
            if lang.startswith("zh_CN") and not locale_installed(lang):
                continue  # not generated on this machine; CI generates them
            with self.subTest(form=form, lang=lang, name=typed):
                if "UTF-8" not in lang and not typed.isascii() and \
                        not gbk_names_convert():
                    self.skipTest("the target's C library has no GBK converter")
                self.place = Place(self)
                record = self.place.path("record.csv")
                path = record if "{record}" in "".join(form) else \
                    self.place.default_record
                args = [os.fsencode(part).replace(b"{name}", typed)
                        .replace(b"{record}", os.fsencode(record)) for part in form]
                status, out, err = self.run_drill(args, lang=lang)
                self.assertEqual((status, err), (0, b""))
                encoding = "utf-8" if "UTF-8" in lang else "gbk"
                self.assertEqual(out, transcript(FIXED_QUESTIONS, [3] * 10, encoding))
                self.assert_record_is(read(path), NEW_RECORD,
                                      drill_rows(held, FIXED_QUESTIONS, [[]] * 10))

    def test_input_that_cannot_be_read_is_no_attempt(self):
        # Standard input closed: the record, opened, must not stand in for it.
        before = NEW_RECORD + earlier_rows()
        write(self.place.default_record, before, 0o600)
        with self.drill(["-l", "Ann"], stdin="closed", stdout="pipe",
                        controlling_tty=False) as drill:
            self.assertEqual(drill.wait(), 1)
            self.assertIn(b"cannot read standard input", drill.terminal.bytes())
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, [3] * 10))
        self.assert_record_is(read(self.place.default_record), before,
                              drill_rows("Ann", FIXED_QUESTIONS, [[]] * 10))

    def test_a_name_with_a_comma_or_a_quote_is_quoted(self):
        cases = [("Ann, Bob", '"Ann, Bob"'), ('say "hi"', '"say ""hi"""'),
                 ('"', '""""'), (",", '","'), ('小明,"乖"', '"小明,""乖"""')]
        for name, quoted in cases:
            with self.subTest(name=name):
                self.place = Place(self)
                status, _, err = self.run_drill(["-l", name], lang="C.UTF-8")
                self.assertEqual((status, err), (0, b""))
                data = read(self.place.default_record)
                self.assert_record_is(data, NEW_RECORD,
                                      drill_rows(name, FIXED_QUESTIONS, [[]] * 10))
                for line in data[len(NEW_RECORD):-2].split(b"\r\n"):
                    after_started = line.split(b",", 1)[1]
                    self.assertTrue(after_started.startswith(
                        quoted.encode() + b",drill_fixed,"), line)


class FailingCalls(RecordTest):
    def test_each_call_on_the_record_that_fails_is_said_and_loses_nothing(self):
        # One call on the record failing with EIO, as a disk may: never a
        # drill lost in silence, and each time the reason said.
        refused = b"drill_fixed: cannot keep the practice record '{path}': "
        not_added = (b"drill_fixed: could not add this drill to the practice record "
                     b"'{path}': ")
        not_read = b"drill_fixed: cannot read the practice record '{path}': "
        # (the call, which of them, the start of what is said; whether the
        # drill is asked, and whether its rows go in)
        cases = [("pread", 1, refused, False, False),     # its first line, at the start
                 ("lock", 1, refused, False, False),      # whether locks are kept
                 ("lock", 2, refused, False, False),      # letting that one go
                 ("lock", 3, not_read, True, True),       # the read before the drill
                 ("pread", 2, not_added, True, False),    # its first line, at the end
                 ("lock", 4, not_added, True, False),     # the append's lock
                 ("write", 1, not_added, True, False),
                 ("fsync", 1, not_added, True, False),
                 ("close", 1, not_added, True, False)]    # NFS tells only then
        for call, at, said, asked, added in cases:
            with self.subTest(call=call, at=at):
                self.place = Place(self)
                path = self.place.path("record.csv")
                before = NEW_RECORD + earlier_rows()
                write(path, before)
                status, out, err = self.run_drill(
                    ["-l", "Ann", "--record", path],
                    answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                    env={"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": call,
                         "DRILL_FAIL_AT": str(at), "DRILL_FAIL_PATH": path})
                self.assertEqual(status, 0 if added else 1)
                self.assertEqual(err, said.replace(b"{path}", os.fsencode(path)) +
                                 system_reason(errno.EIO) +
                                 (b"; the record is as it was" if said is not_added
                                  else b"") + b"\n")
                self.assertEqual(b" = " in out, asked)
                after = read(path)
                self.assertEqual(len(after) > len(before), added)
                self.assertTrue(after.startswith(before))

    def test_a_close_interrupted_is_no_failure(self):
        # EINTR from close: the descriptor is gone on Linux, and the rows
        # were flushed before it. A read's close failing says nothing of
        # what was read.
        before = NEW_RECORD + earlier_rows()
        rows = drill_rows("Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT))
        # (what, the record before, the arguments, the errno close fails with)
        cases = [("a drill's append", before, ["-l", "Ann"], errno.EINTR),
                 ("a new record's append", None, ["-l", "Ann"], errno.EINTR),
                 ("a report's read", before, ["--report"], errno.EINTR),
                 ("a report's read", before, ["--report"], errno.EIO)]
        for what, content, args, error in cases:
            with self.subTest(what, error=errno.errorcode[error]):
                self.place = Place(self)
                path = self.place.path("record.csv")
                if content is not None:
                    write(path, content)
                status, out, err = self.run_drill(
                    [*args, "--record", path], answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                    env={"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": "close",
                         "DRILL_FAIL_ERROR": str(error), "DRILL_FAIL_PATH": path})
                self.assertEqual((status, err), (0, b""))
                if args[0] == "--report":
                    self.assertIn(b"Bo, the elder", out)
                    self.assertEqual(read(path), before)
                else:
                    self.assert_record_is(read(path), content or NEW_RECORD, rows)

    def test_a_signal_as_the_rows_go_in_waits_for_them_to_be_whole(self):
        # Ended as the append's write begins (the window closed, Ctrl-C, a
        # hang-up): the drill's ten rows go in whole after every earlier
        # row, and only then does the signal end the program.
        before = NEW_RECORD + earlier_rows()
        expected = drill_rows("Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT))
        for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                self.place = Place(self)
                path = self.place.path("record.csv")
                write(path, before)
                status, _, _ = self.run_drill(
                    ["-l", "Ann", "--record", path], answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                    env={"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": "write",
                         "DRILL_FAIL_PATH": path, "DRILL_FAIL_SIGNAL": str(int(sent))})
                self.assertEqual(status, -sent)
                self.assert_record_is(read(path), before, expected)

    def test_a_record_gone_as_its_close_fails_is_not_made_again(self):
        # The close after the rows fails, and the disk is gone with it: the
        # rows cannot be cut back, and no empty record is made in its place.
        path = self.place.path("record.csv")
        write(path, NEW_RECORD + earlier_rows())
        status, _, err = self.run_drill(
            ["-l", "Ann", "--record", path], answers_for(FIXED_QUESTIONS, ALL_RIGHT),
            env={"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": "close",
                 "DRILL_FAIL_AT": "1", "DRILL_FAIL_PATH": path, "DRILL_FAIL_REMOVE": "1"})
        self.assertEqual(status, 1)
        self.assert_said_once(err, b"could not add this drill", os.fsencode(path))
        self.assertFalse(os.path.exists(path))

    def test_a_folder_that_cannot_be_flushed_keeps_no_new_entry(self):
        # The fsync of a folder that gained the record, or a folder on
        # the way to the default one, fails: refused the same way on
        # every try, so what it made there goes again; the folders whose
        # own entries were flushed stay, empty. (what, the record given,
        # the folder whose flush fails, the folders left)
        cases = [
            ("a new record in a folder that is there", ("records", "record.csv"),
             ("records",), []),
            ("the default record, its folders made", None, ("state", "drill"),
             ["state", os.path.join("state", "drill")]),
            ("a folder made for the default record", None, ("state",), ["state"]),
            ("the first folder made for it", None, (), []),
        ]
        for what, given, failing, left in cases:
            with self.subTest(what):
                self.place = Place(self)
                path = self.place.default_record
                if given:
                    os.mkdir(self.place.path(given[0]))
                    path = self.place.path(*given)
                before = snapshot(self.place.root)
                status, out, err = self.run_drill(
                    ["-l", "Ann", *(["--record", path] if given else [])],
                    answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                    env={"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": "fsync",
                         "DRILL_FAIL_PATH": self.place.path(*failing)})
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err, b"drill_fixed: cannot keep the practice record '" +
                                 os.fsencode(path) + b"': " + system_reason(errno.EIO) +
                                 b"\n")
                made = {p: v for p, v in snapshot(self.place.root).items() if p not in before}
                self.assertEqual(made, {folder: (stat.S_IFDIR, 0o700, None) for folder in left})


class LongRows(RecordTest):
    def test_rows_past_a_buffer_are_read_back_whole(self):
        # -o of a thousand signs: each row over 1,000 bytes, a drill's over
        # 10,000, in one write; read back, none is damaged.
        record = self.place.path("record.csv")
        ops = "+" * 1000
        status, _, err = self.run_drill(["-l", "Ann", "--record", record, "-o", ops],
                                        b"1\n" * 30)
        self.assertEqual((status, err), (0, b""))
        rows = read(record).removeprefix(NEW_RECORD).split(b"\r\n")[:-1]
        self.assertEqual(len(rows), 10)
        self.assertTrue(all(len(row) > 1000 for row in rows))
        status, out, err = self.run_drill(["--report", "--record", record])
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b"1 drill, on ", out)
        status, _, err = self.run_drill(["-l", "Ann", "--record", record, "-o", ops],
                                        b"1\n" * 30)
        self.assertEqual((status, err), (0, b""))

    def test_a_drills_rows_go_in_in_one_write(self):
        # A kill between two writes would leave half a drill: seen by strace,
        # the rows of -o of a thousand signs reach the record in one.
        if shutil.which("strace") is None or EMULATOR:
            self.skipTest("strace is not installed, or the program runs emulated")
        record = self.place.path("record.csv")
        trace = self.place.path("trace")
        write(record, NEW_RECORD + earlier_rows())
        # LeakSanitizer cannot run under ptrace.
        sanitizers = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        status, _, err = self.run_drill(
            ["-l", "Ann", "--record", record, "-o", "+" * 1000], b"1\n" * 30, env=sanitizers,
            wrapper=("strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,write"))
        self.assertEqual((status, err), (0, b""))
        calls = read(trace).decode("utf-8", "replace")
        opened = re.findall(r'openat\(AT_FDCWD, "' + re.escape(record) +
                            r'", O_RDWR\|[^)]*O_APPEND[^)]*\) = (\d+)', calls)
        self.assertEqual(len(opened), 1, calls[-2000:])
        writes = re.findall(r"\bwrite\(" + opened[0] + r", .*\) = (\d+)", calls)
        self.assertEqual(len(writes), 1, writes)
        self.assertEqual(int(writes[0]), len(read(record)) - len(NEW_RECORD + earlier_rows()))


class FailuresInChinese(RecordTest):
    def test_in_the_users_language_the_reason_too(self):
        in_a_file = self.place.path("notes.txt", "record.csv")
        write(self.place.path("notes.txt"), b"not a folder\n")
        for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk")):
            with self.subTest(lang=lang):
                status, out, err = self.run_drill(
                    ["-l", "Ann", "--record", in_a_file], lang=lang)
                self.assertEqual((status, out), (1, b""))
                start = "drill_fixed：".encode(encoding)
                self.assertTrue(err.startswith(start), err)
                self.assertEqual(err.count(b"\n"), 1, err)
                self.assertIn(os.fsencode(in_a_file), err)
                self.assertTrue(any(err.endswith(reason + b"\n")
                                    for reason in reasons_for(errno.ENOTDIR, lang)), err)
                status, out, err = self.run_drill(["-l", "Ann"], lang=lang,
                                                  env={"HOME": None,
                                                       "XDG_STATE_HOME": None})
                self.assertEqual((status, out), (1, b""))
                self.assertTrue(err.startswith(start), err)
                self.assertEqual(err.count(b"\n"), 1, err)
                self.assertIn(b"--record", err)


class NoLearner(RecordTest):
    def test_nothing_is_written_and_the_drill_is_as_it_was(self):
        # (environment, a record already in the default place)
        cases = [({}, False), ({}, True), ({"HOME": None, "XDG_STATE_HOME": None}, False),
                 ({"HOME": "", "XDG_STATE_HOME": "relative"}, False)]
        for env, with_record in cases:
            with self.subTest(env=env, with_record=with_record):
                self.place = Place(self)
                if with_record:
                    write(self.place.default_record, NEW_RECORD, 0o600)
                before = snapshot(self.place.root)
                for args in ([], ["-r", "50", "-o", "+-"]):
                    status, out, err = self.run_drill(
                        args, answers_for(FIXED_QUESTIONS, SOME_MISSED), env=env)
                    self.assertEqual((status, out, err),
                                     (0, transcript(FIXED_QUESTIONS, SOME_MISSED), b""))
                self.assertEqual(snapshot(self.place.root), before)

    def test_in_a_terminal_too(self):
        with self.drill([], stdin="pipe", stdout="pipe",
                        answers=answers_for(FIXED_QUESTIONS, ALL_RIGHT)) as drill:
            drill.wait_for_key_wait()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, ALL_RIGHT))
            self.assertEqual(drill.terminal.bytes(), b"")
        self.assertEqual(sorted(os.listdir(self.place.root)), ["home", "work"])
        self.assertEqual(os.listdir(self.place.home) + os.listdir(self.place.work), [])


class UsageErrors(RecordTest):
    def test_each_is_refused_before_any_file_is_touched(self):
        record = "{record}"
        # (locale, arguments, what the complaint names)
        cases = [
            ("C", ["--record", record], [b"--record"]),
            ("C", ["--record=" + record], [b"--record"]),
            ("C", ["-r", "10", "--record", record, "-o", "x"], [b"--record"]),
            ("C", ["-l", ""], [b"'-l'"]),
            ("C", ["--learner="], [b"'--learner'"]),
            ("C", ["-l", "a" * 41], [b"'-l'", b"a" * 41]),
            ("C.UTF-8", ["-l", "小" * 41], [b"'-l'", "小".encode() * 41]),
            ("C", [b"-l" + "小".encode("gbk") * 41], [b"'-l'"]),
            ("C", ["-l", " Ann"], [b"'-l'", b" Ann"]),
            ("C", ["--learner", "Ann "], [b"'--learner'", b"Ann "]),
            ("C", ["-l", "An\tn"], [b"'-l'"]),
            ("C", ["-l", "Ann\n"], [b"'-l'"]),
            ("C", ["-l", "Ann\x1b[31m"], [b"'-l'"]),
            ("C", ["-l", "\x7f"], [b"'-l'"]),
            ("C.UTF-8", ["-l", b"Ann\xff"], [b"'-l'"]),
            ("C.UTF-8", ["-l", "小明".encode("gbk")], [b"'-l'"]),
            ("C.UTF-8", ["-l", "小明".encode()[:-1]], [b"'-l'"]),
            ("C.UTF-8", ["-l", b"\xf4\x90\x80\x80"], [b"'-l'"]),  # past U+10FFFF
            ("C.UTF-8", ["-l", b"\xed\xa0\x80"], [b"'-l'"]),  # a surrogate
            ("C.UTF-8", ["-l", b"\xc1\x81"], [b"'-l'"]),  # A, overlong
            ("C.UTF-8", ["-l", "\u0085"], [b"'-l'"]),  # a control of Latin-1's
            # The wide space a Chinese input method types is a space too.
            ("C.UTF-8", ["-l", "\u3000Ann"], [b"'-l'", "\u3000Ann".encode()]),
            ("C.UTF-8", ["-l", "Ann\u3000"], [b"'-l'", "Ann\u3000".encode()]),
            ("C", ["-l", "\u3000Ann".encode("gbk")], [b"'-l'"]),
            ("C.UTF-8", ["-l", "\U0001f600" * 41], [b"'-l'"]),
            ("C", ["-l", b"Ann\xff"], [b"'-l'"]),
            ("C", ["-l", b"Ann\x81"], [b"'-l'"]),
            ("C", ["-l", b"\x81\x7f"], [b"'-l'"]),
            ("C", ["-l"], [b"'-l'"]),
            ("C", ["--learner"], [b"'--learner'"]),
            ("C", ["-l", "Ann", "--record"], [b"'--record'"]),
            ("C", ["-l", "Ann", "-l", "Bo"], [b"'-l'"]),
            ("C", ["-l", "Ann", "--record", record, "--record=" + record],
             [b"'--record'"]),
        ]
        for lang, args, named in cases:
            with self.subTest(lang=lang, args=args):
                self.place = Place(self)
                path = os.fsencode(self.place.path("record.csv"))
                args = [os.fsencode(a).replace(b"{record}", path) for a in args]
                before = snapshot(self.place.root)
                status, out, err = self.run_drill(args, lang=lang)
                self.assertEqual((status, out), (USAGE_ERROR, b""))
                complaint = err.split(b"\n", 1)[0]
                self.assertTrue(complaint.startswith(b"drill_fixed: "), err)
                for part in named:
                    self.assertIn(part, complaint)
                self.assertTrue(err.endswith(TRY_HELP.format(name="drill_fixed").encode()),
                                err)
                self.assertEqual(snapshot(self.place.root), before)


class Together(RecordTest):
    def test_twenty_drills_ending_at_once_keep_each_drills_rows_whole_and_together(self):
        learners = [f"learner {k:02}" for k in range(1, 21)]
        misses = {name: [(k + j) % 4 for j in range(10)]
                  for k, name in enumerate(learners)}
        tenth = FIXED_QUESTIONS[9][0].encode()
        with contextlib.ExitStack() as stack:
            drills = [stack.enter_context(self.drill(
                ["-l", name], stdin="pipe", stdout="pipe", answers=None,
                controlling_tty=False)) for name in learners]
            for drill, name in zip(drills, learners):
                give(drill, answers_for(FIXED_QUESTIONS[:9], misses[name][:9]))
            for drill in drills:
                drill.wait_for_output(tenth)
            for drill, name in zip(drills, learners):
                drill.give_answers(answers_for(FIXED_QUESTIONS[9:], misses[name][9:]))
            for drill in drills:
                self.assertEqual(drill.wait(), 0)
        data = read(self.place.default_record)
        self.assertEqual(data[:len(NEW_RECORD)], NEW_RECORD)
        rows = self.rows_in(data[len(NEW_RECORD):])
        self.assertEqual(len(rows), 200)
        for start in range(0, 200, 10):
            name = rows[start][1]
            self.assert_drill(rows[start:start + 10], drill_rows(
                name, FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, misses[name])))
        self.assertEqual(sorted(rows[k][1] for k in range(0, 200, 10)), learners)

    def test_the_rows_wait_for_the_lock_on_the_whole_file(self):
        write(self.place.default_record, NEW_RECORD, 0o600)
        with self.drill(["-l", "Ann"], stdin="pipe", stdout="pipe", answers=None,
                        controlling_tty=False) as drill:
            give(drill, answers_for(FIXED_QUESTIONS[:9], ALL_RIGHT[:9]))
            drill.wait_for_output(FIXED_QUESTIONS[9][0].encode())
            # Reading through another descriptor would let the lock go.
            with open(self.place.default_record, "rb+") as holder:
                fcntl.lockf(holder, fcntl.LOCK_EX)
                drill.give_answers(answers_for(FIXED_QUESTIONS[9:], ALL_RIGHT[9:]))
                drill._wait(lambda: lock_waiting(self.place.default_record),
                            "the drill to wait for the lock")
                self.assertEqual(os.pread(holder.fileno(), 4096, 0), NEW_RECORD)
                fcntl.lockf(holder, fcntl.LOCK_UN)
            self.assertEqual(drill.wait(), 0)
        self.assert_record_is(read(self.place.default_record), NEW_RECORD,
                              drill_rows("Ann", FIXED_QUESTIONS,
                                         attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))

    def test_the_learners_rows_are_read_once_the_rows_going_in_are_in(self):
        # Before its first question the drill reads the learner's rows,
        # under a shared lock: it waits for another drill's append, and
        # says what it waits for.
        path = self.place.default_record
        write(path, NEW_RECORD, 0o600)
        with open(path, "rb+") as holder:
            fcntl.lockf(holder, fcntl.LOCK_EX)
            with self.drill(["-l", "Ann"], stdin="pipe", stdout="pipe", answers=None,
                            controlling_tty=False) as drill:
                drill._wait(lambda: lock_waiting(path), "the drill to wait for the lock")
                self.assertEqual(drill.output(), b"")
                fcntl.lockf(holder, fcntl.LOCK_UN)
                drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
                self.assertEqual(drill.wait(), 0)
                said = drill.terminal.bytes()
        self.assertEqual(said.replace(b"\r\n", b"\n"),
                         f"drill_fixed: waiting for the practice record '{path}', "
                         "which another program has locked\n".encode())
        self.assert_record_is(read(path), NEW_RECORD,
                              drill_rows("Ann", FIXED_QUESTIONS,
                                         attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))

    def test_a_record_saved_again_meanwhile_gets_the_rows(self):
        path = self.place.path("record.csv")
        old_name = self.place.path("as it was.csv")
        write(path, NEW_RECORD + earlier_rows())
        os.link(path, old_name)
        saved = HEADER + b"\n" + earlier_rows(b"\n")
        with self.drill(["-l", "Ann", "--record", path], stdin="pipe",
                        stdout="pipe", answers=None, controlling_tty=False) as drill:
            drill.wait_for_output(FIXED_QUESTIONS[0][0].encode())  # it is open
            write(path + ".new", saved)
            os.rename(path + ".new", path)
            drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
            self.assertEqual(drill.wait(), 0)
        self.assert_record_is(read(path), saved, drill_rows(
            "Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))
        self.assertEqual(read(old_name), NEW_RECORD + earlier_rows())


    def test_a_record_saved_again_in_the_other_text_gets_rows_in_that_text(self):
        # A spreadsheet saves the class record as GBK, or as UTF-8, while a
        # child is at the first question: the rows go in the text the file
        # has at the end; a file in neither, or in GBK for a name GBK
        # cannot write, is left as it is.
        if not gbk_names_convert():
            self.skipTest("the target's C library has no GBK converter")
        def rows(name, end=b"\r\n"):
            return csv_line(["2026-12-22T18:00:00+08:00", name, "drill_fixed", "50",
                             "+-", "1", "20 + 13", "33", "33", "10", "2.5"], end)

        def as_gbk(data):
            return data.decode("utf-8").encode("gbk")

        # Another learner's rows: the learner's own questions are then the
        # drill's first ones.
        utf8 = NEW_RECORD + rows("小红") + rows("小刚")
        gbk = HEADER + b"\r\n" + as_gbk(rows("小红") + rows("小刚"))
        saved_gbk = HEADER + b"\n" + as_gbk(rows("小红", b"\n") + rows("小刚", b"\n"))
        saved_utf8 = HEADER + b"\n" + rows("小红", b"\n") + rows("小刚", b"\n")
        latin1 = HEADER + b"\n" + rows("Zoé", b"\n").decode("utf-8").encode("latin-1")
        # (what, the learner, the record at first, as saved again, the
        # rows' text, or None: refused with this)
        neither = ("was saved again while the drill went on, in a character set "
                   "that is neither UTF-8 nor GBK; this drill was not kept, and the "
                   "record is as it was (save it again as CSV UTF-8)")
        no_gbk = ("was saved by a spreadsheet in GBK, which has no place for a "
                  "character of the name 'Zoë'; save it again as CSV UTF-8, or choose "
                  "another record with --record")
        cases = [
            ("UTF-8, saved again as GBK", "小明", utf8, saved_gbk, "gbk"),
            ("GBK, saved again as UTF-8", "小明", gbk, saved_utf8, "utf-8"),
            ("GBK, saved again as CSV UTF-8 with its mark", "小明", gbk,
             BOM + saved_utf8, "utf-8"),
            ("UTF-8, saved again as GBK, ASCII rows after", "Ann", utf8,
             saved_gbk + rows("Bo", b"\n") * 3, "gbk"),
            ("UTF-8, saved again as neither", "小明", utf8, latin1, neither),
            ("UTF-8, saved again as GBK, a name GBK has no place for", "Zoë",
             utf8, saved_gbk, no_gbk),
        ]
        for what, name, first, saved, text in cases:
            with self.subTest(what):
                self.place = Place(self)
                path = self.place.path("class.csv")
                write(path, first)
                with self.drill(["-l", name, "--record", path], stdin="pipe",
                                stdout="pipe", answers=None, controlling_tty=False,
                                lang="C.UTF-8") as drill:
                    drill.wait_for_output(FIXED_QUESTIONS[0][0].encode())  # it is open
                    write(path + ".new", saved)
                    os.rename(path + ".new", path)
                    drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
                    status = drill.wait()
                    err = drill.terminal.bytes().replace(b"\r\n", b"\n")
                data = read(path)
                if text not in ("gbk", "utf-8"):
                    self.assertEqual((status, data), (1, saved))
                    self.assertEqual(err.decode(), f"drill_fixed: the practice record "
                                     f"'{path}' {text}\n")
                    continue
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(data[:len(saved)], saved)
                added = data[len(saved):].decode(text).encode("utf-8")
                self.assert_drill(self.rows_in(added), drill_rows(
                    name, FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))
                # Read back whole: every row, none damaged.
                status, out, err = self.run_drill(["--report", "--record", path],
                                                  lang="C.UTF-8")
                self.assertEqual((status, err), (0, b""))

    def test_lines_of_neither_text_found_at_the_start_keep_the_drill(self):
        # A last row torn inside a character, a row typed in Latin-1: said
        # as damage before the first question, and no reason to lose the
        # drill at its end, whether other rows went in meanwhile or not.
        def row(name, when="2026-12-22T18:00:00+08:00"):
            return csv_line([when, name, "drill_fixed", "50", "+-", "1", "20 + 13", "33",
                             "33", "10", "2.5"])

        # ASCII names: the rows read alike in either text, with or without
        # the C library's GBK converter.
        head = HEADER + b"\r\n" + row("Mei")
        latin1 = row("José").decode("utf-8").encode("latin-1")
        other = row("Bo", "2026-12-23T18:00:00+08:00")
        # (what, the record, rows another drill adds meanwhile, the damaged
        # line, what comes before the drill's rows)
        cases = [("a last row torn inside a character", head + b"2026-12-22T18:00:00+08:00,Zo\xc3",
                  b"", 3, head + b"2026-12-22T18:00:00+08:00,Zo\xc3\r\n"),
                 ("a row typed in Latin-1", head + latin1, b"", 3, head + latin1),
                 ("a row typed in Latin-1, another drill's rows meanwhile", head + latin1,
                  other, 3, head + latin1 + other)]
        for what, first, meanwhile, line, before in cases:
            with self.subTest(what):
                self.place = Place(self)
                path = self.place.path("class.csv")
                write(path, first)
                with self.drill(["-l", "Ann", "--record", path], stdin="pipe",
                                stdout="pipe", answers=None, controlling_tty=False,
                                lang="C.UTF-8") as drill:
                    drill.wait_for_output(FIXED_QUESTIONS[0][0].encode())  # it is open
                    with open(path, "ab") as f:
                        f.write(meanwhile)
                    drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
                    status = drill.wait()
                    err = drill.terminal.bytes().replace(b"\r\n", b"\n")
                self.assertEqual((status, err.decode()), (0, f"drill_fixed: {path}: line "
                                 f"{line} is damaged and was skipped; the drill goes on\n"))
                self.assert_record_is(read(path), before, drill_rows(
                    "Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))

    def test_a_report_a_pager_has_not_read_keeps_no_drill_waiting(self):
        # The report lets the record go before it writes: a report far
        # longer than a pipe holds, stuck on a pager that reads nothing,
        # holds no lock while it waits.
        path = self.place.path("record.csv")
        lines = b"".join(csv_line(row) for k in range(400)
                         for row in [[f"2026-12-20T10:{k // 60:02}:{k % 60:02}+08:00",
                                      f"Learner {k}", "drill_fixed", "50", "+-", "1",
                                      "20 + 13", "33", "33", "10", "2.5"]])
        write(path, NEW_RECORD + lines)
        env = {"PATH": os.environ["PATH"], "LANG": "C", "TZ": "UTC0",
               **self.place.environment()}
        report = subprocess.Popen(
            program_command(DRILL_FIXED, ["--report", "--record", path], dict(env)),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
            start_new_session=True)
        try:
            first = report.stdout.read(1)  # it has begun to write
            self.assertEqual(first, b"4")  # of "400 learners"
            status, _, err = self.run_drill(["-l", "Ann", "--record", path],
                                            answers_for(FIXED_QUESTIONS, ALL_RIGHT))
            self.assertEqual((status, err), (0, b""))
            self.assertIsNone(report.poll())  # still stuck on the pipe
        finally:
            rest = report.stdout.read()
            report.wait(DEADLINE)
        self.assertGreater(len(rest), 65536)
        self.assertEqual(report.returncode, 0)

    def test_a_fifo_renamed_over_the_record_is_said_not_written(self):
        # Not a file to add rows to: said, status 1, never lost in silence.
        path = self.place.path("record.csv")
        write(path, NEW_RECORD + earlier_rows())
        fifo = self.place.path("fifo")
        os.mkfifo(fifo)
        with self.drill(["-l", "Ann", "--record", path], stdin="pipe", stdout="pipe",
                        answers=None, controlling_tty=False) as drill:
            drill.wait_for_output(FIXED_QUESTIONS[0][0].encode())  # it is open
            os.rename(fifo, path)
            drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
            self.assertEqual(drill.wait(), 1)
            err = drill.terminal.bytes().replace(b"\r\n", b"\n")
        self.assertEqual(err, b"drill_fixed: could not add this drill to the practice "
                         b"record '" + os.fsencode(path) + b"': not a regular file; the "
                         b"record is as it was\n")
        self.assertTrue(stat.S_ISFIFO(os.stat(path).st_mode))

    def test_a_record_gone_during_the_drill_is_not_made_again(self):
        # A USB stick pulled out mid-drill leaves a bare folder, or none:
        # the drill says so, writes nothing anywhere, and fails.
        for what in ("the file deleted", "its folder gone too"):
            with self.subTest(gone=what):
                self.place = Place(self)
                folder = self.place.path("stick")
                os.makedirs(folder)
                path = os.path.join(folder, "record.csv")
                write(path, NEW_RECORD + earlier_rows())
                with self.drill(["-l", "Ann", "--record", path], stdin="pipe",
                                stdout="pipe", answers=None,
                                controlling_tty=False) as drill:
                    drill.wait_for_output(FIXED_QUESTIONS[0][0].encode())  # it is open
                    os.remove(path)
                    if what == "its folder gone too":
                        os.rmdir(folder)
                    drill.give_answers(answers_for(FIXED_QUESTIONS, ALL_RIGHT))
                    self.assertEqual(drill.wait(), 1)
                    err = drill.terminal.bytes().replace(b"\r\n", b"\n")
                self.assertEqual(err, b"drill_fixed: the practice record '" +
                                 os.fsencode(path) + b"' is gone since the drill began "
                                 b"(its disk taken out, or the file moved or deleted); "
                                 b"this drill was not kept, and nothing was written\n")
                self.assertFalse(os.path.exists(path))
                if what == "the file deleted":
                    self.assertEqual(os.listdir(folder), [])


class NoVerdict(RecordTest):
    def test_a_drill_that_never_reaches_its_verdict_writes_nothing(self):
        before = NEW_RECORD + earlier_rows()
        full = os.open("/dev/full", os.O_WRONLY)
        self.addCleanup(os.close, full)
        # (how it ends: a signal on the fifth question, or the output lost;
        # its status)
        ways = [(signal.SIGTERM, -signal.SIGTERM), (signal.SIGINT, -signal.SIGINT),
                (signal.SIGHUP, -signal.SIGHUP), ("a full device", 1),
                ("a closed output", 1)]
        for way, status in ways:
            with self.subTest(way=way):
                self.place = Place(self)
                write(self.place.default_record, before, 0o600)
                options = {"stdout": "pipe", "answers": None}
                if way == "a full device":
                    options = {"stdout": full}
                elif way == "a closed output":
                    options = {"wrapper": CLOSED_STDOUT}
                with self.drill(["-l", "Ann"], stdin="pipe", controlling_tty=False,
                                **{"answers": answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                                   **options}) as drill:
                    if isinstance(way, signal.Signals):
                        give(drill, answers_for(FIXED_QUESTIONS[:4], ALL_RIGHT[:4]))
                        drill.wait_for_output(FIXED_QUESTIONS[4][0].encode())
                        drill.signal(way)
                    ended = drill.wait()
                self.assertEqual(read(self.place.default_record), before)
                self.assertEqual(ended, status)
                if not isinstance(way, signal.Signals):
                    self.assertIn(b"cannot write to standard output",
                                  drill.terminal.bytes())


class InATerminal(RecordTest):
    def test_the_rows_are_there_while_the_key_is_awaited(self):
        with self.drill(["-l", "Ann"], stdin="pipe", stdout="pipe",
                        answers=answers_for(FIXED_QUESTIONS, SOME_MISSED)) as drill:
            drill.wait_for_key_wait()
            waiting = read(self.place.default_record)
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(), transcript(FIXED_QUESTIONS, SOME_MISSED))
            self.assertEqual(drill.terminal.bytes(), b"")
            self.assertEqual(drill.attrs(), drill.initial_attrs)
        self.assert_record_is(waiting, NEW_RECORD, drill_rows(
            "Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, SOME_MISSED)))
        self.assertEqual(read(self.place.default_record), waiting)

    def test_a_file_size_limit_leaves_the_record_as_it_was(self):
        # (the record before, how many bytes more the limit allows)
        cases = [(NEW_RECORD + earlier_rows(), 100), (NEW_RECORD + earlier_rows(), 0),
                 (b"", 5)]
        for before, room in cases:
            with self.subTest(before=before[-20:], room=room):
                self.place = Place(self)
                path = self.place.path("record.csv")
                write(path, before, 0o640)
                with self.drill(["-l", "Ann", "--record", path], stdin="pipe",
                                stdout="pipe",
                                answers=answers_for(FIXED_QUESTIONS, ALL_RIGHT),
                                wrapper=file_size_limit(len(before) + room)) as drill:
                    drill.wait_for_key_wait()
                    self.assertEqual(read(path), before)
                    drill.type(b"k")
                    self.assertEqual(drill.wait(), 1)
                    self.assertEqual(drill.output(),
                                     transcript(FIXED_QUESTIONS, ALL_RIGHT))
                    self.assertEqual(drill.attrs(), drill.initial_attrs)
                    said = drill.terminal.bytes().replace(b"\r\n", b"\n")
                self.assert_said_once(said, os.fsencode(path),
                                      system_reason(errno.EFBIG))
                # Cut back, and said so: not that it could not be.
                self.assertTrue(said.endswith(b"; the record is as it was\n"), said)
                self.assertEqual(read(path), before)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o640)



class LongPaths(RecordTest):
    """Paths at the system's limits: PATH_MAX (4096 bytes, its NUL among
    them) and NAME_MAX (255 bytes a name)."""

    def deep_path(self, length, name="record.csv"):
        """A path of length bytes under the place's root, ending in name,
        its folders (none of more than 200 bytes) made."""
        folder = self.place.root
        while length - len(folder) - 1 - len(name) > 0:
            room = length - len(folder) - 2 - len(name)
            folder = os.path.join(folder, "d" * max(1, min(200, room)))
        path = os.path.join(folder, name)
        self.assertEqual(len(os.fsencode(path)), length)
        os.makedirs(folder, exist_ok=True)
        return path

    def test_a_path_the_system_takes_is_kept_one_past_it_said(self):
        too_long = system_reason(errno.ENAMETOOLONG)
        # (what, the record's path, or the default record's, made by the
        # test; whether it is kept)
        cases = [
            ("a path of 4095 bytes", lambda: self.deep_path(4095), True),
            ("a path of 4096 bytes", lambda: self.deep_path(4096), False),
            ("a path of 4097 bytes", lambda: self.deep_path(4097), False),
            ("a name of 255 bytes", lambda: self.place.path("n" * 251 + ".csv"), True),
            ("a name of 256 bytes", lambda: self.place.path("n" * 252 + ".csv"), False),
            ("a folder's name of 256 bytes on the way",
             lambda: self.place.path("d" * 256, "record.csv"), False),
            ("the default record at 4095 bytes",
             lambda: {"XDG_STATE_HOME": os.path.dirname(self.deep_path(
                 4095 - len("/record.csv"), "drill"))}, True),
        ]
        rows = drill_rows("Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT))
        for what, make, kept in cases:
            with self.subTest(what):
                self.place = Place(self)
                made = make()
                env = made if isinstance(made, dict) else {}
                given = None if env else made
                path = given or os.path.join(env["XDG_STATE_HOME"], "drill", "record.csv")
                before = snapshot(self.place.root)
                status, out, err = self.run_drill(
                    ["-l", "Ann", *(["--record", given] if given else [])],
                    answers_for(FIXED_QUESTIONS, ALL_RIGHT), env=env)
                after = snapshot(self.place.root)
                report = self.run_drill(["--report", *(["--record", given] if given else [])],
                                        env=env)
                if kept:
                    self.assertEqual((status, err), (0, b""))
                    self.assert_record_is(read(path), NEW_RECORD, rows)
                    self.assert_only_the_record_changed(before, after, path, given is not None)
                    self.assertEqual((report[0], report[2]), (0, b""))
                    self.assertIn(b"Ann", report[1])
                    continue
                for (status, out, err), verb in ((status, out, err), b"keep"), (report, b"read"):
                    self.assertEqual((status, out), (1, b""))
                    self.assertEqual(err, b"drill_fixed: cannot " + verb +
                                     b" the practice record '" + os.fsencode(path) + b"': " +
                                     too_long + b"\n")
                self.assertEqual(after, before)


class NoConverter(RecordTest):
    """A C library without the GBK converter (a minimal system without its
    gconv modules): what needs no converter goes on as ever, and what does
    is refused or shown as '?', with no wrong byte written anywhere."""

    NO_ICONV = {"LD_PRELOAD": FAIL_RECORD_LIBRARY, "DRILL_FAIL_CALL": "iconv_open"}

    @staticmethod
    def rows(*names):
        return b"".join(csv_line(["2026-12-22T18:00:00+08:00", name, "drill_fixed", "50",
                                  "+-", "1", "20 + 13", "33", "33", "10", "2.5"])
                        for name in names)

    def assert_lines_name(self, err, path):
        """Each line said names the record."""
        self.assertTrue(err.endswith(b"\n"), err)
        for line in err[:-1].split(b"\n"):
            self.assert_said_once(line + b"\n", os.fsencode(path))

    def test_what_needs_no_converter_goes_on_and_nothing_else_is_written(self):
        utf8 = NEW_RECORD + self.rows("小红", "Bo")
        gbk = HEADER + b"\r\n" + self.rows("小红").decode().encode("gbk")
        all_right = answers_for(FIXED_QUESTIONS, ALL_RIGHT)
        # (what, the record, the arguments ({name}: in GBK), the locale,
        # the status, the rows added, or None)
        cases = [
            ("a Chinese name in a UTF-8 record and console", utf8, ["-l", "小明"],
             "C.UTF-8", 0, "小明"),
            ("an ASCII name in a GBK record", gbk, ["-l", "Ann"], "C.UTF-8", 0, "Ann"),
            ("a Chinese name in a GBK record", gbk, ["-l", "小明"], "C.UTF-8", 1, None),
            ("a Chinese name typed in a GBK console", utf8, ["-l", "{name}"], "C",
             USAGE_ERROR, None),
        ]
        for what, content, args, lang, expected, added in cases:
            with self.subTest(what):
                self.place = Place(self)
                path = self.place.path("class.csv")
                write(path, content)
                args = ["小明".encode("gbk") if a == "{name}" else a for a in args]
                before = snapshot(self.place.root)
                status, out, err = self.run_drill([*args, "--record", path], all_right,
                                                  lang=lang, env=self.NO_ICONV)
                self.assertEqual(status, expected, err)
                if added is None:
                    self.assertEqual(out, b"")
                    self.assertEqual(snapshot(self.place.root), before)
                    if expected != USAGE_ERROR:
                        self.assert_lines_name(err, path)
                    continue
                self.assertEqual(out, transcript(FIXED_QUESTIONS, ALL_RIGHT, "utf-8"))
                self.assert_record_is(read(path), content, drill_rows(
                    added, FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))
                if err:
                    self.assert_lines_name(err, path)

    def test_a_report_for_a_gbk_console_shows_a_mark_for_each_character(self):
        if not gbk_names_convert():
            self.skipTest("the target's C library has no GBK converter to compare with")
        path = self.place.path("class.csv")
        write(path, NEW_RECORD + self.rows("小红", "Bo"))
        names = {}
        for env in ({}, self.NO_ICONV):
            status, out, err = self.run_drill(["--report", "--record", path], env=env)
            self.assertEqual((status, err), (0, b""))
            names[bool(env)] = [line.rsplit(b"  ", 1)[-1] for line in out.split(b"\n")[2:4]]
        self.assertEqual(names, {False: ["小红".encode("gbk"), b"Bo"], True: [b"??", b"Bo"]})


class SharedRecord(RecordTest):
    """A class's record in a shared folder, which children on accounts of
    their own add to: a record given with --record is made as the umask
    allows; the default record stays private."""

    def test_a_new_record_takes_the_umask_the_default_one_stays_private(self):
        for mask in (0o022, 0o002, 0o077, 0o027, 0o000):
            with self.subTest(umask=oct(mask)):
                self.place = Place(self)
                given = self.place.path("record.csv")
                for args in (["-l", "Ann", "--record", given], ["-l", "Ann"]):
                    status, _, err = self.run_drill(args, wrapper=with_umask(mask))
                    self.assertEqual((status, err), (0, b""))
                modes = {p: v[1] for p, v in snapshot(self.place.root).items()
                         if p not in ("home", "work")}
                self.assertEqual({p: oct(m) for p, m in modes.items()},
                                 {"record.csv": oct(0o666 & ~mask),
                                  "state": oct(0o700), os.path.join("state", "drill"): oct(0o700),
                                  os.path.join("state", "drill", "record.csv"): oct(0o600)})

    def test_two_children_on_two_accounts_keep_one_record(self):
        first, second, group = self.needs_accounts()
        # Each child's own group is the number of the child's account; the
        # class's group is another. (how the class shares it, the folder's
        # mode, the umask the drills run with, the record's mode set after
        # the first drill, the record's mode then, whether the second child
        # may add to it, and read it)
        cases = [
            ("a setgid folder of the class's group, umask 002", 0o2775, 0o002, None,
             0o664, True, True),
            # The record is in the first child's own group.
            ("the class's folder without its setgid bit", 0o775, 0o002, None, 0o664,
             False, True),
            ("umask 022: the group may read it only", 0o2775, 0o022, None, 0o644,
             False, True),
            ("umask 022, then chmod g+rw on the record", 0o2775, 0o022, 0o664, 0o664,
             True, True),
            ("umask 077: the first child's alone", 0o2775, 0o077, None, 0o600, False,
             False),
        ]
        for what, folder_mode, mask, chmod, mode, adds, reads in cases:
            with self.subTest(what):
                self.place = Place(self)
                os.chmod(self.place.root, 0o755)
                folder = self.place.path("class")
                os.mkdir(folder)
                os.chown(folder, -1, group)
                os.chmod(folder, folder_mode)
                owner = (first, group if folder_mode & stat.S_ISGID else first)
                record = os.path.join(folder, "record.csv")
                homes = {}
                for uid in (first, second):
                    homes[uid] = self.place.path(f"home-{uid}")
                    os.mkdir(homes[uid], 0o700)
                    os.chown(homes[uid], uid, uid)

                def run(uid, args, answers=b""):
                    return self.run_drill(args, answers, wrapper=as_account(uid, group, mask),
                                          env={"HOME": homes[uid], "XDG_STATE_HOME": None})

                status, _, err = run(first, ["-l", "Ann", "--record", record],
                                     answers_for(FIXED_QUESTIONS, ALL_RIGHT))
                self.assertEqual((status, err), (0, b""))
                if chmod is not None:
                    os.chmod(record, chmod)  # as its owner would
                found = os.stat(record)
                self.assertEqual((oct(stat.S_IMODE(found.st_mode)), found.st_uid, found.st_gid),
                                 (oct(mode), *owner))
                ann = read(record)
                self.assert_record_is(ann, NEW_RECORD, drill_rows(
                    "Ann", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, ALL_RIGHT)))
                status, _, err = run(second, ["-l", "Bo", "--record", record],
                                     answers_for(FIXED_QUESTIONS, SOME_MISSED))
                denied = system_reason(errno.EACCES) + b"\n"
                if adds:
                    self.assertEqual((status, err), (0, b""))
                    self.assert_record_is(read(record), ann, drill_rows(
                        "Bo", FIXED_QUESTIONS, attempts_of(FIXED_QUESTIONS, SOME_MISSED)))
                else:
                    self.assertEqual(status, 1)
                    self.assert_said_once(err, os.fsencode(record))
                    self.assertTrue(err.endswith(denied), err)
                    self.assertEqual(read(record), ann)
                status, out, err = run(second, ["--report", "--record", record])
                if reads:
                    self.assertEqual((status, err), (0, b""))
                    self.assertIn(b"Ann", out)
                    self.assertEqual(b"Bo" in out, adds)
                else:
                    self.assertEqual((status, out), (1, b""))
                    self.assert_said_once(err, os.fsencode(record))
                    self.assertTrue(err.endswith(denied), err)
                # The file is still the first child's, in the group it had.
                found = os.stat(record)
                self.assertEqual((oct(stat.S_IMODE(found.st_mode)), found.st_uid, found.st_gid),
                                 (oct(mode), *owner))
                if not reads:
                    continue
                # Each child's page in the class folder: one replaces the
                # other's, the new one private.
                page = os.path.join(folder, "progress.html")
                for uid in (first, second, first):
                    status, _, err = run(uid, ["--report", "--record", record, "--html", page])
                    self.assertEqual((status, err), (0, b""))
                    found = os.stat(page)
                    self.assertEqual((oct(stat.S_IMODE(found.st_mode)), found.st_uid),
                                     (oct(0o600), uid))
                self.assertEqual(sorted(os.listdir(folder)), ["progress.html", "record.csv"])
                # Each child's own record stays private.
                status, _, err = run(second, ["-l", "Bo"])
                self.assertEqual((status, err), (0, b""))
                own = os.path.join(homes[second], ".local", "state", "drill", "record.csv")
                found = os.stat(own)
                self.assertEqual((oct(stat.S_IMODE(found.st_mode)), found.st_uid),
                                 (oct(0o600), second))
                for made in (".local", os.path.join(".local", "state"),
                             os.path.join(".local", "state", "drill")):
                    self.assertEqual(oct(stat.S_IMODE(os.stat(os.path.join(
                        homes[second], made)).st_mode)), oct(0o700), made)


if __name__ == "__main__":
    unittest.main()
