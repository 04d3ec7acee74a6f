"""The command line, as console programs have it: --help and --version
answer and end, anything else is a usage error, and no drill is started."""

import errno
import functools
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, DEADLINE, EMULATOR,
                           program_command)

VERSION = os.environ["DRILL_VERSION"]
PROGRAMS = {"drill_fixed": DRILL_FIXED, "drill_seeded": DRILL_SEEDED}
USAGE_ERROR = 2
TRY_HELP = "Try '{name} --help' for more information.\n"
TRY_HELP_CHINESE = "请用“{name} --help”查看用法。\n"
CLOSED_STDOUT = ("sh", "-c", 'exec "$0" "$@" >&-')


def run(program, args, stdout=subprocess.PIPE, wrapper=(), **env):
    environment = {"PATH": os.environ["PATH"], "LANG": "C", **env}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            environment[name] = os.environ[name]
    done = subprocess.run([*wrapper, *program_command(program, args)],
                          stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment,
                          timeout=DEADLINE, start_new_session=True)
    return done.returncode, done.stdout or b"", done.stderr


@functools.lru_cache(maxsize=None)
def system_reason(error, locale="C", locpath=None):
    """What the C library's strerror says of error in locale (found in
    locpath, if given), as bytes in the locale's encoding: the oracle for
    the reason a failure gives."""
    code = ("import ctypes, sys\n"
            "libc = ctypes.CDLL(None)\n"
            "libc.strerror.restype = ctypes.c_char_p\n"
            "libc.setlocale(6, b'')  # LC_ALL\n"
            "sys.stdout.buffer.write(libc.strerror(int(sys.argv[1])))\n")
    env = {"LC_ALL": locale, **({"LOCPATH": locpath} if locpath else {})}
    return subprocess.run([sys.executable, "-c", code, str(error)],
                          env=env, capture_output=True,
                          check=True, timeout=DEADLINE).stdout


def reasons_for(error, locale):
    """The reasons a program may give in locale: the Chinese one, and under
    an emulator the English one too, for a target C library that lacks the
    locale. Natively the Chinese one must be there to be tested."""
    chinese = system_reason(error, locale)
    english = system_reason(error)
    if not EMULATOR:
        assert chinese != english, (
            f"no Chinese messages in {locale}: the tests need the Debian "
            "package libc-l10n and the zh_CN locales, as .ci/run sets them up")
        return {chinese}
    return {chinese, english}


def no_question(output):
    return b" = \n" not in output


class Options(unittest.TestCase):
    def test_each_argument_vector_answers_on_the_right_stream(self):
        # (arguments, status, which stream carries the answer, its start)
        cases = [
            (["--help"], 0, "out", b"Usage: {name} [OPTION]...\n"),
            (["-h"], 0, "out", b"Usage: {name} [OPTION]...\n"),
            (["--help", "--bogus"], 0, "out", b"Usage: {name} "),
            (["--version"], 0, "out", f"{{name}} {VERSION}\n".encode()),
            (["--version", "--help"], 0, "out", f"{{name}} {VERSION}\n".encode()),
            (["--vers"], 0, "out", f"{{name}} {VERSION}\n".encode()),
            (["-hr10"], 0, "out", b"Usage: {name} [OPTION]...\n"),
            (["--bogus"], USAGE_ERROR, "err",
             b"{name}: unrecognized option '--bogus'\nTry '{name} --help' "),
            (["--bogus", "--help"], USAGE_ERROR, "err",
             b"{name}: unrecognized option '--bogus'\n"),
            (["-x"], USAGE_ERROR, "err", b"{name}: unrecognized option '-x'\n"),
            (["--helpme"], USAGE_ERROR, "err",
             b"{name}: unrecognized option '--helpme'\n"),
            (["answers.txt"], USAGE_ERROR, "err",
             b"{name}: unexpected argument 'answers.txt'\nTry '{name} --help' "),
            (["-"], USAGE_ERROR, "err", b"{name}: unexpected argument '-'\n"),
            ([""], USAGE_ERROR, "err", b"{name}: unexpected argument ''\n"),
            (["--", "--help"], USAGE_ERROR, "err",
             b"{name}: unexpected argument '--help'\n"),
            (["/?"], USAGE_ERROR, "err", b"{name}: unexpected argument '/?'\n"),
        ]
        for name, program in PROGRAMS.items():
            for args, status, stream, start in cases:
                with self.subTest(program=name, args=args):
                    code, out, err = run(program, args)
                    answer, other = (out, err) if stream == "out" else (err, out)
                    self.assertEqual(code, status)
                    self.assertTrue(answer.startswith(start.replace(b"{name}", name.encode())),
                                    answer)
                    self.assertEqual(other, b"")
                    self.assertTrue(no_question(out))
                    if status == USAGE_ERROR:
                        # The complaint, then where to look: not the usage.
                        self.assertEqual(answer.split(b"\n", 1)[1],
                                         TRY_HELP.format(name=name).encode())

    def test_the_usage_names_every_option(self):
        out = run(DRILL_FIXED, ["--help"])[1].decode()
        for option in ("-r, --range=N", "-o, --ops=OPS", "-h, --help",
                       "--version", "drill_fixed -r 10 ", "drill_fixed -r 10 -o x ",
                       "(divisor and answer for /)", "x (or *)"):
            self.assertIn(option, out)

    def test_an_end_of_options_alone_still_runs_the_drill(self):
        self.assertEqual(run(DRILL_FIXED, ["--"]), run(DRILL_FIXED, []))
        self.assertFalse(no_question(run(DRILL_FIXED, [])[1]))


class ChineseHelp(unittest.TestCase):
    def test_in_chinese_where_the_language_is_and_in_the_texts_encoding(self):
        head = "用法：drill_fixed [选项]...\n"
        cases = [
            ({"LANG": "zh_CN.UTF-8"}, "utf-8"),
            ({"LANG": "zh_CN.GBK"}, "gbk"),
            ({"LANG": "zh_TW.UTF-8"}, "utf-8"),
            ({"LANG": "C", "LC_MESSAGES": "zh_CN.UTF-8"}, "gbk"),
            ({"LANG": "C.UTF-8", "LC_MESSAGES": "zh_CN.UTF-8"}, "utf-8"),
            ({"LANG": "zh_CN.UTF-8", "LC_ALL": "C"}, None),
            ({"LANG": "en_GB.UTF-8"}, None),
            ({"LANG": "zh"}, "gbk"),
            ({"LANG": "zhx_CN.UTF-8"}, None),
        ]
        for env, encoding in cases:
            with self.subTest(env=env):
                code, out, _ = run(DRILL_FIXED, ["--help"], **env)
                self.assertEqual(code, 0)
                if encoding is None:
                    self.assertTrue(out.startswith(b"Usage: "), out)
                else:
                    self.assertTrue(out.startswith(head.encode(encoding)), out)
                    self.assertIn("--version       显示版本号".encode(encoding), out)
                    self.assertIn("-l, --learner=NAME  把这次练习记进 NAME 的练习记录"
                                  .encode(encoding), out)
                    self.assertIn("（除法里是除数和商）".encode(encoding), out)
                    self.assertIn("x 或 * 乘法".encode(encoding), out)

    def test_a_usage_error_in_chinese(self):
        said = ("drill_fixed：无法识别的选项“--bogus”\n"
                + TRY_HELP_CHINESE.format(name="drill_fixed"))
        for lang, encoding in (("zh_CN.UTF-8", "utf-8"), ("zh_CN.GBK", "gbk"),
                               ("zh_CN.GB18030", "gb18030")):
            with self.subTest(lang=lang):
                code, out, err = run(DRILL_FIXED, ["--bogus"], LANG=lang)
                self.assertEqual((code, out), (USAGE_ERROR, b""))
                self.assertEqual(err, said.encode(encoding))


class LostAnswer(unittest.TestCase):
    """--help and --version whose output cannot be written: a failure, said
    on standard error with the system's reason."""

    def test_a_full_device_a_closed_output_or_a_hung_up_terminal(self):
        full = os.open("/dev/full", os.O_WRONLY)
        # A terminal whose other side has gone fails every write; glibc
        # buffers a terminal's output by lines.
        master, hung_up = os.openpty()
        os.close(master)
        ways = [("full", full, (), errno.ENOSPC),
                ("closed", None, CLOSED_STDOUT, errno.EBADF),
                ("hung-up terminal", hung_up, (), errno.EIO)]
        try:
            for name, program in PROGRAMS.items():
                for args in (["--help"], ["--version"], ["-h", "-r", "10"]):
                    for way, stdout, wrapper, error in ways:
                        with self.subTest(program=name, args=args, stdout=way):
                            code, _, err = run(program, args, stdout=stdout,
                                               wrapper=wrapper)
                            self.assertEqual(code, 1)
                            self.assertEqual(
                                err, f"{name}: cannot write to standard output: ".encode()
                                + system_reason(error) + b"\n")
        finally:
            os.close(full)
            os.close(hung_up)

    def test_in_chinese_with_the_reason_in_the_same_encoding(self):
        # (environment, encoding of the drill's texts, the locale whose
        # reason it gives; None: English)
        cases = [
            ({"LANG": "zh_CN.UTF-8"}, "utf-8", "zh_CN.UTF-8"),
            ({"LANG": "zh_CN.GBK"}, "gbk", "zh_CN.GBK"),
            ({"LANG": "zh_CN.GB18030"}, "gb18030", "zh_CN.GB18030"),
            ({"LC_ALL": "zh_CN.UTF-8", "LANG": "C"}, "utf-8", "zh_CN.UTF-8"),
            # The reason cannot be written in the C locale's character set.
            ({"LANG": "C", "LC_MESSAGES": "zh_CN.UTF-8"}, "gbk", None),
            ({"LANG": "zh_CN.UTF-8", "LC_CTYPE": "C"}, "gbk", None),
        ]
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            for env, encoding, reason_locale in cases:
                with self.subTest(env=env):
                    code, _, err = run(DRILL_SEEDED, ["--version"], stdout=full, **env)
                    self.assertEqual(code, 1)
                    start = "drill_seeded：无法写入标准输出：".encode(encoding)
                    self.assertTrue(err.startswith(start), err)
                    self.assertTrue(err.endswith(b"\n"), err)
                    reason = err[len(start):-1]
                    if reason_locale is None:
                        self.assertEqual(reason, system_reason(errno.ENOSPC))
                    else:
                        self.assertIn(reason, reasons_for(errno.ENOSPC, reason_locale))
            # In English everywhere else, the reason too.
            for lang in ("C", "C.UTF-8", "zhx_CN.UTF-8"):
                with self.subTest(lang=lang):
                    self.assertEqual(
                        run(DRILL_SEEDED, ["--version"], stdout=full, LANG=lang)[2],
                        b"drill_seeded: cannot write to standard output: "
                        + system_reason(errno.ENOSPC) + b"\n")
        finally:
            os.close(full)


@unittest.skipIf(EMULATOR, "the oracle, the host's C library, cannot read "
                 "locales made for another machine")
class LostAnswerInLocalesOfTheirOwn(unittest.TestCase):
    """Locales whose names say no character set, made for the test as
    test_drill makes them: the plain zh_CN is GB2312, en_US Latin-1."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="drill-locales-")
        for name, charmap in (("zh_CN", "GB2312"), ("en_US", "ISO-8859-1")):
            made = subprocess.run(["localedef", "-i", name, "-f", charmap,
                                   os.path.join(cls.folder, name)],
                                  capture_output=True, text=True)
            if made.returncode != 0:
                shutil.rmtree(cls.folder)
                raise unittest.SkipTest(f"localedef cannot make {name}.{charmap} "
                                        f"here: {made.stderr}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_reason_only_in_a_character_set_that_holds_it(self):
        # A Latin-1 console gets the drill's Chinese texts as GBK bytes;
        # strerror would make its Chinese into question marks there.
        english = system_reason(errno.ENOSPC)
        cases = [({"LANG": "zh_CN"}, system_reason(errno.ENOSPC, "zh_CN", self.folder)),
                 ({"LANG": "en_US", "LC_MESSAGES": "zh_CN"}, english)]
        self.assertNotEqual(cases[0][1], english)
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            for env, reason in cases:
                with self.subTest(env=env):
                    code, _, err = run(DRILL_FIXED, ["--help"], stdout=full,
                                       LOCPATH=self.folder, **env)
                    self.assertEqual(code, 1)
                    self.assertEqual(err, "drill_fixed：无法写入标准输出：".encode("gbk")
                                     + reason + b"\n")
        finally:
            os.close(full)


if __name__ == "__main__":
    unittest.main()
