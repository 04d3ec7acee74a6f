"""tools/check-includes: it passes on the project's tree and names each
include planted against the rooms' order."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "tools", "check-includes")
ROOMS = ("platform", "text", "drill", "record", "report", "app", "programs")


def check(tree):
    done = subprocess.run(["sh", CHECK, tree], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tree)
        for room in ROOMS:
            shutil.copytree(os.path.join(ROOT, room), os.path.join(self.tree, room))

    def plant(self, path, line):
        with open(os.path.join(self.tree, path), "a", encoding="utf-8") as f:
            f.write(line + "\n")
        with open(os.path.join(self.tree, path), encoding="utf-8") as f:
            return sum(1 for _ in f)

    def test_the_tree_runs_one_way(self):
        self.assertEqual(check(self.tree), (0, ""))

    def test_each_backward_include_is_named(self):
        planted = [
            ("drill/run.cpp", '#include "record/record.h"'),
            ("text/write.h", '#include "../app/modes.h"'),
            ("platform/console.h", '# include "text/encoded_text.h"'),
            ("report/report.cpp", '#include "programs/drill_fixed.cpp"'),
        ]
        expected = []
        for path, line in planted:
            number = self.plant(path, line)
            expected.append(f"{path}:{number}:")
        # Down the rooms, and within one, is how includes should run.
        self.plant("app/program.cpp", '#include "platform/clock.h"')
        self.plant("record/scan.cpp", '#include "record/csv.h"')
        status, out = check(self.tree)
        self.assertEqual(status, 1)
        self.assertEqual(sorted(line.split(" ")[0] for line in out.splitlines()),
                         sorted(expected))


if __name__ == "__main__":
    unittest.main()
