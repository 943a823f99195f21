"""Memo fields between dbftool and the Python dbf package: memos that dbftool imports are
read back by the package with the same texts, and memos the package writes are dumped by
dbftool. (The package opens no dBASE IV table with memos; levels 3, 25 and 30 are the ones
both read.)

Usage: dbftool_memo_interop_test.py DBFTOOL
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

LONG = "".join(chr(ord("a") + i % 26) for i in range(600))
SLOVAK = 'izba č. 3, "modrá"\r\nŠtúr\nČŠŽýáô'


def run_tool(*args, input_bytes=None):
    done = subprocess.run([DBFTOOL, *args], input=input_bytes, capture_output=True)
    if done.returncode != 0:
        raise AssertionError("dbftool %s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    return done.stdout


def csv_bytes(rows):
    """RFC 4180 text of rows, quoting as dbftool does."""
    def cell(c):
        return '"' + c.replace('"', '""') + '"' if any(ch in c for ch in ',"\r\n') else c
    return "".join(",".join(cell(c) for c in row) + "\r\n" for row in rows).encode()


class Memos(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="dbftool-memo-interop-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_python_dbf_reads_the_memos_dbftool_imported(self):
        cases = [
            # level, fields, language, memo texts (the first one 600 bytes long)
            ("3", ["ID:C:2", "NOTE:M"], [], [LONG, "plain, \"quoted\"\r\ntext", ""]),
            ("25", ["ID:C:2", "NOTE:M"], ["--language", "0xC8"], [LONG, SLOVAK, ""]),
            ("30", ["ID:C:2", "NOTE:M:4"], ["--language", "0xC8"], [LONG, SLOVAK, ""]),
        ]
        for level, fields, language, texts in cases:
            with self.subTest(level=level):
                path = self.path("M%s.DBF" % level)
                run_tool("create", path, "--level", level, *language, *fields)
                rows = [[str(i + 1), text] for i, text in enumerate(texts)]
                run_tool("import", path, "-", input_bytes=csv_bytes([["ID", "NOTE"]] + rows))
                table = dbf.Table(path)
                table.open(dbf.READ_ONLY)
                try:
                    self.assertEqual([(r.id.rstrip(), r.note) for r in table], [tuple(row) for row in rows])
                finally:
                    table.close()

    def test_dbftool_dumps_the_memos_python_dbf_wrote(self):
        for dbf_type in ["db3", "fp", "vfp"]:
            with self.subTest(dbf_type=dbf_type):
                # An upper-case name: the package names the memo file with ".DBT" / ".FPT".
                path = self.path("P%s.DBF" % dbf_type.upper())
                codepage = "cp437" if dbf_type == "db3" else "cp1250"
                texts = [LONG, "plain, \"quoted\"\r\ntext" if dbf_type == "db3" else SLOVAK, ""]
                table = dbf.Table(path, "id C(2); note M", dbf_type=dbf_type, codepage=codepage)
                table.open(dbf.READ_WRITE)
                try:
                    for i, text in enumerate(texts):
                        table.append((str(i + 1), text))
                finally:
                    table.close()
                self.assertEqual(run_tool("dump", path),
                                 csv_bytes([["ID", "NOTE"]] + [[str(i + 1), t] for i, t in enumerate(texts)]))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DBFTOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
