"""dbftool's commands: their output formats, the import's refusals and the error exits.

Usage: dbftool_test.py DBFTOOL
"""
import os
import struct

import dbftool_support as tool

ROOMS = ["IZBA:C:4", "KAPACITA:N:2", "CENA1:N:8:2", "ZAPLATENE:L", "D_OD:D"]


class Case(tool.ToolCase):
    def fails(self, *args, stdin=b""):
        return super().fails(*args, stdin=stdin, no_output=True)

    def table(self, fields=ROOMS, level="4", rows=b"", name="T.DBF"):
        path = self.path(name)
        # Level 3 keeps no language byte; no level-7 driver name carries code page 1250.
        language = {"3": [], "7": ["--language", "0x1F"]}.get(level, ["--language", "0xC8"])
        self.ok("create", path, "--level", level, *language, *fields)
        if rows:
            self.ok("import", path, "-", stdin=rows)
        return path

    def header_count(self, path):
        with open(path, "rb") as f:
            return struct.unpack("<I", f.read(8)[4:8])[0]


class DumpAndImport(Case):
    def test_dump_format(self):
        path = self.table(rows=b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\n"
                               b"1,2,25.5,T,2024-02-29\n"
                               b"\"a,\"\"b\",-9,-0.25,F,0001-01-01\n"
                               b",,,,\n")
        self.assertEqual(self.ok("dump", path),
                         b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\r\n"
                         b"1,2,25.50,T,2024-02-29\r\n"
                         b"\"a,\"\"b\",-9,-0.25,F,0001-01-01\r\n"
                         b",,,,\r\n")
        self.assertEqual(self.ok("count", path), b"3\n")

    def test_deleted_records(self):
        path = self.table(rows=b"_DELETED,IZBA\n,1\n*,2\n,3\n")
        self.assertEqual(self.ok("dump", path), b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\r\n1,,,,\r\n3,,,,\r\n")
        self.assertEqual(self.ok("dump", path, "--show-deleted"),
                         b"_DELETED,IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\r\n,1,,,,\r\n*,2,,,,\r\n,3,,,,\r\n")
        self.assertEqual(self.ok("count", path), b"2\n")

    def test_text_is_kept_byte_for_byte(self):
        # Line breaks, quotes and commas inside cells; leading blanks; bytes of a code page.
        path = self.table(["NOTE:C:30"])
        self.ok("import", path, "-", "--raw",
                stdin=b'NOTE\r\n"two\r\nlines"\r\n"say ""hi"", ok"\r\n  lead\r\n\xe8\x9e\xbe\r\n')
        self.assertEqual(self.ok("dump", path, "--raw"),
                         b'NOTE\r\n"two\r\nlines"\r\n"say ""hi"", ok"\r\n  lead\r\n\xe8\x9e\xbe\r\n')
        # Without --raw the text is UTF-8, translated from the table's code page (1250).
        self.assertEqual(self.ok("dump", path).split(b"\r\n")[-2], "čžľ".encode())

    def test_text_is_translated_between_utf8_and_the_tables_code_page(self):
        for language, stored in [("0x87", "ČERNÝ Ťažký".encode("cp852")), ("0xC8", "ČERNÝ Ťažký".encode("cp1250"))]:
            with self.subTest(language=language):
                path = self.path("T%s.DBF" % language)
                self.ok("create", path, "--level", "4", "--language", language, "NAME:C:11")
                self.ok("import", path, "-", stdin="NAME\nČERNÝ Ťažký\n".encode())
                with open(path, "rb") as f:
                    self.assertIn(stored, f.read())
                self.assertEqual(self.ok("dump", path), "NAME\r\nČERNÝ Ťažký\r\n".encode())
                # The width counts the code page's bytes, not UTF-8's.
                self.ok("import", path, "-", stdin="NAME\nŤ€ŽŽŽŽŽŽŽŽŽ\n".encode() if language == "0xC8"
                        else "NAME\nŤŽŽŽŽŽŽŽŽŽŽ\n".encode())
                self.assertEqual(len(self.ok("dump", path).split(b"\r\n")), 4)

    def test_text_the_code_page_cannot_hold_is_refused_unless_a_replacement_is_chosen(self):
        # Code page 852 has no euro sign; no code page holds ill-formed UTF-8.
        path = self.path("T.DBF")
        self.ok("create", path, "--level", "4", "--language", "0x87", "ID:N:2", "NAME:C:11", "NOTE:M")
        self.ok("import", path, "-", stdin=b"ID,NAME\n1,plain\n")
        cases = [
            ("ID,NAME\n2,Ť€Ž\n".encode(), ['line 2, column 2 (NAME)', '"€" (U+20AC) at position 3',
                                            "not in the table's code page 852"]),
            (b"ID,NOTE\n2,ok \xc3\n", ["line 2, column 2 (NOTE)", "not valid UTF-8 (byte 0xC3 at position 4)"]),
            (b"ID,NAME\n2,\xed\xa0\x80\n", ["line 2, column 2 (NAME)", "not valid UTF-8 (byte 0xED at position 1)"]),
            (b"ID,NAME\n2,a\xffb\n", ["line 2, column 2 (NAME)", "byte 0xFF at position 2"]),
        ]
        for csv, fragments in cases:
            with self.subTest(csv=csv):
                message = self.fails("import", path, "-", stdin=csv)
                for fragment in fragments:
                    self.assertIn(fragment, message)
                # Ill-formed UTF-8 is refused with a replacement character too.
                if b"\xff" in csv:
                    self.assertIn("not valid UTF-8", self.fails("import", path, "-", "--replace", "?", stdin=csv))
        self.assertEqual(self.ok("dump", path), b"ID,NAME,NOTE\r\n1,plain,\r\n")

        self.ok("import", path, "-", "--replace", "_", stdin="ID,NAME,NOTE\n3,Ť€Ž,a€b\n".encode())
        self.assertEqual(self.ok("dump", path).split(b"\r\n")[2], "3,Ť_Ž,a_b".encode())
        for bad in ["€", "ab", ""]:
            with self.subTest(replacement=bad):
                self.fails("import", path, "-", "--replace", bad, stdin=b"ID\n4\n")
        self.assertNotIn(b"4", self.ok("dump", path))

    def test_dump_import_round_trip_at_the_binary_levels(self):
        cases = [
            ("7", ["N:I", "A:+", "O:O", "S:@", "C:C:5"],
             b"N,A,O,S,C\r\n-2147483647,1,-1.5,2024-02-29 23:59:59,x\r\n2147483647,2,1e-300,0001-01-01 00:00:00.001,\r\n,3,,,\r\n"),
            ("30", ["I:I", "B:B", "Y:Y", "T:T", "V:V:10", "Q:Q:4"],
             b"I,B,Y,T,V,Q\r\n-7,0.1,-12.3456,1999-12-31 12:00:00,short,ab\r\n0,0,0.0000,,,\r\n"),
        ]
        for level, fields, csv in cases:
            with self.subTest(level=level):
                path = self.table(fields, level, rows=csv, name="L%s.DBF" % level)
                self.assertEqual(self.ok("dump", path), csv)
                copy = self.path("COPY%s.DBF" % level)
                self.ok("create", copy, "--level", level, *fields)
                self.ok("import", copy, "-", stdin=self.ok("dump", path))
                self.assertEqual(self.ok("dump", copy), csv)

    def test_bad_rows_stop_the_import_and_write_nothing_of_theirs(self):
        header = b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\n"
        good = b"1,2,3,T,2024-01-01\n"
        cases = [
            # bad row, message fragments
            (b"2,2,3,T,2024-02-30\n", ["line 3, column 5 (D_OD)", '"2024-02-30" is not a date']),
            (b"2,2,3,T,24-01-01\n", ["line 3, column 5 (D_OD)", "not a date"]),
            (b"2,100,3,T,\n", ["line 3, column 2 (KAPACITA)", 'Value 100 does not fit into field "KAPACITA"']),
            (b"2,2,123456.789,T,\n", ["line 3, column 3 (CENA1)", "does not fit into field \"CENA1\""]),
            (b"2,x,3,T,\n", ["line 3, column 2 (KAPACITA)", '"x" is not a number']),
            (b"2,2,3,maybe,\n", ["line 3, column 4 (ZAPLATENE)", "not a logical value"]),
            (b"LONGER,2,3,T,\n", ["line 3, column 1 (IZBA)", "text of 6 bytes does not fit the field's 4 bytes"]),
            (b"2,2,3,T\n", ["line 3, column 5", "the row has 4 cells where the header row has 5"]),
            (b"2,2,3,T,,\n", ["line 3, column 6", "the row has 6 cells"]),
            (b"2,2,\"3\"x,T,\n", ["line 3, column 3", "text after the closing quote"]),
            (b"2,2\"\",3,T,\n", ["line 3, column 2", "a quote inside an unquoted cell"]),
            (b"\"2\n\n", ["line 3, column 1", "the quoted cell never ends"]),
        ]
        for bad, fragments in cases:
            with self.subTest(row=bad):
                path = self.table()
                message = self.fails("import", path, "-", stdin=header + good + bad + good)
                for fragment in fragments:
                    self.assertIn(fragment, message)
                self.assertIn("1 record added before it", message)
                # The row before it is in, nothing of it or after it; the header agrees.
                self.assertEqual(self.ok("dump", path), b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\r\n1,2,3.00,T,2024-01-01\r\n")
                self.assertEqual(self.header_count(path), 1)
                with open(path, "rb") as f:
                    self.assertEqual(f.read()[-1:], b"\x1a")
                os.remove(path)

    def test_a_row_that_begins_on_a_later_line_is_named_by_that_line(self):
        path = self.table(["A:C:10", "D:D"])
        message = self.fails("import", path, "-", stdin=b'A,D\n"x\ny",2024-01-01\nz,2024-13-01\n')
        self.assertIn("CSV line 4, column 2 (D)", message)

    def test_bad_header_rows(self):
        cases = [
            (b"IZBA,NOPE\n", 'CSV line 1, column 2 (NOPE): the table has no field "NOPE"'),
            (b"IZBA,izba\n", "CSV line 1, column 2 (izba): the field is given twice"),
            (b"", "The CSV has no header row"),
        ]
        for csv, fragment in cases:
            with self.subTest(csv=csv):
                path = self.table()
                self.assertIn(fragment, self.fails("import", path, "-", stdin=csv))
                os.remove(path)

    def test_columns_in_any_order_and_missing_fields_blank(self):
        path = self.table(rows=b"\xef\xbb\xbfd_od,izba\r\n2024-05-01,7\r\n")
        self.assertEqual(self.ok("dump", path), b"IZBA,KAPACITA,CENA1,ZAPLATENE,D_OD\r\n7,,,,2024-05-01\r\n")

    def test_import_from_a_file(self):
        path = self.table()
        csv = self.path("in.csv")
        with open(csv, "wb") as f:
            f.write(b"IZBA\n1\n2\n")
        self.ok("import", path, csv)
        self.assertEqual(self.ok("count", path), b"2\n")
        self.assertIn("Cannot open", self.fails("import", path, self.path("missing.csv")))


class CreateAndInfo(Case):
    def test_info(self):
        path = self.table(rows=b"IZBA\n1\n")
        info = self.ok("info", path).decode()
        for line in ["Level:            4 (dBASE IV)", "Version byte:     0x03", "Language byte:    0xC8",
                     "Code page:        1250", "Records:          1", "Record length:    24",
                     "Header length:    193", "Production index: no", "Fields:           5"]:
            self.assertIn(line + "\n", info)
        self.assertRegex(info, r"\n  3 +CENA1 +N +8 +2\n")
        self.assertRegex(info, r"\n  5 +D_OD +D +8 +0\n")

    def test_info_reports_a_production_index_flag_whose_file_is_missing(self):
        path = self.table()
        with open(path, "r+b") as f:
            f.seek(28)
            f.write(b"\x01")
        self.assertIn("Production index: yes (file missing)", self.ok("info", path).decode())
        with open(path, "rb") as f:
            self.assertEqual(f.read()[28], 1)  # read-only: the file is left as it was

    def test_created_header_bytes(self):
        path = self.path("N.DBF")
        self.ok("create", path, "--level", "4", "--language", "0xc8", "name:c:20", "D:D")
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(data[0], 0x03)
        self.assertEqual(data[29], 0xC8)
        self.assertEqual(data[32:43], b"NAME\0\0\0\0\0\0\0")
        self.assertEqual(data[43:44], b"C")
        self.assertEqual(len(data), 32 + 2 * 32 + 1 + 1)
        self.assertEqual(data[-2:], b"\x0d\x1a")

    def test_language_byte_at_levels_3_and_7(self):
        # Level 3: none, or 0 (none); level 7: a byte whose code page its driver name carries.
        for level, language, code_page in [("3", None, "none"), ("3", "0", "none"), ("7", "0x1F", "852"),
                                           ("7", "0x57", "1252"), ("4", "0xC8", "1250")]:
            with self.subTest(level=level, language=language):
                path = self.path("L%s_%s.DBF" % (level, language))
                option = ["--language", language] if language else []
                self.ok("create", path, "--level", level, *option, "NAME:C:5")
                self.assertRegex(self.ok("info", path).decode(), r"Code page:\s+%s\b" % code_page)

    def test_create_refusals(self):
        existing = self.table()
        cases = [
            ([existing, "--level", "4", "A:C:1"], "already exists"),
            (["X.DBF", "--level", "5", "A:C:1"], "Level 5 is not one of 3, 4, 7, 25, 30"),
            (["X.DBF", "--level", "4", "--language", "0x100", "A:C:1"], "language byte"),
            # A dBASE III table keeps no language byte; no level-7 driver name carries 1250.
            (["X.DBF", "--level", "3", "--language", "0xC8", "A:C:1"], "cannot be given at level 3"),
            (["X.DBF", "--level", "7", "--language", "0xC8", "A:C:1"],
             "Language byte 0xC8 cannot be given at level 7: no level-7 language driver name carries its code page 1250"),
            (["X.DBF", "--level", "7", "--language", "0x05", "A:C:1"], "it names no code page"),
            (["X.DBF", "--level", "4", "A:Z:1"], 'unknown type "Z"'),
            (["X.DBF", "--level", "4", "A:C"], "type C needs a length"),
            (["X.DBF", "--level", "4", "A:C:0"], "at least 1"),
            (["X.DBF", "--level", "4", "A:C:256"], "length 256 is outside"),
            (["X.DBF", "--level", "4", "A:N:21"], "length 21 is outside"),
            (["X.DBF", "--level", "4", "A:N:5:4"], "decimals 4 do not fit"),
            (["X.DBF", "--level", "4", "A:D:10"], "type D has length 8"),
            (["X.DBF", "--level", "4", "ELEVENCHARS:C:1"], "longer than 10 characters"),
            (["X.DBF", "--level", "4", "1A:C:1"], "must begin with a letter"),
            (["X.DBF", "--level", "4", "A:C:1", "a:N:2"], 'Field "A" is given twice'),
            (["X.DBF", "--level", "4", "A:I"], 'Cannot create field "A", VCL field type 3 not supported by DBF.'),
            (["X.DBF", "--level", "4", "A"], "expected NAME:TYPE"),
            (["X.DBF", "A:C:1"], "Usage: dbftool create"),
        ]
        for args, fragment in cases:
            with self.subTest(args=args):
                if args[0] == "X.DBF":
                    args = [self.path("X.DBF")] + args[1:]
                self.assertIn(fragment, self.fails("create", *args))
                self.assertFalse(os.path.exists(self.path("X.DBF")))
        self.assertEqual(self.ok("count", existing), b"0\n")


class Errors(Case):
    def test_engine_messages_and_non_zero_exits(self):
        missing = self.path("MISSING.DBF")
        garbage = self.path("GARBAGE.DBF")
        with open(garbage, "wb") as f:
            f.write(b"\x07" + b"\0" * 40)
        for command in ["info", "dump", "count"]:
            with self.subTest(command=command):
                self.assertEqual(self.fails(command, missing), 'Open: file not found: "%s".\n' % missing)
                self.assertEqual(self.fails(command, garbage), "Invalid DBF file.\n")
        self.assertIn('Open: file not found: "%s".' % missing, self.fails("import", missing, "-", stdin=b"A\n"))

    def test_help_lists_the_commands(self):
        text = self.ok("--help").decode()
        for usage in ["info FILE", "dump FILE [--show-deleted]", "count FILE", "create FILE --level N",
                      "import FILE CSV"]:
            self.assertIn("  " + usage, text)


if __name__ == "__main__":
    tool.main(__doc__)
