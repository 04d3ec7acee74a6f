"""The Debian package, as a user installs it: lintian finds no errors or
warnings and no hardening missing, the manual pages render cleanly, and
the unpacked drill_fixed runs a whole drill in a terminal.

Usage: DRILL_DEB=path/to/drill_*.deb python3 tests/package/test_package.py
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

DEB = os.environ["DRILL_DEB"]
ROOT = tempfile.mkdtemp(prefix="drill-deb-")
subprocess.run(["dpkg-deb", "-x", DEB, ROOT], check=True)

# The pseudo-terminal harness of the end-to-end tests, aimed at the
# unpacked programs.
os.environ["DRILL_FIXED"] = os.path.join(ROOT, "usr/games/drill_fixed")
os.environ["DRILL_SEEDED"] = os.path.join(ROOT, "usr/games/drill_seeded")
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from drill_session import (Drill, answers_for, questions_for_seed,  # noqa: E402
                           transcript)

MAN = os.path.join(ROOT, "usr/share/man")


class Package(unittest.TestCase):
    def test_lintian_finds_no_errors_or_warnings(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", DEB],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_menu_entries_are_valid_and_start_the_programs(self):
        folder = os.path.join(ROOT, "usr/share/applications")
        if not shutil.which("desktop-file-validate"):
            self.skipTest("desktop-file-utils is not installed")
        expected = {"drill-seeded.desktop": ("drill_seeded", "true", "算术练习"),
                    "drill-fixed.desktop": ("drill_fixed", "true", "算术练习（同样的题）"),
                    "drill-progress.desktop": ("drill_fixed --report --open", "false",
                                               "算术练习进度")}
        for name, (command, terminal, chinese) in expected.items():
            with self.subTest(entry=name):
                path = os.path.join(folder, name)
                result = subprocess.run(["desktop-file-validate", path],
                                        capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stdout), (0, ""))
                with open(path, encoding="utf-8") as f:
                    entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
                self.assertEqual((entry["Exec"], entry["Terminal"], entry["Name[zh_CN]"]),
                                 (command, terminal, chinese))
                self.assertTrue(os.path.exists(
                    os.path.join(ROOT, "usr/games", command.split()[0])))

    def test_the_programs_are_hardened(self):
        # Most of these tags are only informational, below --fail-on error;
        # the package build takes its flags from the packager or from
        # dpkg-buildflags, and must not lose one of them on the way.
        tags = ["hardening-no-relro", "hardening-no-bindnow", "hardening-no-pie"]
        result = subprocess.run(
            ["lintian", "--display-info", "--tags", ",".join(tags), DEB],
            capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "")

    def test_the_build_asked_for_fortified_functions(self):
        # lintian can only see _chk calls, and the compiler makes none where
        # it proves every buffer large enough, as it does for this program;
        # so the flags of the build that made the package are read instead.
        cache = os.path.join(os.path.dirname(os.path.abspath(DEB)), "CMakeCache.txt")
        if not os.path.exists(cache):
            self.skipTest(f"no build tree beside {DEB}")
        with open(cache) as f:
            flags = [line for line in f if line.startswith("CMAKE_CXX_FLAGS:")]
        self.assertEqual(len(flags), 1)
        self.assertIn("-D_FORTIFY_SOURCE=", flags[0])

    def test_contents_are_the_programs_their_pages_and_the_documents(self):
        found = sorted(os.path.relpath(os.path.join(d, f), ROOT)
                       for d, _, files in os.walk(ROOT) for f in files)
        self.assertEqual(found, [
            "usr/games/drill_fixed", "usr/games/drill_seeded",
            "usr/share/applications/drill-fixed.desktop",
            "usr/share/applications/drill-progress.desktop",
            "usr/share/applications/drill-seeded.desktop",
            "usr/share/doc/drill/changelog.gz", "usr/share/doc/drill/copyright",
            "usr/share/man/man6/drill_fixed.6.gz",
            "usr/share/man/man6/drill_seeded.6.gz",
            "usr/share/man/zh_CN/man6/drill_fixed.6.gz",
            "usr/share/man/zh_CN/man6/drill_seeded.6.gz"])

    def test_each_manual_page_renders_without_warnings(self):
        # (language folder, locale man shows it in, words it must show)
        languages = [("man6", "C.UTF-8", ("drill_seeded", "SMART", "TRY AGAIN",
                                           "EXIT STATUS", "--version")),
                     ("zh_CN/man6", "zh_CN.UTF-8", ("drill_seeded", "SMART",
                                                    "两个程序的区别", "--version"))]
        for folder, lang, needed in languages:
            for page in ("drill_fixed.6.gz", "drill_seeded.6.gz"):
                with self.subTest(page=f"{folder}/{page}"):
                    path = os.path.join(MAN, folder, page)
                    source = gzip.open(path).read()
                    source.decode("utf-8")  # as Debian wants it
                    lint = subprocess.run(["mandoc", "-T", "lint", "-W", "warning"],
                                          input=source, capture_output=True)
                    self.assertEqual(lint.returncode, 0, lint.stdout + lint.stderr)
                    shown = subprocess.run(
                        ["man", "-l", path], capture_output=True,
                        env={**os.environ, "MANWIDTH": "80", "LANG": lang,
                             "LC_ALL": lang})
                    self.assertEqual(shown.returncode, 0, shown.stderr)
                    self.assertEqual(shown.stderr, b"")
                    text = re.sub(".\b", "", shown.stdout.decode())  # overstrikes
                    for words in needed:
                        self.assertIn(words, text)

    def test_the_programs_load_only_the_c_library(self):
        # No exceptions, RTTI or iostreams: nothing of libstdc++ is needed,
        # and a checked std::string_view::substr, say, would bring it in
        # and cost every run its start-up.
        for program in ("drill_fixed", "drill_seeded"):
            with self.subTest(program=program):
                dynamic = subprocess.run(
                    ["readelf", "-d", os.path.join(ROOT, "usr/games", program)],
                    capture_output=True, text=True, check=True).stdout
                self.assertEqual(re.findall(r"Shared library: \[([^]]+)\]", dynamic),
                                 ["libc.so.6"])

    def test_unpacked_drill_fixed_runs_a_whole_drill(self):
        questions = questions_for_seed(1)
        misses = [0] * 9 + [3]
        with Drill(stdin="pipe", stdout="pipe",
                   answers=answers_for(questions, misses)) as drill:
            drill.wait_for_key_mode()
            drill.type(b"k")
            self.assertEqual(drill.wait(), 0)
            self.assertEqual(drill.output(), transcript(questions, misses))
            self.assertTrue(drill.output().endswith(b"\n\nSMART\n"))


if __name__ == "__main__":
    unittest.main()
