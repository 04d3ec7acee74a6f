"""The command line, as console programs have it: --help and --version
answer and end, anything else is a usage error, and no drill is started."""

import os
import subprocess
import unittest

from drill_session import DRILL_FIXED, DRILL_SEEDED, DEADLINE, program_command

VERSION = os.environ["DRILL_VERSION"]
PROGRAMS = {"drill_fixed": DRILL_FIXED, "drill_seeded": DRILL_SEEDED}
USAGE_ERROR = 2


def run(program, args, **env):
    environment = {"PATH": os.environ["PATH"], "LANG": "C", **env}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            environment[name] = os.environ[name]
    done = subprocess.run(program_command(program, args), stdin=subprocess.DEVNULL,
                          capture_output=True, env=environment,
                          timeout=DEADLINE, start_new_session=True)
    return done.returncode, done.stdout, done.stderr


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
             b"{name}: unrecognized option '--bogus'\nUsage: {name} "),
            (["--bogus", "--help"], USAGE_ERROR, "err",
             b"{name}: unrecognized option '--bogus'\n"),
            (["-x"], USAGE_ERROR, "err", b"{name}: unrecognized option '-x'\n"),
            (["--helpme"], USAGE_ERROR, "err",
             b"{name}: unrecognized option '--helpme'\n"),
            (["answers.txt"], USAGE_ERROR, "err",
             b"{name}: unexpected argument 'answers.txt'\nUsage: {name} "),
            (["-"], USAGE_ERROR, "err", b"{name}: unexpected argument '-'\n"),
            ([""], USAGE_ERROR, "err", b"{name}: unexpected argument ''\n"),
            (["--", "--help"], USAGE_ERROR, "err",
             b"{name}: unexpected argument '--help'\n"),
            (["/?"], USAGE_ERROR, "err", b"{name}: unexpected argument '/?'\n"),
        ]
        for name, program in PROGRAMS.items():
            help_text = run(program, ["--help"])[1]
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
                        # The complaint, then the usage as --help gives it.
                        self.assertEqual(answer.split(b"\n", 1)[1], help_text)

    def test_the_usage_names_every_option(self):
        out = run(DRILL_FIXED, ["--help"])[1].decode()
        for option in ("-r, --range=N", "-o, --ops=OPS", "-h, --help",
                       "--version", "drill_fixed -r 10 ", "drill_fixed -r 10 -o x "):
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
                    self.assertIn("--version  显示版本号".encode(encoding), out)

    def test_a_usage_error_in_chinese(self):
        code, out, err = run(DRILL_FIXED, ["--bogus"], LANG="zh_CN.UTF-8")
        self.assertEqual((code, out), (USAGE_ERROR, b""))
        self.assertTrue(err.decode().startswith(
            "drill_fixed：无法识别的选项“--bogus”\n用法：drill_fixed "), err)


if __name__ == "__main__":
    unittest.main()
