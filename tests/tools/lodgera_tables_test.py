"""lodgera-tables as a user runs it: its help, its refusals, and the demo guest house it fills
new tables with (read back with dbftool).

Arguments: the path of lodgera-tables, then the path of dbftool."""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = DBFTOOL = None


def run(*args, cwd=None):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, cwd=cwd)


class LodgeraTables(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lodgera-tables-test-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_help_prints_the_usage_and_creates_nothing(self):
        for args in (["--help"], ["-h"], ["tables", "--help"]):
            done = run(*args, cwd=self.dir)
            self.assertEqual(done.returncode, 0, args)
            self.assertTrue(done.stdout.startswith("usage: lodgera-tables FOLDER [--demo]"), done.stdout)
            self.assertIn("--today YYYY-MM-DD", done.stdout)
            self.assertEqual(done.stderr, "")
            self.assertEqual(os.listdir(self.dir), [], args)

    def test_slips_get_the_usage_on_standard_error(self):
        for args in ([], ["--demo"], ["-x"], ["tables", "--today", "15.6.2026"], ["tables", "--nonsense"]):
            done = run(*args, cwd=self.dir)
            self.assertEqual(done.returncode, 2, args)
            self.assertTrue(done.stderr.startswith("usage: lodgera-tables"), args)
            self.assertEqual(os.listdir(self.dir), [], args)

    def test_demo_guest_house_has_a_guest_without_birth_date(self):
        done = run(self.dir, "--demo", "--today", "2026-06-15")
        self.assertEqual(done.returncode, 0, done.stderr)
        dump = subprocess.run([DBFTOOL, "dump", os.path.join(self.dir, "HOSTIA.DBF")], capture_output=True,
                              text=True, check=True).stdout
        guests = list(csv.DictReader(io.StringIO(dump)))
        self.assertGreater(len(guests), 50)
        without = [g for g in guests if g["D_NAR"] == ""]
        self.assertEqual(len(without), 1, without)
        self.assertNotEqual(without[0]["PRIEZVISKO"], "")
        self.assertNotEqual(without[0]["D_OD"], "")


if __name__ == "__main__":
    TOOL, DBFTOOL = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
