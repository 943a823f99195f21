"""dbftool's filters and index keys: dump and count with --filter, key, and the language
byte that create chooses for the user's locale.

Usage: dbftool_filter_test.py DBFTOOL
"""
import os
import shutil
import tempfile
import unittest

import dbftool_support as tool


GUESTS = ("PRIEZVISKO,MENO,OP,MESTO,D_OD,D_DO,IZBA,N1\n"
          "NOVÁK,Ján,AB123,PIEŠŤANY,2016-03-01,2016-03-05,7,5\n"
          "NOVOTNÝ,Peter,AB1234,BANSKÁ BYSTRICA,2016-02-25,2016-03-02,12,123\n"
          "Novák,Eva,XY999,KOŠICE,2016-04-01,2016-04-03,1,100\n"
          "ANOVA,Mária,ZZ1,ŽILINA,2016-02-01,2016-02-10,2,\n"
          "ČERNÝ,Štefan,CD555,TRENČANY,,,3,0\n"
          "NOV*,Hviezdička,,,,,4,-7\n")
FIELDS = ["PRIEZVISKO:C:20", "MENO:C:15", "OP:C:10", "MESTO:C:20", "D_OD:D", "D_DO:D", "IZBA:C:3", "N1:N:4"]


class Case(tool.ToolCase):
    prefix = "dbftool-filter-"

    def setUp(self):
        super().setUp()
        self.path = os.path.join(self.dir, "HOSTIA.DBF")
        self.ok("create", self.path, "--level", "4", "--language", "0x87", *FIELDS)
        super().ok("import", self.path, "-", stdin=GUESTS.encode())

    def ok(self, *args, env=None):
        return super().ok(*args, env=env, quiet=True)

    def fails(self, code, *args):
        return super().fails(*args, code=code, no_output=True)

    def surnames(self, *options):
        lines = self.ok("dump", self.path, *options).decode().split("\r\n")
        self.assertEqual(lines[0].split(",")[0], "PRIEZVISKO")
        return [line.split(",")[0] for line in lines[1:-1]]


class Filters(Case):
    def test_the_table_stores_code_page_852(self):
        with open(self.path, "rb") as f:
            data = f.read()
        self.assertEqual(data[29], 0x87)
        self.assertIn("NOVÁK".encode("cp852"), data)

    def test_dump_and_count_pass_the_records_of_the_filter(self):
        cases = [
            (["--filter", "priezvisko='NOV*'"], ["NOVÁK", "NOVOTNÝ", "NOV*"]),
            (["--filter", "priezvisko='NOV*'", "--case-insensitive"], ["NOVÁK", "NOVOTNÝ", "Novák", "NOV*"]),
            (["--filter", "priezvisko='NOV*'", "--no-partial"], ["NOV*"]),
            (["--no-partial", "--case-insensitive", "--filter", "priezvisko='novák'"], ["NOVÁK", "Novák"]),
            (["--filter", "op='AB123'"], ["NOVÁK"]),
            (["--filter", "mesto='*ANY'"], ["NOVÁK", "ČERNÝ"]),
            (["--filter", "mesto='*an*'", "--case-insensitive"], ["NOVÁK", "NOVOTNÝ", "ČERNÝ"]),
            (["--filter", "dtos(D_OD)>='20160301'"], ["NOVÁK", "Novák"]),
            (["--filter", "dtos(D_OD)<='20160301'"], ["NOVÁK", "NOVOTNÝ", "ANOVA", "ČERNÝ", "NOV*"]),
            (["--filter", "(DTOS(d_od)>='20160301' and DTOS(d_od)<='20160331') or "
                          "(DTOS(d_do)>='20160301' and DTOS(d_do)<='20160331')"], ["NOVÁK", "NOVOTNÝ"]),
            (["--filter", "priezvisko<'D'"], ["ANOVA", "ČERNÝ"]),
            (["--filter", "n1>100 or n1<0"], ["NOVOTNÝ", "NOV*"]),
            ([], ["NOVÁK", "NOVOTNÝ", "Novák", "ANOVA", "ČERNÝ", "NOV*"]),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                self.assertEqual(self.surnames(*options), expected)
                self.assertEqual(self.ok("count", self.path, *options), b"%d\n" % len(expected))

    def test_a_filter_that_does_not_compile_is_an_error(self):
        cases = [
            ("mesto2='X'", 'Index based on unknown field "mesto2".\n'),
            ("D_OD>='20160301'", 'Index based on unknown field ">=".\n'),
            ("(priezvisko='A'", "Unequal brackets\n"),
            ("priezvisko meno", "Missing operator between 'priezvisko' and 'meno'\n"),
            ("priezvisko", 'The filter "priezvisko" is not a condition (true or false).\n'),
        ]
        for expression, message in cases:
            for command in ["dump", "count"]:
                with self.subTest(command=command, expression=expression):
                    self.assertEqual(self.fails(1, command, self.path, "--filter", expression), message)
        self.assertIn("Usage: dbftool count", self.fails(2, "count", self.path, "--filter"))
        self.assertIn("Usage: dbftool dump", self.fails(2, "dump", self.path, "--filter"))


class Keys(Case):
    def test_character_and_numeric_keys(self):
        self.assertEqual(self.ok("key", self.path, "DTOS(D_OD)+IZBA").decode().split("\n"),
                         ["201603017  ", "2016022512 ", "201604011  ", "201602012  ", "189912303  ",
                          "189912304  ", ""])
        self.assertEqual(self.ok("key", self.path, "upper(meno)").decode().split("\n")[:2],
                         ["JÁN" + " " * 12, "PETER" + " " * 10])
        self.assertEqual(self.ok("key", self.path, "N1").decode().split("\n"),
                         ["35 09 50 00 00 00 00 00 00 00 00 00",
                          "37 11 12 30 00 00 00 00 00 00 00 00",
                          "37 09 10 00 00 00 00 00 00 00 00 00",
                          "34 01 00 00 00 00 00 00 00 00 00 00",
                          "34 01 00 00 00 00 00 00 00 00 00 00",
                          "35 89 70 00 00 00 00 00 00 00 00 00", ""])

    def test_key_errors(self):
        self.assertEqual(self.fails(1, "key", self.path, "D_OD"), "Invalid index type: can only be string or float.\n")
        self.assertEqual(self.fails(1, "key", self.path, "izba='7'"),
                         "Invalid index type: can only be string or float.\n")
        self.assertEqual(self.fails(1, "key", self.path, "MESTO+MESTO+MESTO+MESTO+MESTO+MESTO"),
                         'Index result for "MESTO+MESTO+MESTO+MESTO+MESTO+MESTO" too long, >100 characters (120).\n')
        self.assertEqual(self.fails(1, "key", self.path, "ROOM"), 'Index based on unknown field "ROOM".\n')
        self.assertIn("Usage: dbftool key", self.fails(2, "key", self.path))


class CreateChoosesTheLanguageByte(unittest.TestCase):
    def test_the_users_locale_decides(self):
        directory = tempfile.mkdtemp(prefix="dbftool-language-")
        try:
            for lang, byte in [("sk_SK.UTF-8", 0x87), ("en_US.UTF-8", 0x37)]:
                with self.subTest(lang=lang):
                    path = os.path.join(directory, lang[:5] + ".DBF")
                    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
                    env["LANG"] = lang
                    done = tool.run("create", path, "--level", "4", "NAME:C:10", env=env)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(32)[29], byte)
        finally:
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    tool.main(__doc__)
