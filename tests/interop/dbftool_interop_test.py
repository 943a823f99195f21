"""Tables written by dbftool are read back identically by the Python dbf package and by
GDAL's ogrinfo; tables written by the Python dbf package are dumped identically by dbftool.

Usage: dbftool_interop_test.py DBFTOOL
"""
import datetime
import decimal
import os
import re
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
OGRINFO = shutil.which("ogrinfo")
OGR2OGR = shutil.which("ogr2ogr")

# dbftool's CSV carries text in UTF-8 (dump and import translate it from and to the
# table's code page; these tables store code page 1250).
TEXT_ENCODING = "utf-8"

# The app's guest-book layout, as scripts/create-tables makes it, plus a number with
# decimals, a whole number and a logical.
GUEST_FIELDS = ["PRIEZVISKO:C:20", "MENO:C:15", "D_NAR:D", "MESTO:C:20", "POZNAMKA:C:40",
                "N1:N:2:0", "CENA:N:10:2", "ZAPLATENE:L", "D_OD:D"]

# Rows in the dump format (what dump must give back); "_DELETED" first.
GUEST_ROWS = [
    ["", "NOVÁK", "Ján", "1980-05-17", "ŽILINA", "", "2", "125.50", "T", "2024-02-29"],
    ["", "ŠťASTNÝ", "Ľubomír", "0001-01-01", "Čierna nad Tisou", "izba č. 3, \"modrá\"", "-9", "-0.25", "F",
     "9999-12-31"],
    ["*", "ZMAZANÝ", "Ôndrej", "1999-12-31", "KOŠICE", "deleted record", "1", "0.00", "T", "2000-01-01"],
    ["", "", "", "", "", "", "", "", "", ""],
    ["", "  LEADING", "x", "2000-02-29", "A", "trailing text        x", "99", "9999999.99", "F", "1970-01-01"],
    ["", "ABCDEFGHIJKLMNOPQRST", "ĎĽŇŔŤÝÁÍÉÚäôöü", "1900-03-01", "ÔÖÜ", "", "0", "-999999.99", "", "2023-06-30"],
]


def peer_structure(field):
    """A FIELD argument of dbftool create as the Python dbf package describes the field."""
    parts = field.split(":")
    name, kind = parts[0].lower(), parts[1]
    if kind == "C":
        return "%s C(%s)" % (name, parts[2])
    if kind in "NF":
        return "%s %s(%s,%s)" % (name, kind, parts[2], parts[3] if len(parts) > 3 else "0")
    return "%s %s" % (name, kind)


def run_tool(*args, input_bytes=None):
    done = subprocess.run([DBFTOOL, *args], input=input_bytes, capture_output=True)
    if done.returncode != 0:
        raise AssertionError("dbftool %s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    return done.stdout


def csv_bytes(rows):
    """RFC 4180 text of rows, quoting as dbftool does."""
    def cell(c):
        return '"' + c.replace('"', '""') + '"' if any(ch in c for ch in ',"\r\n') else c
    return "".join(",".join(cell(c) for c in row) + "\r\n" for row in rows).encode(TEXT_ENCODING)


def render(value, field_type, decimals):
    """A value read by the Python dbf package in dbftool's dump format."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, str):
        return value.rstrip(" ")
    if isinstance(value, datetime.datetime):
        text = value.strftime("%Y-%m-%d %H:%M:%S").rjust(19, "0")
        return text + (".%03d" % (value.microsecond // 1000) if value.microsecond else "")
    if isinstance(value, datetime.date):
        return "%04d-%02d-%02d" % (value.year, value.month, value.day)
    if isinstance(value, decimal.Decimal):  # currency
        return "%.4f" % value
    if isinstance(value, int):
        return str(value)
    if field_type in "NF":  # stored digits with the field's decimals
        return "%.*f" % (decimals, value)
    text = repr(value)  # binary doubles: the shortest exact form
    return text[:-2] if text.endswith(".0") else text


def peer_rows(path):
    """_DELETED and every field of every record, as the Python dbf package reads them."""
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        names = table.field_names
        info = [table.field_info(n) for n in names]
        rows = [["_DELETED"] + [n.upper() for n in names]]
        for record in table:
            rows.append(["*" if dbf.is_deleted(record) else ""] +
                        [render(record[n], chr(i.field_type), i.decimal) for n, i in zip(names, info)])
        return table.codepage.name if hasattr(table.codepage, "name") else str(table.codepage), rows
    finally:
        table.close()


def ogr_features(path):
    """{feature id: {field: text or None}} as ogrinfo lists the live records."""
    out = subprocess.run([OGRINFO, "-ro", "-al", "-q", path], capture_output=True, check=True,
                         text=True, encoding="utf-8").stdout
    features, current = {}, None
    for line in out.splitlines():
        m = re.match(r"^OGRFeature\(\w+\):(\d+)$", line)
        if m:
            current = features.setdefault(int(m.group(1)), {})
            continue
        m = re.match(r"^  (\w+) \(\w+\) = (.*)$", line)
        if m and current is not None:
            current[m.group(1)] = None if m.group(2) == "(null)" else m.group(2)
    return features


def ogr_fields(path):
    """{field: (OGR type, width, decimals)} from ogrinfo's summary."""
    out = subprocess.run([OGRINFO, "-ro", "-so", "-al", path], capture_output=True, check=True,
                         text=True, encoding="utf-8").stdout
    return {m.group(1): (m.group(2), int(m.group(3)), int(m.group(4)))
            for m in re.finditer(r"^(\w+): (\w+) \((\d+)\.(\d+)\)$", out, re.M)}


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="dbftool-interop-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)


class WrittenByDbftool(Workspace):
    """dbftool create + import, read by the peers."""

    def make_guest_table(self):
        path = self.path("HOSTIA.DBF")
        run_tool("create", path, "--level", "4", "--language", "0xC8", *GUEST_FIELDS)
        header = ["_DELETED"] + [field.split(":")[0] for field in GUEST_FIELDS]
        run_tool("import", path, "-", input_bytes=csv_bytes([header] + GUEST_ROWS))
        return path, [header] + GUEST_ROWS

    def test_dump_gives_back_what_was_imported(self):
        path, rows = self.make_guest_table()
        self.assertEqual(run_tool("dump", path, "--show-deleted"), csv_bytes(rows))

    def test_python_dbf_reads_every_field_and_deletion_flag(self):
        path, rows = self.make_guest_table()
        codepage, peer = peer_rows(path)
        self.assertIn("1250", codepage)
        self.assertEqual(peer, rows)
        table = dbf.Table(path)
        table.open(dbf.READ_ONLY)
        try:
            structure = list(table.structure())
        finally:
            table.close()
        self.assertEqual(structure, [peer_structure(field) for field in GUEST_FIELDS])

    def test_ogrinfo_reads_the_live_records(self):
        path, rows = self.make_guest_table()
        header = rows[0][1:]
        expected = {}
        for fid, row in enumerate(rows[1:]):
            if row[0] == "*":
                continue  # GDAL lists live records only, under their record index
            # GDAL trims blanks on both sides of text and writes dates with "/".
            expected[fid] = {name: (cell.strip().replace("-", "/") if name.startswith("D_") else cell.strip()) or None
                             for name, cell in zip(header, row[1:])}
        got = {fid: {name: feature.get(name) for name in header} for fid, feature in ogr_features(path).items()}
        self.assertEqual(got, expected)

    def test_ogrinfo_sees_the_field_definitions(self):
        path, _ = self.make_guest_table()
        fields = ogr_fields(path)
        self.assertEqual(fields["PRIEZVISKO"], ("String", 20, 0))
        self.assertEqual(fields["POZNAMKA"], ("String", 40, 0))
        self.assertEqual(fields["N1"], ("Integer", 2, 0))
        self.assertEqual(fields["CENA"], ("Real", 10, 2))
        self.assertEqual(fields["D_NAR"][0], "Date")

    def test_python_dbf_reads_other_levels(self):
        cases = [
            # level, fields, rows in dump format
            ("3", ["NAME:C:10", "N:N:5:0", "P:N:8:3", "D:D", "L:L"],
             [["plain", "-1234", "3.125", "2024-01-31", "T"], ["", "", "", "", ""]]),
            ("30", ["NAME:C:10", "I:I", "B:B", "Y:Y", "T:T", "L:L", "D:D", "N:N:6:2"],
             [["Žofia", "-5", "3.25", "12.3456", "2024-02-29 13:45:07", "T", "2001-01-01", "-1.50"],
              ["x", "2147483647", "-0.5", "-1.0000", "0001-01-01 00:00:00", "F", "", ""],
              ["y", "-2147483648", "1e+100", "123456789.0001", "2024-01-01 00:00:01.500", "F", "", "99.99"]]),
        ]
        for level, fields, rows in cases:
            with self.subTest(level=level):
                path = self.path("L%s.DBF" % level)
                language = ["--language", "0xC8"] if level != "3" else []
                run_tool("create", path, "--level", level, *language, *fields)
                header = [f.split(":")[0] for f in fields]
                run_tool("import", path, "-", input_bytes=csv_bytes([header] + rows))
                _, peer = peer_rows(path)
                self.assertEqual(peer, [["_DELETED"] + header] + [[""] + row for row in rows])


class WrittenByPythonDbf(Workspace):
    """Tables the Python dbf package writes, dumped by dbftool."""

    def dump_rows(self, path):
        text = run_tool("dump", path, "--show-deleted").decode(TEXT_ENCODING)
        self.assertTrue(text.endswith("\r\n"))
        # No cell of these tables holds a comma, quote or line break.
        return [line.split(",") for line in text[:-2].split("\r\n")]

    def write(self, name, structure, dbf_type, records, deleted=()):
        path = self.path(name)
        table = dbf.Table(path, structure, dbf_type=dbf_type, codepage="cp1250")
        table.open(dbf.READ_WRITE)
        try:
            for values in records:
                table.append(values)
            for i in deleted:
                dbf.delete(table[i])
        finally:
            table.close()
        return path

    def check(self, path):
        _, peer = peer_rows(path)
        self.assertEqual(self.dump_rows(path), peer)
        live = sum(1 for row in peer[1:] if row[0] != "*")
        self.assertEqual(run_tool("count", path).strip(), str(live).encode())

    def test_dbase_table(self):
        path = self.write("PEER3.DBF", "NAME C(20); BORN D; N N(5,0); P N(10,2); OK L", "db3", [
            ("Ďurišová", datetime.date(1975, 12, 1), -42, 1234567.89, True),
            ("  Ľ", datetime.date(2024, 2, 29), 0, -0.5, False),
            ("gone", None, 7, 0, True),
            ("", None, None, None, False),
        ], deleted=[2])
        self.check(path)
        info = run_tool("info", path).decode()
        self.assertRegex(info, r"Language byte:\s+0xC8")
        self.assertRegex(info, r"Code page:\s+1250")
        self.assertRegex(info, r"Records:\s+4")

    def test_visual_foxpro_table(self):
        path = self.write("PEERV.DBF", "NAME C(10); I I; B B; Y Y; T T; L L; D D; N N(6,2)", "vfp", [
            ("Žofia", -5, 3.25, decimal.Decimal("12.3456"), datetime.datetime(2024, 2, 29, 13, 45, 7), True,
             datetime.date(2001, 1, 1), -1.5),
            ("x", 123456789, -0.5, decimal.Decimal("-1"), datetime.datetime(1, 1, 1), False, None, None),
            ("del", 1, 1e-3, decimal.Decimal("0.0001"), datetime.datetime(9999, 12, 31, 23, 59, 59), True,
             datetime.date(9999, 12, 31), 99.99),
        ], deleted=[2])
        self.check(path)

    def test_unknown_logical_reads_as_null(self):
        # The peer stores a logical it was given no value for as "?": not set, not false.
        path = self.write("PEERL.DBF", "NAME C(5); OK L", "db3", [("a", None), ("b", True), ("c", False)])
        self.assertEqual(self.dump_rows(path),
                         [["_DELETED", "NAME", "OK"], ["", "a", ""], ["", "b", "T"], ["", "c", "F"]])


class WrittenByGdal(Workspace):
    """Tables GDAL's ogr2ogr writes, dumped by dbftool."""

    def test_null_date_reads_as_null(self):
        # GDAL stores a date without a value as eight zeros.
        csv = self.path("in.csv")
        with open(csv, "w", encoding="utf-8") as f:
            f.write("NAME,BORN\nset,1980/05/17\nunset,\n")
        with open(self.path("in.csvt"), "w", encoding="utf-8") as f:
            f.write("String(10),Date\n")
        subprocess.run([OGR2OGR, "-f", "ESRI Shapefile", self.path("out.dbf"), csv], check=True,
                       capture_output=True)
        with open(self.path("out.dbf"), "rb") as f:
            self.assertIn(b"unset     00000000", f.read())
        self.assertEqual(run_tool("dump", self.path("out.dbf")).decode(),
                         "NAME,BORN\r\nset,1980-05-17\r\nunset,\r\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DBFTOOL = os.path.abspath(sys.argv.pop(1))
    if OGRINFO is None or OGR2OGR is None:  # a test dependency: never skipped
        sys.exit("GDAL's ogrinfo is missing (Debian gdal-bin; scripts/deps test installs it).")
    unittest.main(verbosity=2)
