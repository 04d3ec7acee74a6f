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
        for program in (DRILL_FIXED, DRILL_SEEDED):
            for lang in ("C", "C.UTF-8"):
                with self.subTest(program=program, lang=lang), \
                        tempfile.NamedTemporaryFile() as log:
                    wrapper = (VALGRIND, "--tool=memcheck", "--leak-check=full",
                               "--show-leak-kinds=all",
                               "--errors-for-leak-kinds=all",
                               f"--error-exitcode={ERROR_STATUS}",
                               f"--log-file={log.name}")
                    with Drill(program, stdin="pipe", stdout="pipe",
                               answers=answers, lang=lang,
                               wrapper=wrapper) as drill:
                        drill.wait_for_key_mode()
                        drill.type(b"k")
                        status = drill.wait()
                        report = open(log.name).read()
                        self.assertEqual(status, 0, report)
                        self.assertIn("ERROR SUMMARY: 0 errors", report)
                        self.assertIn("All heap blocks were freed", report)


if __name__ == "__main__":
    unittest.main()
