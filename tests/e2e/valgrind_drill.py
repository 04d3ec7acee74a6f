"""Both programs through a whole drill under valgrind's memcheck."""

import os
import tempfile
import unittest

from drill_session import (DRILL_FIXED, DRILL_SEEDED, Drill, answers_for,
                           questions_for_seed)

VALGRIND = os.environ["VALGRIND"]
ERROR_STATUS = 99


class Memcheck(unittest.TestCase):
    def test_whole_drill_has_no_errors_and_no_leaks(self):
        answers = answers_for(questions_for_seed(1), [0, 1, 2, 3] * 2 + [0, 0])
        answers += b"abc 99999999999 -"
        # With a learner, the record's rows are written too: a name in
        # the GBK the C locale speaks, and in UTF-8.
        named = {"C": "小明".encode("gbk"), "C.UTF-8": "小明".encode()}
        kept = tempfile.TemporaryDirectory()
        self.addCleanup(kept.cleanup)
        runs = [(program, lang, ()) for program in (DRILL_FIXED, DRILL_SEEDED)
                for lang in ("C", "C.UTF-8")]
        runs += [(DRILL_FIXED, lang, (b"-l", name, b"--record",
                                      os.path.join(kept.name, "record.csv").encode()))
                 for lang, name in named.items()]
        for program, lang, args in runs:
            with self.subTest(program=program, lang=lang, args=args), \
                    tempfile.NamedTemporaryFile() as log:
                wrapper = (VALGRIND, "--tool=memcheck", "--leak-check=full",
                           "--show-leak-kinds=all",
                           "--errors-for-leak-kinds=all",
                           f"--error-exitcode={ERROR_STATUS}",
                           f"--log-file={log.name}")
                with Drill(program, stdin="pipe", stdout="pipe",
                           answers=answers, lang=lang, args=args,
                           wrapper=wrapper) as drill:
                    drill.wait_for_key_mode()
                    drill.type(b"k")
                    status = drill.wait()
                    report = open(log.name).read()
                    self.assertEqual(status, 0, report)
                    self.assertIn("ERROR SUMMARY: 0 errors", report)
                    self.assertIn("All heap blocks were freed", report)
        with open(os.path.join(kept.name, "record.csv"), "rb") as record:
            self.assertEqual(len(record.read().splitlines()), 1 + 2 * 10)


if __name__ == "__main__":
    unittest.main()
