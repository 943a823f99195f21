"""Packing tables that the Python dbf package wrote: dbftool pack removes the records the
package flagged deleted, and the package reads the packed table back with the live records
in their order and their memos intact.

Usage: dbftool_pack_interop_test.py DBFTOOL
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

try:
    import dbf  # python3-dbf
except ImportError:  # a test dependency: never skipped
    sys.exit("The Python dbf package is missing (Debian python3-dbf; scripts/deps test installs it).")

DBFTOOL = None


def run_tool(*args):
    done = subprocess.run([DBFTOOL, *args], capture_output=True)
    if done.returncode != 0:
        raise AssertionError("dbftool %s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    return done.stdout.decode()


def memo_text(i):
    """Memos of different lengths, some across several blocks, every fourth one empty."""
    return "" if i % 4 == 0 else ("memo %d " % i) + "xyz" * (i * 53 % 400)


class Pack(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="dbftool-pack-interop-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_packed_table_is_read_back_by_python_dbf(self):
        for dbf_type, name in [("db3", "P3.DBF"), ("fp", "Pfp.DBF"), ("vfp", "PVFP.DBF")]:
            with self.subTest(dbf_type=dbf_type):
                path = os.path.join(self.dir, name)
                table = dbf.Table(path, "id N(3,0); name C(10); note M", dbf_type=dbf_type, codepage="cp1250")
                table.open(dbf.READ_WRITE)
                try:
                    for i in range(1, 11):
                        table.append((i, "name%d" % i, memo_text(i)))
                    for record in table:
                        if record.id in (2, 5, 9):
                            dbf.delete(record)
                finally:
                    table.close()
                memo = [f for f in os.listdir(self.dir) if f.lower() == os.path.splitext(name)[0].lower() + (".dbt" if dbf_type == "db3" else ".fpt")]
                self.assertEqual(len(memo), 1)
                memo_size = os.path.getsize(os.path.join(self.dir, memo[0]))

                out = run_tool("pack", path)
                self.assertIn("7 records kept, 3 removed", out)
                run_tool("check", path)

                table = dbf.Table(path)
                table.open(dbf.READ_ONLY)
                try:
                    got = [(int(r.id), r.name.rstrip(), r.note) for r in table]
                    self.assertEqual(len(table), 7)
                finally:
                    table.close()
                self.assertEqual(got, [(i, "name%d" % i, memo_text(i)) for i in range(1, 11) if i not in (2, 5, 9)])
                self.assertLess(os.path.getsize(os.path.join(self.dir, memo[0])), memo_size)
                self.assertEqual(sorted(f for f in os.listdir(self.dir) if f.startswith(os.path.splitext(name)[0] + "_")), [])


if __name__ == "__main__":
    DBFTOOL = sys.argv.pop(1)
    unittest.main()
