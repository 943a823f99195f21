"""dbftool dump and count show what a table dataset shows: deleted records hidden unless
--show-deleted, and with --filter exactly the records for which the filter holds, checked
against the same condition evaluated here over every record of the table.

Usage: dbftool_dataset_test.py DBFTOOL
"""
import csv
import io
import os
import random
import struct

import dbftool_support as tool

FIELDS = ["PRIEZVISKO:C:20", "MENO:C:15", "MESTO:C:20", "D_OD:D", "N1:N:4"]
SURNAMES = ["NOVÁK", "NOVOTNÝ", "Novák", "ANOVA", "ČERNÝ", "NOV", "NOVÁKOVÁ", "Nôvak", "HORVÁTH", "NOV*", ""]
TOWNS = ["PIEŠŤANY", "TRENČANY", "KOŠICE", "MARIANY", "ŽILINA", ""]


def dtos(date):
    """DTOS of a dumped date (YYYY-MM-DD, or empty for no date)."""
    return date.replace("-", "") if date else "18991230"


# Each filter with the condition it stands for, over a dumped row.
FILTERS = [
    (["--filter", "priezvisko='NOV*'"], lambda r: r["PRIEZVISKO"].startswith("NOV")),
    (["--filter", "priezvisko='nov*'", "--case-insensitive"], lambda r: r["PRIEZVISKO"][:3].upper() == "NOV"),
    (["--filter", "priezvisko='NOV*'", "--no-partial"], lambda r: r["PRIEZVISKO"] == "NOV*"),
    (["--filter", "mesto='*ANY'"], lambda r: r["MESTO"].endswith("ANY")),
    (["--filter", "dtos(D_OD)>='20160301'"], lambda r: dtos(r["D_OD"]) >= "20160301"),
    (["--filter", "priezvisko='NOV*' and dtos(d_od)<'20160401' or n1>50"],
     lambda r: (r["PRIEZVISKO"].startswith("NOV") and dtos(r["D_OD"]) < "20160401") or int(r["N1"] or 0) > 50),
]


class DatasetView(tool.ToolCase):
    prefix = "dbftool-dataset-"

    def setUp(self):
        super().setUp()
        self.path = os.path.join(self.dir, "HOSTIA.DBF")
        self.ok("create", self.path, "--level", "4", "--language", "0x87", *FIELDS)
        rnd = random.Random(6)
        lines = ["PRIEZVISKO,MENO,MESTO,D_OD,N1"]
        for i in range(400):
            day = rnd.randrange(0, 120)
            date = "" if day == 0 else "2016-%02d-%02d" % (2 + day // 30, 1 + day % 28)
            n1 = "" if i % 11 == 0 else str(rnd.randrange(0, 100))
            lines.append("%s,Meno%d,%s,%s,%s" % (rnd.choice(SURNAMES), i, rnd.choice(TOWNS), date, n1))
        self.ok("import", self.path, "-", stdin="\n".join(lines).encode() + b"\n")
        # Every seventh record deleted, in the file itself (deletion flag "*").
        with open(self.path, "r+b") as f:
            header = f.read(12)
            header_length, record_length = struct.unpack_from("<HH", header, 8)
            for n in range(0, 400, 7):
                f.seek(header_length + n * record_length)
                f.write(b"*")

    def rows(self, *args):
        return list(csv.DictReader(io.StringIO(self.ok("dump", self.path, *args).decode(), newline="")))

    def test_every_filter_shows_exactly_the_records_it_holds_for(self):
        everything = self.rows("--show-deleted")
        self.assertEqual(len(everything), 400)
        live = [r for r in everything if r["_DELETED"] != "*"]
        for r in everything + live:
            r.pop("_DELETED", None)
        self.assertEqual(self.rows(), live)
        self.assertEqual(self.ok("count", self.path).decode(), "%d\n" % len(live))
        for args, holds in FILTERS:
            with self.subTest(filter=args):
                expected = [r for r in live if holds(r)]
                self.assertTrue(0 < len(expected) < len(live))
                self.assertEqual(self.rows(*args), expected)
                self.assertEqual(self.ok("count", self.path, *args).decode(), "%d\n" % len(expected))

    def test_deleted_records_that_pass_are_shown_flagged(self):
        rows = self.rows("--show-deleted", "--filter", "priezvisko='NOV*'")
        flagged = [r for r in rows if r["_DELETED"] == "*"]
        self.assertTrue(flagged)
        self.assertTrue(all(r["PRIEZVISKO"].startswith("NOV") for r in rows))

    def test_a_filter_naming_an_unknown_field_is_an_error_not_ignored(self):
        done = tool.run("dump", self.path, "--filter", "vek>18")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode(), 'Index based on unknown field "vek".\n')

    def test_a_relative_name_means_the_current_directory(self):
        done = tool.run("count", "HOSTIA.DBF", cwd=self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, b"%d\n" % (400 - len(range(0, 400, 7))))


if __name__ == "__main__":
    tool.main(__doc__)
