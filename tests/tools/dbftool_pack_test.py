"""dbftool pack: a table with deleted records, memos and an index tag becomes smaller and
consistent, keeping its live records in their order with their memos; a table without
deleted records packs to the same records; a missing production index stops it.

Usage: dbftool_pack_test.py DBFTOOL
"""
import os

import dbftool_support as tool


def csv_rows(count):
    """Guests with notes of different lengths; every third one flagged deleted."""
    lines = ["_DELETED,PRIEZVISKO,POZN"]
    for i in range(1, count + 1):
        note = "" if i % 5 == 0 else "Poznámka %d %s" % (i, "č" * (i * 13 % 700))
        lines.append("%s,Hosť %d,%s" % ("*" if i % 3 == 0 else "", i, note))
    return ("\r\n".join(lines) + "\r\n").encode()


class Pack(tool.ToolCase):
    prefix = "dbftool-pack-test-"

    def setUp(self):
        super().setUp()
        self.dbf = os.path.join(self.dir, "HOSTIA.DBF")
        self.ok("create", self.dbf, "--level", "4", "--language", "0xC8", "PRIEZVISKO:C:20", "POZN:M")
        self.ok("import", self.dbf, "-", stdin=csv_rows(60))
        self.ok("index", self.dbf, "PRIEZVISKO", "PRIEZVISKO")

    def ok(self, *args, stdin=b""):
        return super().ok(*args, stdin=stdin).decode()

    def sizes(self):
        return {name: os.path.getsize(os.path.join(self.dir, name)) for name in os.listdir(self.dir)}

    def test_deleted_records_and_their_memos_are_removed(self):
        live = self.ok("dump", self.dbf)
        by_key = self.ok("dump", self.dbf, "--index", "PRIEZVISKO")
        before = self.sizes()
        self.assertEqual(self.ok("pack", self.dbf), self.dbf + ": 40 records kept, 20 removed\n")
        after = self.sizes()
        self.assertEqual(sorted(after), ["HOSTIA.DBF", "HOSTIA.DBT", "HOSTIA.MDX"])
        for name in ["HOSTIA.DBF", "HOSTIA.DBT"]:
            self.assertLess(after[name], before[name], name)
        self.assertEqual(self.ok("dump", self.dbf), live)
        self.assertNotIn("\r\n*,", self.ok("dump", self.dbf, "--show-deleted"))
        self.assertEqual(self.ok("dump", self.dbf, "--index", "PRIEZVISKO"), by_key)
        self.ok("check", self.dbf)
        self.assertRegex(self.ok("info", self.dbf), r"Records: +40\n")

        # Nothing left to remove: the same records again.
        self.assertEqual(self.ok("pack", self.dbf), self.dbf + ": 40 records kept, 0 removed\n")
        self.assertEqual(self.ok("dump", self.dbf), live)
        self.ok("check", self.dbf)

    def test_a_missing_index_file_stops_the_pack(self):
        os.remove(os.path.join(self.dir, "HOSTIA.MDX"))
        with open(self.dbf, "rb") as f:
            before = f.read()
        done = tool.run("pack", self.dbf)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"HOSTIA.MDX is missing", done.stderr)
        with open(self.dbf, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_usage(self):
        self.assertEqual(tool.run("pack").returncode, 2)
        self.assertEqual(tool.run("pack", self.dbf, "extra").returncode, 2)
        self.assertNotEqual(tool.run("pack", os.path.join(self.dir, "NONE.DBF")).returncode, 0)


if __name__ == "__main__":
    tool.main(__doc__)
