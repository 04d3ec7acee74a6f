"""The documents' examples, read from the documents and run or checked.

Every command a document shows that starts one of the programs is run in
a clean folder, in the locale the document is written for, and must do
what the document says of it: a drill with a learner writes its ten rows
to the record the document names, and one without writes no file at all;
a report reads the record it names and writes nothing. What a document
shows a command printing (a report) is what it prints. The other commands
(building, installing, the tools) must name presets, folders and files
that exist. The records the documents show are what the programs write,
and the manual pages must format without a single warning."""

import csv
import difflib
import getopt
import io
import json
import os
import re
import shlex
import shutil
import stat
import subprocess
import tempfile
import unicodedata
import unittest

from drill_session import (DEADLINE, DRILL_FIXED, DRILL_SEEDED, EMULATOR,
                           answers_for, program_command, questions_for_seed)

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
VERSION = os.environ["DRILL_VERSION"]
PROGRAMS = {"drill_fixed": DRILL_FIXED, "drill_seeded": DRILL_SEEDED}

ENGLISH, CHINESE = "C.UTF-8", "zh_CN.UTF-8"

# The examples run on one day, the one the documents' reports are read on
# (what a report counts as due today depends on it): the calendar clock
# frozen at noon of 2026-12-24, UTC, for the programs alone.
FIXED_TIME_LIBRARY = os.environ["DRILL_FIXED_TIME_LIBRARY"]
TODAY_SECONDS = "1798113600"


class Example:
    """One command as a document shows it: the line, its comment (the
    document's word on what it does), where it stands, the locale its
    text implies, and the lines the document shows it printing (None
    where it shows none)."""

    def __init__(self, document, line_number, line, lang, comment=None, windows=False):
        self.document, self.line_number, self.line = document, line_number, line
        self.lang, self.windows = lang, windows
        self.shown = None
        if comment is None:
            line, comment = split_comment(line)
        self.command, self.comment = line, comment

    def __repr__(self):
        return f"{self.document}:{self.line_number}: {self.line}"


def split_comment(line):
    """The command and its `# comment`; a `#` inside quotes is the command's."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i].rstrip(), line[i + 1:].strip()
    return line.rstrip(), ""


# --- Reading the documents -------------------------------------------------

# A command shown with what it prints: a ```console fence of a Markdown
# document, or a literal display (.Bd -literal) in a manual page's
# EXAMPLES. Its lines that begin with "$ " are commands, and the lines
# after each are what that command prints, whole, each line as the
# document shows it once formatted; a line of just "..." stands for one or
# more lines left out.
PROMPT, LEFT_OUT = "$ ", "..."

LIST_ITEM = re.compile(r"\s*([-*+]|\d+[.)])\s")


class ShownSession:
    """Reads a console block line by line into examples with their output."""

    def __init__(self, examples, document, number):
        self.examples, self.document, self.start = examples, document, number
        self.current = None

    def line(self, number, text, lang, comment=None):
        if text.startswith(PROMPT):
            example = Example(self.document, number, text[len(PROMPT):], lang, comment)
            example.shown = []
            self.examples.append(example)
            self.current = example
        elif self.current is None:
            raise ValueError(f"{self.document}:{self.start}: a console block "
                             f"that does not start with a command ({PROMPT!r})")
        else:
            self.current.shown.append(text)


def markdown_examples(name, lang):
    """The lines of the indented code blocks and ``` fences of a Markdown
    document, prompts taken off, output lines left out; a console fence's
    commands with what they print."""
    lines = read(name).split("\n")
    examples, fence, paragraph_start, in_paragraph = [], None, "", False
    session, indent = None, 0
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if fence is not None:
            if stripped.startswith("```"):
                fence = None
            elif fence == "console":
                session.line(number, line[indent:], lang)
            elif fence in ("", "sh", "shell", "bash"):
                add_command(examples, name, number, stripped, lang)
            continue
        if stripped.startswith("```"):
            fence = stripped[3:].strip()
            session = ShownSession(examples, name, number)
            indent = len(line) - len(line.lstrip(" "))
            continue
        # Indented under a list item, a line goes on the item's text.
        if line.startswith("    ") and not in_paragraph \
                and not LIST_ITEM.match(paragraph_start):
            add_command(examples, name, number, stripped, lang)
            continue
        if not stripped:
            in_paragraph = False
        elif not in_paragraph:
            paragraph_start, in_paragraph = line, True
    return examples


def is_output(line):
    """A line a block shows as what a program writes, not a command: a
    message that starts with the program's name and a colon (`drill_fixed：
    class.csv：第 4 行…` too), or a table."""
    first = line.split()[0]
    return (line.startswith("|") or first.endswith(":") or first.endswith("：")
            or re.match(r"drill_(fixed|seeded)[:：]", line) is not None)


def add_command(examples, document, number, line, lang):
    line = line[2:] if line.startswith("$ ") else line
    if line and not line.startswith("#") and not is_output(line):
        examples.append(Example(document, number, line, lang))


def man_examples(name, lang):
    """The `.Dl $ command` lines of the page's EXAMPLES, each with the
    text before it, which says what it does: its text lines and the
    words of its macros (`.Pa ~/.local/state/drill/record.csv :`); and
    the commands of its literal displays, with what they print."""
    examples, in_examples, said, session = [], False, [], None
    for number, line in enumerate(read(name).split("\n"), 1):
        if line.startswith(".Sh "):
            in_examples = line.split(None, 1)[1].strip() in ("EXAMPLES", "示例")
        elif not in_examples:
            continue
        elif session is not None:
            if line.startswith(".Ed"):
                session = None
            else:
                session.line(number, roff_text(line), lang, comment=" ".join(said))
                said = []
        elif line.startswith(".Bd ") and "-literal" in line.split():
            session = ShownSession(examples, name, number)
        elif line.startswith(".Dl "):
            command = roff_text(line[4:].strip())
            command = command[2:] if command.startswith("$ ") else command
            examples.append(Example(name, number, command, lang, comment=" ".join(said)))
            said = []
        else:
            words = line.partition(" ")[2] if line.startswith(".") else line
            if words.strip():
                said.append(roff_text(words))
    return examples


# The special characters the pages use, by their roff names.
ROFF_CHARACTERS = {"mu": "×", "di": "÷", "oq": "‘", "cq": "’", "pc": "·"}


def roff_text(text):
    """The text of a line as the page shows it: escapes that print nothing
    dropped, special characters (\\(mu, \\[u2588]) as themselves."""
    for escape in ("\\&", "\\:", "\\c"):
        text = text.replace(escape, "")

    def character(match):
        name = match.group(1) or match.group(2)
        if re.fullmatch(r"u[0-9A-F]{4,6}", name):
            return chr(int(name[1:], 16))
        return ROFF_CHARACTERS.get(name, match.group(0))

    text = re.sub(r"\\\((..)|\\\[([^]]+)\]", character, text)
    return text.replace("\\~", " ").replace("\\-", "-").replace("\\e", "\\")


def shows(shown, lines):
    """Whether the lines a document shows are these lines, a line of
    LEFT_OUT standing for one or more left out."""
    if not shown:
        return not lines
    if shown[0] == LEFT_OUT:
        return any(shows(shown[1:], lines[k:]) for k in range(1, len(lines) + 1))
    return bool(lines) and lines[0] == shown[0] and shows(shown[1:], lines[1:])


def zip_readme_examples(name):
    """The zip's README.txt: a Chinese half, then an English one. Its
    commands are typed at the Windows command prompt, which has no `#`
    comments and takes a backslash as a path's separator: the options
    are a two-column list (command, then what it does), examples stand
    indented on their own lines under the text that says what they do,
    and the text names a command inline ("type drill_fixed and press
    Enter", "from a file: drill_fixed < answers.txt")."""
    examples, lang, options = [], CHINESE, False
    lines = read(name).split("\n")

    def add(number, command):
        examples.append(Example(name, number, command, lang, comment="", windows=True))

    for number, line in enumerate(lines, 1):
        underline = lines[number] if number < len(lines) else ""
        if line.startswith("drill @PROJECT_VERSION@") and number > 1:
            lang = ENGLISH
        if re.fullmatch(r"-{3,}|={3,}", underline):
            options = line.strip() in ("Options", "常用选项", "选项")
            continue
        if not line.strip():
            options = False
        elif options and line.startswith("drill_"):
            add(number, re.split(r"\s{2,}", line.strip())[0])
        elif line.startswith("    ") and line.strip().startswith("drill_"):
            add(number, line.strip())
        for match in re.finditer(
                r"(?:type |输入 ?|[:：] ?)(drill_(?:fixed|seeded)(?: [^\s。]*[^\s.。])*?)"
                r"(?= and |\s*后|[.。](?:\s|$))", line):
            add(number, match.group(1))
    return examples


def csv_blocks(name):
    """(line number, text) of each ```csv fence of a Markdown document."""
    blocks, lines = [], read(name).split("\n")
    for number, line in enumerate(lines, 1):
        if line.strip() == "```csv":
            end = next(k for k in range(number, len(lines)) if lines[k].strip() == "```")
            blocks.append((number + 1, "\n".join(l.strip() for l in lines[number:end]) + "\n"))
    return blocks


def man_record_columns(name):
    """The columns a manual page lists for the record, in its order."""
    fields = HEADER.split(",")
    return [line.split()[2] for line in read(name).split("\n")
            if line.startswith(".It Li ") and line.split()[2] in fields]


def read(name):
    with open(os.path.join(SOURCE, name), encoding="utf-8-sig") as f:
        return f.read()


DOCUMENTS = {
    "README.md": lambda: markdown_examples("README.md", ENGLISH),
    "README.zh-CN.md": lambda: markdown_examples("README.zh-CN.md", CHINESE),
    "packaging/windows/README.txt":
        lambda: zip_readme_examples("packaging/windows/README.txt"),
    "man/drill_fixed.6": lambda: man_examples("man/drill_fixed.6", ENGLISH),
    "man/zh_CN/drill_fixed.6": lambda: man_examples("man/zh_CN/drill_fixed.6", CHINESE),
}


# --- What a command line asks for ------------------------------------------

KINDS = "+-x*/"


def distinct_questions(n, ops):
    counts = {"+": (n + 1) * (n + 2) // 2, "-": (n + 1) * (n + 2) // 2,
              "x": (n + 1) ** 2, "/": n * (n + 1)}
    return sum(counts[k] for k in set(ops.replace("*", "x")))


SHORT_OPTIONS = "hr:o:l:"
LONG_OPTIONS = ["help", "version", "range=", "ops=", "learner=", "record=", "report", "html=",
                "open"]
LONG_NAME = {"-h": "--help", "-r": "--range", "-o": "--ops", "-l": "--learner"}


def read_options(args):
    """{long name: value} of args as the programs read them, or None when
    they are no command line of theirs."""
    try:
        options, rest = getopt.getopt(args, SHORT_OPTIONS, LONG_OPTIONS)
    except getopt.GetoptError:
        return None
    names = [LONG_NAME.get(o, o) for o, _ in options]
    if rest or len(names) != len(set(names)):
        return None
    return dict(zip(names, (v for _, v in options)))


def is_name(name):
    return (1 <= len(name) <= 40 and name == name.strip()
            and not any(unicodedata.category(c) == "Cc" for c in name))


def expected_outcome(args):
    """What the programs make of args, read as they read them: ("help",),
    ("version",), ("usage",), ("report",) or ("drill", range, kinds). A
    value that is no value is a mistake wherever it stands; --help and
    --version come before what is checked of the options together (the
    range's room for ten questions, --record's learner, --report's
    company)."""
    settings = read_options(args)
    if settings is None:
        return ("usage",)
    n, ops = settings.get("--range", "50"), settings.get("--ops", "+-")
    if not re.fullmatch(r"[0-9]+", n) or not 1 <= int(n) <= 1000:
        return ("usage",)
    if not ops or any(c not in KINDS for c in ops):
        return ("usage",)
    learner = settings.get("--learner")
    if learner is not None and not is_name(learner):
        return ("usage",)
    if "--help" in settings:
        return ("help",)
    if "--version" in settings:
        return ("version",)
    if "--html" in settings and ("--report" not in settings or not settings["--html"]):
        return ("usage",)
    if "--open" in settings and ("--report" not in settings or settings.get("--html") == "-"):
        return ("usage",)
    if "--report" in settings:
        # A report reads every drill, whatever its settings.
        return ("usage",) if "--range" in settings or "--ops" in settings else ("report",)
    if distinct_questions(int(n), ops) < 10:
        return ("usage",)
    if learner is None and "--record" in settings:
        return ("usage",)
    return ("drill", int(n), ops)


def opens_a_page(args):
    """Whether a report's args open its page where --open puts it, beside
    the record, which need not be there."""
    settings = read_options(args)
    return "--open" in settings and "--html" not in settings


def record_asked(args):
    """(learner, --record's file or None) of a drill's args; None without
    a learner."""
    settings = read_options(args)
    if "--learner" not in settings:
        return None
    return settings["--learner"], settings.get("--record")


DEFAULT_RECORD = os.path.join(".local", "state", "drill", "record.csv")


KINDS_SAID = [(("times table", "multiplication", "乘法"), "x"),
              (("division", "除法"), "/"), (("addition", "加法", "加减法"), "+"),
              (("subtraction", "减法", "加减法"), "-")]
SAYS_USAGE_ERROR = re.compile(r"usage error|用法错误|exit (status )?2|状态 2")
SIGN_OF = {"+": "+", "-": "-", "×": "x", "÷": "/"}
QUESTION = re.compile(r"^(\d+) (\S) (\d+) = $", re.MULTILINE)


def keeps_to_rule(left, sign, right, n, ops):
    kind = SIGN_OF.get(sign)
    if kind is None or kind not in ops.replace("*", "x"):
        return False
    if kind == "+":
        return left <= n and right <= n and left + right <= n
    if kind == "-":
        return left <= n and right <= left
    if kind == "x":
        return left <= n and right <= n
    return 1 <= right <= n and left % right == 0 and left // right <= n


# --- The record ----------------------------------------------------------

HEADER = "started,learner,program,range,ops,question_no,question,answer,attempts,points,seconds"
BOM, CRLF = b"\xef\xbb\xbf", b"\r\n"
STARTED = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d")
RESULT_OF = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "×": lambda a, b: a * b,
             "÷": lambda a, b: a // b if b and a % b == 0 else None}
# A record a document names, as a path or a file name: `~/.local/state/
# drill/record.csv`, `class.csv`.
NAMED_RECORD = re.compile(r"[^\s\"“”'‘’()（），,:：]+\.csv\b")


def record_rows(text):
    """The rows of a record's text (the mark taken off) by the header's names."""
    return list(csv.DictReader(io.StringIO(text, newline="")))


def row_faults(row):
    """What is wrong with one row of a record in itself: the form of its
    time, its question's result, its points for the attempts read, the
    seconds they took."""
    faults = []
    if not STARTED.fullmatch(row["started"]):
        faults.append(f"started {row['started']!r}")
    if row["question_no"] not in [str(k) for k in range(1, 11)]:
        faults.append(f"question_no {row['question_no']!r}")
    question = re.fullmatch(r"(\d+) ([-+×÷]) (\d+)", row["question"])
    if not question:
        return faults + [f"question {row['question']!r}"]
    result = RESULT_OF[question[2]](int(question[1]), int(question[3]))
    if row["answer"] != str(result):
        faults.append(f"answer {row['answer']!r} to {row['question']!r}")
    attempts = row["attempts"].split(" ") if row["attempts"] else []
    if len(attempts) > 3 or not all(re.fullmatch(r"\?|-?\d+", a) for a in attempts):
        faults.append(f"attempts {row['attempts']!r}")
    right_at = attempts.index(row["answer"]) if row["answer"] in attempts else None
    if right_at is not None and right_at != len(attempts) - 1:
        faults.append(f"attempts {row['attempts']!r} go on after the right answer")
    points = "0" if right_at is None else str((10, 7, 5)[min(right_at, 2)])
    if row["points"] != points:
        faults.append(f"points {row['points']!r} for attempts {row['attempts']!r}")
    if not re.fullmatch(r"\d+\.\d" if attempts else "", row["seconds"]):
        faults.append(f"seconds {row['seconds']!r} for attempts {row['attempts']!r}")
    return faults


# --- Running one ---------------------------------------------------------

class CleanFolder:
    """An empty folder to run in, with a folder of the programs' names
    first on PATH, as an installed drill would be."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="drill-example-")
        self.bin = tempfile.mkdtemp(prefix="drill-example-bin-")
        for name, program in PROGRAMS.items():
            self.place(os.path.join(self.bin, name), program)
        # A browser that opens every page: --open's page is shown, and
        # nothing of the machine's is started.
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(opener, 0o755)

    @staticmethod
    def place(link, program):
        """A script that starts the program (under its emulator, for a
        target's) with its clock frozen."""
        os.makedirs(os.path.dirname(link), exist_ok=True)
        command = program_command(program, (), {"LD_PRELOAD": FIXED_TIME_LIBRARY})
        with open(link, "w") as f:
            f.write(f"#!/bin/sh\nexec {shlex.join(command)} \"$@\"\n")
        os.chmod(link, 0o755)

    def rooted(self, word):
        """word, or the value of a `--name=value` word, with a path the
        document names outside the folder moved into it: `~/` is the home
        the run is given (the folder itself), and an absolute path (a
        drive's too, as `E:/class.csv`) is made under the folder, its own
        folder created, as a USB stick is there before the drill runs."""
        prefix, value = re.fullmatch(r"(--[\w-]+=)?(.*)", word, re.DOTALL).groups()
        if value.startswith("~/"):
            value = os.path.join(self.path, value[2:])
        elif re.match(r"/|[A-Za-z]:/", value):
            value = os.path.join(self.path, value.replace(":", "", 1).lstrip("/"))
            os.makedirs(os.path.dirname(value), exist_ok=True)
        return (prefix or "") + value

    def provide(self, word):
        """The file of the source tree that word, or the value of a
        `--name=value` word, names by its path there (`tests/records/
        sample.csv`), copied to the same path in the folder, as a command
        run in a checkout finds it."""
        value = re.fullmatch(r"(--[\w-]+=)?(.*)", word, re.DOTALL).group(2)
        source = os.path.join(SOURCE, value)
        if "/" in value and not re.match(r"[/~]|[A-Za-z]:/", value) and os.path.isfile(source):
            os.makedirs(os.path.dirname(os.path.join(self.path, value)), exist_ok=True)
            shutil.copyfile(source, os.path.join(self.path, value))

    def contents(self):
        """{path in the folder: (mode, bytes of a file or None)}"""
        found = {}
        for folder, dirs, files in os.walk(self.path):
            for entry in dirs + files:
                path = os.path.join(folder, entry)
                mode = os.lstat(path).st_mode
                data = None
                if entry in files and not os.path.islink(path):
                    with open(path, "rb") as f:
                        data = f.read()
                found[os.path.relpath(path, self.path)] = (mode, data)
        return found

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)
        shutil.rmtree(self.bin, ignore_errors=True)


def run_in(folder, command, lang):
    """Runs the command line as a shell would, with standard input empty
    unless it says otherwise and no terminal at all: the drill then ends
    after its verdict instead of waiting for a key. The folder is its home
    and XDG_STATE_HOME is unset, so that the default record is made there,
    never in the real home."""
    env = {"PATH": folder.bin + os.pathsep + os.environ["PATH"], "LANG": lang,
           "TZ": "UTC", "HOME": folder.path, "DRILL_FIXED_TIME": TODAY_SECONDS}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    with open(os.devnull, "rb") as nothing:
        proc = subprocess.run(["sh", "-c", command], cwd=folder.path, env=env,
                              stdin=nothing, capture_output=True,
                              start_new_session=True, timeout=DEADLINE)
    return proc.returncode, proc.stdout, proc.stderr


def decoded(data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gbk", errors="replace")


def program_part(words):
    """(name, as typed, args, input file, variables set) of a simple command that starts one of the
    programs, or None."""
    assignments = []
    while words and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*=.*", words[0]):
        assignments, words = assignments + [words[0]], words[1:]
    if not words or os.path.basename(words[0]) not in PROGRAMS:
        return None
    args, stdin = [], None
    rest = iter(words[1:])
    for word in rest:
        if word == "<":
            stdin = next(rest, None)
        elif word.startswith("<"):
            stdin = word[1:]
        else:
            args.append(word)
    return os.path.basename(words[0]), words[0], args, stdin, assignments


class Checker:
    """Checks one document's examples; each failure is one message."""

    def __init__(self, test):
        self.test = test
        self.presets = json.loads(read("CMakePresets.json"))

    def check(self, example):
        if re.search(r"\S\s{2,}[^\s#]", example.command):
            self.test.fail(f"{example}: an explanation without `#` before it"
                           " is part of the command when pasted")
        for part in re.split(r"\s*&&\s*", example.command):
            words = shlex.split(part.replace("\\", "/") if example.windows else part)
            program = program_part(words)
            if program:
                self.run_program(example, *program)
            else:
                self.check_other(example, words)

    # The programs.

    def run_program(self, example, name, as_typed, args, stdin, assignments):
        expected = expected_outcome(args)
        claims_usage = bool(SAYS_USAGE_ERROR.search(example.comment))
        if claims_usage != (expected == ("usage",)):
            self.test.fail(f"{example}: the programs read {args} as {expected[0]}, "
                           f"the document says {'a usage error' if claims_usage else 'otherwise'}")
        folder = CleanFolder()
        try:
            if "/" in as_typed:  # the program where the document says it is
                folder.place(os.path.join(folder.path, as_typed), PROGRAMS[name])
            answers = None
            if stdin:
                answers = self.answers_file(folder, name, stdin, expected)
            for arg in args:
                folder.provide(arg)
            run_args = [folder.rooted(arg) for arg in args]
            report = None
            if expected[0] == "report":
                given = read_options(run_args).get("--record") or \
                    os.path.join(folder.path, DEFAULT_RECORD)
                report = (given, os.path.relpath(os.path.join(folder.path, given), folder.path),
                          os.path.isfile(os.path.join(folder.path, given)))
            before = folder.contents()
            status, out, err = run_in(folder, shlex.join([*assignments, as_typed, *run_args]) +
                                      (f" < {shlex.quote(stdin)}" if stdin else ""),
                                      example.lang)
            after = folder.contents()
            written = {path: found for path, found in after.items() if before.get(path) != found}
            record = None
            if expected[0] == "drill" and record_asked(args):
                named = record_asked(run_args)[1]
                record = os.path.relpath(os.path.join(folder.path, named), folder.path) \
                    if named else DEFAULT_RECORD
        finally:
            folder.close()
        text, errors = decoded(out), decoded(err)
        where = f"{example}: status {status}, output {text[:300]!r}, errors {errors[:300]!r}"
        for shown in re.findall(r'"([^"]+)"|“([^”]+)”', example.comment):
            shown = "".join(shown)
            self.test.assertIn(shown + "\n", text, f"{where}: the output shown")
        kind = expected[0]
        if kind == "usage":
            self.test.assertEqual(status, 2, where)
            self.test.assertEqual(out, b"", where)
            self.test.assertIn(f"{name} --help", errors, where)
        elif kind == "version":
            self.test.assertEqual((status, text, err), (0, f"{name} {VERSION}\n", b""), where)
        elif kind == "report":
            if not opens_a_page(args):
                self.check_report(example, where, status, out, errors, *report)
        elif kind == "help":
            self.test.assertEqual((status, err), (0, b""), where)
            self.test.assertIn(name, text, where)
            for option in ("-r", "-o", "-l", "--learner", "--record", "--help", "--version"):
                self.test.assertIn(option, text, where)
            lang = example.lang
            for variable in ("LANG", "LC_MESSAGES", "LC_ALL"):  # the last wins
                for assignment in assignments:
                    if assignment.startswith(variable + "="):
                        lang = assignment.split("=", 1)[1]
            self.test.assertEqual(re.search(r"[\u4e00-\u9fff]", text) is not None,
                                  lang.startswith("zh"), f"{where}: language")
        else:
            self.check_drill(where, status, text, errors, expected, answers)
            self.check_what_is_said(example, expected)
        if example.shown is not None:
            self.check_shown(example, where, out)
        page = read_options(args).get("--html") if kind == "report" else None
        if kind == "report" and opens_a_page(args):
            # The page beside the record, there or not: report.html beside
            # the default one, its folders made where they were not.
            self.check_opened_page(where, status, errors, written, report)
            return
        if page and page != "-" and report[2]:
            # The page, written whole, and nothing else.
            self.test.assertEqual(sorted(written), [page], f"{where}: files written")
            mode, data = written[page]
            self.test.assertEqual(stat.S_IMODE(mode), 0o600, where)
            self.test.assertTrue(data.startswith(b"<!DOCTYPE html>\n"), where)
        elif kind != "drill" or not record:
            self.test.assertEqual(sorted(written), [], f"{where}: files written")
        else:
            self.check_record(example, where, written, record, name, args, text)

    def check_opened_page(self, where, status, errors, written, report):
        given, record, _ = report
        if EMULATOR:
            # The program hands the browser its environment, and the host's
            # loader says it cannot preload the target's clock into it.
            errors = "".join(line for line in errors.splitlines(True)
                             if not line.startswith("ERROR: ld.so: object "))
        self.test.assertEqual((status, errors), (0, ""), where)
        if record == DEFAULT_RECORD:
            page = os.path.join(os.path.dirname(DEFAULT_RECORD), "report.html")
        else:
            page = re.sub(r"(?<=[^/])\.[^./]*$", "", record) + ".html"
        folders = [os.path.dirname(page)]
        while os.path.dirname(folders[-1]):
            folders.append(os.path.dirname(folders[-1]))
        self.test.assertEqual(sorted(set(written) - set(folders)), [page],
                              f"{where}: files written")
        self.test.assertTrue(written[page][1].startswith(b"<!DOCTYPE html>\n"), where)

    def check_shown(self, example, where, out):
        """What the document shows the command printing, line for line."""
        lines = out.decode("utf-8", errors="replace").split("\n")
        self.test.assertEqual(lines[-1], "", f"{where}: the output ends in a line end")
        if not shows(example.shown, lines[:-1]):
            self.test.fail(f"{where}: the output shown differs from the output:\n" + "\n".join(
                difflib.unified_diff(example.shown, lines[:-1], example.document, "the output",
                                     lineterm="")))

    def check_report(self, example, where, status, out, errors, given, record, present):
        """A report of the record read, which is there when it is a file of
        the source tree (put in place as in a checkout); of one not there,
        one line that names it. The record the document names is the one
        read; that nothing is written is checked with every command."""
        if present:
            self.test.assertEqual((status, errors), (0, ""), where)
        else:
            self.test.assertEqual((status, out, errors.count("\n")), (1, b"", 1), where)
            self.test.assertIn(given, errors, where)
        for said in NAMED_RECORD.findall(example.comment):
            said = said[2:] if said.startswith("~/") else said.lstrip("/")
            self.test.assertTrue(("/" + record).endswith("/" + said),
                                 f"{where}: the document names {said}, the report read {record}")

    def check_record(self, example, where, written, record, name, args, text):
        """The ten rows of the drill shown in text, in a record that was not
        there before: new, in folders of its own where it is the default,
        private to the user where it is the default (as the umask allows
        where it is named), and the one the document names."""
        learner, named = record_asked(args)
        made = [os.path.dirname(record)] if not named else []
        while made and os.path.dirname(made[-1]):
            made.append(os.path.dirname(made[-1]))
        self.test.assertEqual(sorted(written), sorted([record, *made]), f"{where}: files written")
        for folder in made:
            self.test.assertEqual(oct(written[folder][0] & 0o7777), oct(0o700),
                                  f"{where}: the mode of {folder}")
        mode, data = written[record]
        umask = os.umask(0)
        os.umask(umask)
        self.test.assertEqual(oct(mode & 0o7777), oct(0o666 & ~umask if named else 0o600),
                              f"{where}: the record's mode")
        header = BOM + HEADER.encode() + CRLF
        self.test.assertEqual(data[:len(header)], header, f"{where}: the record's start")
        self.test.assertTrue(data.endswith(CRLF) and data.count(b"\n") == data.count(CRLF),
                             f"{where}: line ends in {data!r}")
        rows = record_rows(data[len(BOM):].decode("utf-8"))
        shown = [f"{left} {sign} {right}" for left, sign, right in QUESTION.findall(text)]
        self.test.assertEqual([row["question"] for row in rows], shown, f"{where}: the questions")
        ops = read_options(args).get("--ops", "+-")
        n = read_options(args).get("--range", "50")
        for number, row in enumerate(rows, 1):
            self.test.assertEqual(row_faults(row), [], f"{where}: row {number}, {row}")
            self.test.assertEqual(
                (row["learner"], row["program"], row["range"], row["ops"], row["question_no"]),
                (learner, name, str(int(n)), ops, str(number)), f"{where}: row {number}")
        self.test.assertEqual({row["started"][-6:] for row in rows}, {"+00:00"},
                              f"{where}: the time, in UTC")
        self.test.assertEqual(len({row["started"] for row in rows}), 1, f"{where}: one drill")
        for said in NAMED_RECORD.findall(example.comment):
            said = said[2:] if said.startswith("~/") else said.lstrip("/")
            self.test.assertTrue(("/" + record).endswith("/" + said),
                                 f"{where}: the document names {said}, the rows went to {record}")

    def check_what_is_said(self, example, expected):
        """The range and kinds the document names are the ones asked for."""
        _, n, ops = expected
        numbers = [int(x) for x in re.findall(r"(?<![A-Za-z0-9_.-])\d+(?![A-Za-z0-9_.-])", example.comment)]
        if numbers:
            largest = {n, n * n} if "/" in ops else {n}  # the number divided goes to N × N
            self.test.assertIn(max(numbers), largest, f"{example}: the range said, {example.comment!r}")
        for words, kinds in KINDS_SAID:
            if any(word in example.comment.lower() for word in words):
                self.test.assertLessEqual(set(kinds), set(ops.replace("*", "x")),
                                          f"{example}: the kinds said, {example.comment!r}")

    @staticmethod
    def answers_file(folder, name, stdin, expected):
        """Right answers to drill_fixed's questions (the same on every run);
        anything else gets answers that are all wrong."""
        n, ops = (expected[1], expected[2]) if expected[0] == "drill" else (50, "+-")
        questions = questions_for_seed(1, n, ops)
        misses = [0] * 10 if name == "drill_fixed" else [3] * 10
        with open(os.path.join(folder.path, stdin), "wb") as f:
            f.write(answers_for(questions, misses))
        return misses

    def check_drill(self, where, status, text, errors, expected, answers):
        _, n, ops = expected
        self.test.assertEqual(status, 0, where)
        questions = QUESTION.findall(text)
        self.test.assertEqual(len(questions), 10, where)
        for left, sign, right in questions:
            self.test.assertTrue(keeps_to_rule(int(left), sign, int(right), n, ops),
                                 f"{where}: {left} {sign} {right} with -r {n} -o {ops}")
        if answers == [0] * 10:
            self.test.assertIn("\nSMART\n", text, f"{where}: every answer right")

    # Everything else: what it names must exist.

    def check_other(self, example, words):
        while words and (words[0] == "sudo" or "=" in words[0]):
            words = words[1:]
        if not words:
            return
        tool, rest = words[0], words[1:]
        if tool in ("cmake", "ctest", "cpack"):
            self.check_cmake(example, tool, rest)
        elif tool in ("apt", "apt-get", "dpkg"):
            for word in rest:
                if word.endswith(".deb"):
                    self.check_package_name(example, word)
        elif tool == "man":
            for word in rest:
                if "/" in word:
                    self.test.assertTrue(os.path.isfile(os.path.join(SOURCE, word)),
                                         f"{example}: no {word}")
        elif re.fullmatch(r"drill-[\d.]+-win64\.exe", tool):
            self.check_installer(example, tool, rest)
        elif "/" in tool:
            path = os.path.join(SOURCE, tool)
            self.test.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK),
                                 f"{example}: no program {tool} in the source tree")
        else:
            self.test.fail(f"{example}: {tool} is no command the tests know")
        for word in re.findall(r"\S+\.(?:deb|zip|exe)\b", example.comment):
            self.check_package_name(example, word)

    def check_installer(self, example, tool, options):
        """The installer's options are its script's, and each learner named
        is one the drill takes, as the installer asks it."""
        self.check_package_name(example, tool)
        script = read("packaging/windows/installer.nsi")
        for option in options:
            with self.test.subTest(option=option):
                self.test.assertRegex(option, r"\A/(S|D=.+|LEARNERS=.+)\Z", example)
                if option.startswith("/LEARNERS="):
                    self.test.assertIn('"/LEARNERS="', script)
                    for name in option[len("/LEARNERS="):].split(","):
                        done = subprocess.run(program_command(
                                                  DRILL_FIXED, ("--learner", name, "--version")),
                                              capture_output=True, timeout=DEADLINE,
                                              env={"LANG": "C.UTF-8"})
                        self.test.assertEqual(done.returncode, 0, f"{example}: {name}")

    def check_package_name(self, example, path):
        match = re.search(r"drill[-_](\d+\.\d+\.\d+)", path)
        if match:
            self.test.assertEqual(match.group(1), VERSION, f"{example}: version in {path}")
        folder = os.path.dirname(path.lstrip("./")) if path.startswith("./build") else ""
        if folder:
            self.test.assertIn(folder, self.binary_dirs(), f"{example}: {path}")

    def check_cmake(self, example, tool, args):
        kind = {"ctest": "testPresets", "cpack": "packagePresets"}.get(tool, "configurePresets")
        if tool == "cmake":
            if "--build" in args:
                kind = "buildPresets"
            elif "--workflow" in args:
                kind = "workflowPresets"
            if "--install" in args:
                folder = args[args.index("--install") + 1]
                self.test.assertIn(folder, self.binary_dirs(), f"{example}: {folder}")
                return
        for i, arg in enumerate(args):
            name = None
            if arg == "--preset" and i + 1 < len(args):
                name = args[i + 1]
            elif arg.startswith("--preset="):
                name = arg.split("=", 1)[1]
            if name:
                names = [p["name"] for p in self.presets.get(kind, [])]
                self.test.assertIn(name, names, f"{example}: no {kind[:-1]} {name!r}")

    def binary_dirs(self):
        configure = {p["name"]: p for p in self.presets["configurePresets"]}

        def binary_dir(preset):
            if "binaryDir" in preset:
                return preset["binaryDir"]
            parents = preset.get("inherits", [])
            for parent in [parents] if isinstance(parents, str) else parents:
                found = binary_dir(configure[parent])
                if found:
                    return found
            return None

        dirs = set()
        for name, preset in configure.items():
            folder = binary_dir(preset)
            if folder:
                dirs.add(folder.replace("${sourceDir}/", "").replace("${presetName}", name))
        return dirs


class DocumentExamples(unittest.TestCase):
    def check_document(self, name):
        examples = DOCUMENTS[name]()
        self.assertTrue(examples, f"{name} shows no command")
        checker = Checker(self)
        for example in examples:
            with self.subTest(example=repr(example)):
                checker.check(example)

    def test_readme(self):
        self.check_document("README.md")

    def test_chinese_readme(self):
        self.check_document("README.zh-CN.md")

    def test_zip_readme(self):
        self.check_document("packaging/windows/README.txt")

    def test_manual_page(self):
        self.check_document("man/drill_fixed.6")

    def test_chinese_manual_page(self):
        self.check_document("man/zh_CN/drill_fixed.6")

    def test_a_report_shown_in_each_language(self):
        """Both READMEs and both pages show a report with what it prints."""
        for name in ("README.md", "README.zh-CN.md", *MANUAL_PAGES):
            with self.subTest(document=name):
                shown = [example for example in DOCUMENTS[name]() if example.shown
                         and expected_outcome(shlex.split(example.command)[1:]) == ("report",)]
                self.assertTrue(shown, f"{name} shows no report")

    def test_inline_commands_name_presets_that_exist(self):
        """Commands in the running text (`cpack --preset windows-zip`)
        name presets too; a span may be broken across lines."""
        checker = Checker(self)
        for name in ("README.md", "README.zh-CN.md"):
            text = read(name)
            for match in re.finditer(r"`((?:cmake|ctest|cpack) [^`]*--preset[^`]*)`", text):
                line = text.count("\n", 0, match.start()) + 1
                command = " ".join(match.group(1).split())
                with self.subTest(document=name, command=command):
                    checker.check_other(Example(name, line, command, ENGLISH),
                                        shlex.split(command))


class ReadingTheDocuments(unittest.TestCase):
    """The readers themselves, on the forms the documents use."""

    def test_comments_and_command_lines(self):
        cases = [
            ("drill_fixed -r 10   # sums", ("drill_fixed -r 10", "sums")),
            ("drill_fixed -o '#'", ("drill_fixed -o '#'", "")),
            ("drill_fixed --version", ("drill_fixed --version", "")),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(split_comment(line), expected)

    def test_outcomes(self):
        cases = [
            ([], ("drill", 50, "+-")),
            (["-r", "10", "-o", "x"], ("drill", 10, "x")),
            (["-hr10"], ("help",)),
            (["--vers"], ("version",)),
            (["--ran=10"], ("drill", 10, "+-")),
            (["-r", "1"], ("usage",)),
            (["-r", "2"], ("drill", 2, "+-")),
            (["-r", "10", "10"], ("usage",)),
            (["-r", "10", "-r", "10"], ("usage",)),
            (["-o", "q"], ("usage",)),
            (["-l", "小明"], ("drill", 50, "+-")),
            (["-lMing", "-r", "10"], ("drill", 10, "+-")),
            (["--learner=Ming", "--rec", "class.csv"], ("drill", 50, "+-")),
            (["-l", "小" * 40], ("drill", 50, "+-")),
            (["--record", "class.csv"], ("usage",)),
            (["-l", ""], ("usage",)),
            (["-l", " Ming"], ("usage",)),
            (["-l", "Ming "], ("usage",)),
            (["-l", "M\ting"], ("usage",)),
            (["-l", "x" * 41], ("usage",)),
            (["-l", "Ming", "-l", "Ming"], ("usage",)),
            (["--record", "class.csv", "-h"], ("help",)),
            (["-r", "1", "--version"], ("version",)),
            (["--report"], ("report",)),
            (["--rep", "-l", "Ming"], ("report",)),
            (["--report", "--record", "class.csv"], ("report",)),
            (["--report", "-lMing", "--record=c.csv"], ("report",)),
            (["--report", "-h"], ("help",)),
            (["--report", "-r", "10"], ("usage",)),
            (["-o", "x", "--report"], ("usage",)),
            (["--report", "--report"], ("usage",)),
            (["--report", "-l", ""], ("usage",)),
            (["--report", "Ming"], ("usage",)),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(expected_outcome(args), expected)

    def test_the_record_asked_for(self):
        cases = [([], None), (["-r", "10"], None), (["-l", "Ming"], ("Ming", None)),
                 (["-lMing", "--rec=c.csv"], ("Ming", "c.csv")),
                 (["--record", "/media/usb/c.csv", "--learner", "小明"],
                  ("小明", "/media/usb/c.csv"))]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(record_asked(args), expected)

    def test_paths_moved_into_the_clean_folder(self):
        folder = CleanFolder()
        try:
            root = folder.path
            cases = [("c.csv", "c.csv"), ("-r", "-r"), ("~/c.csv", f"{root}/c.csv"),
                     ("/media/usb/c.csv", f"{root}/media/usb/c.csv"),
                     ("--record=/media/usb/c.csv", f"--record={root}/media/usb/c.csv"),
                     ("E:/班级/c.csv", f"{root}/E/班级/c.csv")]
            for word, expected in cases:
                with self.subTest(word=word):
                    self.assertEqual(folder.rooted(word), expected)
            for made in ("media/usb", "E/班级"):
                self.assertTrue(os.path.isdir(os.path.join(root, made)), made)
        finally:
            folder.close()

    def test_roff_text(self):
        cases = [("\\&.\\&.\\&.", "..."), ("5 \\(mu 3", "5 × 3"),
                 ("\\[u2588]\\[u2588] 72", "██ 72"), ("\\[u25CF] \\[pc]", "● ·"),
                 ("\\(oq7\\~\\(mu\\~8\\(cq", "‘7 × 8’"), ("\\-\\-report", "--report"),
                 ("drill\\erecord.csv", "drill\\record.csv"), ("对\\:\\c", "对")]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(roff_text(text), expected)

    def test_output_shown_with_lines_left_out(self):
        lines = ["Ming", "  4 drills", "  The last drills:", "    72"]
        cases = [(lines, True), (lines[:-1], False), (lines + [""], False),
                 (["Ming", "...", "    72"], True), (["Ming", "..."], True),
                 (["...", "    72"], True), (["Ming", "...", "  4 drills", "...", "    72"], False),
                 (["Ming", "...", "  The last drills:", "...", "    72"], False),
                 (["Ming", "...", "  4 drills", "  The last drills:", "    72"], False),
                 (["...", "Ming", "  4 drills", "  The last drills:", "    72"], False),
                 (["...", "  The last drills:", "..."], True), (["Ming", "  4 drills"], False)]
        for shown, expected in cases:
            with self.subTest(shown=shown):
                self.assertEqual(shows(shown, lines), expected)
        self.assertTrue(shows([], []))
        self.assertFalse(shows(["..."], []))

    def test_rows_that_hold_together(self):
        row = dict(zip(HEADER.split(","), ["2026-12-23T09:30:05+08:00", "小明", "drill_fixed",
                                          "10", "x", "2", "2 × 1", "2", "3 ? 2", "5", "11.8"]))
        self.assertEqual(row_faults(row), [])
        faults = [({"started": "2026-12-23 09:30:05"}, "started"),
                  ({"question_no": "11"}, "question_no"), ({"question": "2 x 1"}, "question"),
                  ({"answer": "3", "attempts": "1 ? 3"}, "answer"), ({"points": "7"}, "points"),
                  ({"attempts": "2 2", "points": "10"}, "go on after"),
                  ({"attempts": "3 3 3 3", "points": "0"}, "attempts"),
                  ({"attempts": "", "points": "0"}, "seconds"), ({"seconds": "11"}, "seconds"),
                  ({"question": "7 ÷ 0", "answer": "0", "attempts": "", "points": "0", "seconds": ""},
                   "answer")]
        for change, fault in faults:
            with self.subTest(change=change):
                found = row_faults({**row, **change})
                self.assertEqual(len(found), 1, found)
                self.assertIn(fault, found[0])

    def test_questions_keep_to_their_rule(self):
        cases = [((3, "+", 7, "+-"), True), ((3, "+", 8, "+-"), False),
                 ((7, "-", 8, "+-"), False), ((10, "×", 10, "x"), True),
                 ((11, "×", 1, "x"), False), ((3, "×", 3, "+-"), False),
                 ((80, "÷", 8, "/"), True), ((81, "÷", 8, "/"), False),
                 ((99, "÷", 9, "/"), False), ((4, "×", 2, "*"), True)]
        for (left, sign, right, ops), expected in cases:
            with self.subTest(question=(left, sign, right, ops)):
                self.assertEqual(keeps_to_rule(left, sign, right, 10, ops), expected)


class RecordsShown(unittest.TestCase):
    """The records the documents show are what the programs write: their
    header, and rows that hold together, drill_fixed's with the questions
    it asks."""

    def test_samples_in_the_readmes(self):
        for name in ("README.md", "README.zh-CN.md"):
            blocks = csv_blocks(name)
            self.assertTrue(blocks, f"{name} shows no record")
            for number, text in blocks:
                with self.subTest(document=name, line=number):
                    self.assertEqual(text.split("\n")[0], HEADER)
                    for row in record_rows(text):
                        self.assertEqual(row_faults(row), [], row)
                        if row["program"] == "drill_fixed":
                            asked, _ = questions_for_seed(1, int(row["range"]), row["ops"])[
                                int(row["question_no"]) - 1]
                            self.assertEqual(row["question"] + " = \n", asked, row)

    def test_the_header_wherever_it_is_written(self):
        for name in DOCUMENTS:
            for header in re.findall(r"started,learner[a-z_,]*", read(name)):
                with self.subTest(document=name):
                    self.assertEqual(header, HEADER)

    def test_the_columns_the_manual_pages_list(self):
        for name in MANUAL_PAGES:
            with self.subTest(page=name):
                self.assertEqual(man_record_columns(name), HEADER.split(","))


# --- The manual pages ------------------------------------------------------

MANUAL_PAGES = ("man/drill_fixed.6", "man/zh_CN/drill_fixed.6")


class ManualPagesFormatCleanly(unittest.TestCase):
    def formats_cleanly(self, command):
        if not shutil.which(command[0]):
            self.skipTest(f"{command[0]} is not installed")
        proc = subprocess.run(command, cwd=SOURCE, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=DEADLINE,
                              env={"PATH": os.environ["PATH"], "LANG": "C.UTF-8"})
        self.assertEqual((proc.returncode, decoded(proc.stdout + proc.stderr)), (0, ""),
                         shlex.join(command))

    def test_groff(self):
        commands = [["groff", "-mandoc", "-ww", "-z", "-Kutf8", "-Tutf8", page]
                    for page in MANUAL_PAGES]
        commands.append(["groff", "-mandoc", "-ww", "-z", "-Tutf8", MANUAL_PAGES[0]])
        for command in commands:
            with self.subTest(command=shlex.join(command)):
                self.formats_cleanly(command)

    def test_the_english_page_is_ascii(self):
        """Its other characters are escapes (\\(mu), so that it reads the
        same in any locale's man."""
        for number, line in enumerate(read(MANUAL_PAGES[0]).split("\n"), 1):
            with self.subTest(line=number):
                self.assertTrue(line.isascii(), line)

    def test_mandoc_lint(self):
        for page in MANUAL_PAGES:
            with self.subTest(page=page):
                self.formats_cleanly(["mandoc", "-Tlint", "-W", "warning", page])

    # Of mandoc's style notes, those that show in the formatted page: a
    # delimiter mandoc would set apart at the end of a line (a Chinese
    # character is taken for one), and source lines too long to read.
    # Others (".Os drill" given explicitly) are the page's choice.
    STYLE_FAULTS = ("trailing delimiter", "input text line longer than")

    def test_mandoc_style(self):
        if not shutil.which("mandoc"):
            self.skipTest("mandoc is not installed")
        for page in MANUAL_PAGES:
            with self.subTest(page=page):
                proc = subprocess.run(["mandoc", "-Tlint", "-W", "style", page], cwd=SOURCE,
                                      capture_output=True, stdin=subprocess.DEVNULL,
                                      timeout=DEADLINE, env={"PATH": os.environ["PATH"]})
                faults = [line for line in decoded(proc.stdout + proc.stderr).splitlines()
                          if any(fault in line for fault in self.STYLE_FAULTS)]
                self.assertEqual(faults, [])

    def skip_without_man(self):
        if not shutil.which("man"):
            self.skipTest("man is not installed")

    @staticmethod
    def man(page, lang, width=80):
        """man -l's (status, page as formatted, what it printed on stderr),
        in lang alone: no LC_ALL or LC_* of the caller's to override it."""
        proc = subprocess.run(["man", "-l", page], cwd=SOURCE, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=DEADLINE,
                              env={"PATH": os.environ["PATH"], "LANG": lang,
                                   "MANWIDTH": str(width)})
        return proc.returncode, decoded(proc.stdout), decoded(proc.stderr)

    # What troff says of a character the device cannot draw.
    MISSING_CHARACTER = re.compile(r"warning: .*special character '?u([0-9A-F]{4,6})'?")

    def test_man_in_the_c_locale(self):
        """In the C locale man formats for ASCII, and troff leaves out each
        character that has no ASCII form, with a warning: the report's
        marks gone from the example's grid and its bars from the scores,
        and the warnings printed over the page in the pager. The English
        page formats there without one. The Chinese page's own text cannot
        be drawn there at all, so only its Chinese characters may be missing."""
        self.skip_without_man()
        for page, chinese_text in zip(MANUAL_PAGES, (False, True)):
            with self.subTest(page=page):
                status, _, errors = self.man(page, "C")
                faults = []
                for line in errors.splitlines():
                    missing = self.MISSING_CHARACTER.search(line)
                    if chinese_text and missing and unicodedata.east_asian_width(
                            chr(int(missing.group(1), 16))) in "WF":
                        continue
                    faults.append(line)
                self.assertEqual((status, faults), (0, []))

    # Where a sentence goes on across a source line, the line's end is a
    # space in the formatted page unless the source says otherwise (\c, or
    # Ns after a macro); after Chinese punctuation that space is a gap in
    # the text wherever it does not fall at the end of an output line.
    CHINESE_PUNCTUATION_THEN_SPACE = re.compile(r"[。，、；：] ")

    def test_no_space_after_chinese_punctuation(self):
        """At the usual widths, and at one so wide that no paragraph wraps,
        where every source line's end shows. Formatted for UTF-8 as in any
        UTF-8 locale, so that no Chinese locale need be there."""
        self.skip_without_man()
        for width in (60, 80, 100, 1000):
            with self.subTest(width=width):
                status, text, errors = self.man(MANUAL_PAGES[1], ENGLISH, width)
                self.assertEqual((status, errors), (0, ""))
                faults = [f"line {number}: {line[max(0, gap.start() - 15):gap.end() + 15]}"
                          for number, line in enumerate(text.split("\n"), 1)
                          for gap in self.CHINESE_PUNCTUATION_THEN_SPACE.finditer(line)]
                if faults:
                    self.fail("a space after Chinese punctuation at\n" + "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
