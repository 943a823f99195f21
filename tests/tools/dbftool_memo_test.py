"""dbftool's memo fields: create makes the memo file, import writes memos into it, dump
reads them back as their contents.

Usage: dbftool_memo_test.py DBFTOOL
"""
import os
import resource
import signal
import struct

import dbftool_support as tool

LONG = "".join(chr(ord("a") + i % 26) for i in range(600))
SPECIAL = 'izba č. 3, "modrá"\r\nŠtúr\nČŠŽýáô,'
HEX = "0x00ff1a0d0a2c2241"  # NUL, 0xFF, end-of-text, CR, LF, comma, quote, "A"


def csv_bytes(rows):
    """RFC 4180 text of rows, quoting as dbftool does."""
    def cell(c):
        return '"' + c.replace('"', '""') + '"' if any(ch in c for ch in ',"\r\n') else c
    return "".join(",".join(cell(c) for c in row) + "\r\n" for row in rows).encode()


def blocks(length, block_length):
    return -(-length // block_length)


class Case(tool.ToolCase):
    prefix = "dbftool-memo-"

    def table(self, name, level, fields, language=None):
        # Level 3 keeps no language byte; no level-7 driver name carries code page 1250.
        if language is None:
            language = {"3": (), "7": ("--language", "0x1F")}.get(level, ("--language", "0xC8"))
        path = self.path(name)
        self.ok("create", path, "--level", level, *language, *fields)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def record(self, path, n):
        data = self.read(path)
        header, length = struct.unpack("<HH", data[8:12])
        return data[header + (n - 1) * length:header + n * length]


class ImportAndDump(Case):
    def test_text_memos_round_trip_in_the_tables_code_page(self):
        cases = [
            # level, language byte, code page, memo file, block length
            ("4", "0xC8", "cp1250", "T.DBT", 512),
            ("4", "0x64", "cp852", "T.DBT", 512),
            ("25", "0xC8", "cp1250", "T.FPT", 64),
            ("25", "0x64", "cp852", "T.FPT", 64),
        ]
        header = ["ID", "NOTE"]
        first = [["1", LONG], ["2", SPECIAL], ["3", ""]]
        second = [["4", SPECIAL]]
        for level, language, codepage, memo_name, block_length in cases:
            with self.subTest(level=level, language=language):
                path = self.table("T.DBF", level, ["ID:C:2", "NOTE:M"], ("--language", language))
                # Two imports: the second appends its memos after the first one's.
                self.ok("import", path, "-", stdin=csv_bytes([header] + first))
                self.ok("import", path, "-", stdin=csv_bytes([header] + second))
                self.assertEqual(self.ok("dump", path), csv_bytes([header] + first + second))

                memo = self.read(self.path(memo_name))
                stored = SPECIAL.encode(codepage)
                self.assertEqual(len(memo), 512 + block_length * (blocks(608, block_length) +
                                                                    2 * blocks(len(stored) + 8, block_length)))
                self.assertIn(stored, memo)
                self.assertIn(b'"' + stored.replace(b'"', b'""') + b'"', self.ok("dump", path, "--raw"))
                # The 600-byte memo: block header, then the text across its blocks, the rest
                # of the last block blank; the record holds its first block, no memo is blank.
                first_block = 512 // block_length
                at = first_block * block_length
                used = blocks(608, block_length) * block_length
                if level == "4":
                    self.assertEqual(memo[at:at + 8], b"\xff\xff\x08\x00" + struct.pack("<I", 608))
                    self.assertEqual(self.record(path, 1)[3:], b"0000000001")
                else:
                    self.assertEqual(memo[at:at + 8], struct.pack(">II", 1, 600))
                    self.assertEqual(self.record(path, 1)[3:], b"0000000008")
                self.assertEqual(memo[at + 8:at + 608], LONG.encode())
                self.assertEqual(memo[at + 608:at + used], b" " * (used - 608))
                self.assertEqual(self.record(path, 3)[3:], b" " * 10)
                for name in ("T.DBF", memo_name):
                    os.remove(self.path(name))

    def test_raw_memos_are_taken_and_given_as_stored(self):
        path = self.table("R.DBF", "4", ["NOTE:M"])
        stored = SPECIAL.encode("cp1250")
        self.ok("import", path, "-", "--raw", stdin=b'NOTE\r\n"' + stored.replace(b'"', b'""') + b'"\r\n')
        self.assertEqual(self.ok("dump", path), csv_bytes([["NOTE"], [SPECIAL]]))

    def test_every_level_and_binary_memos(self):
        cases = [
            # level, fields, rows (dump format); binary memos in hexadecimal
            ("3", ["ID:C:1", "NOTE:M", "G:G"], [["1", SPECIAL, "0x0001"], ["2", "", ""], ["3", LONG, ""]]),
            ("4", ["ID:C:1", "NOTE:M", "G:G", "B:B"], [["1", LONG, HEX, "0x41"], ["2", "", "", ""]]),
            ("7", ["ID:C:1", "NOTE:M", "B:B"], [["1", SPECIAL, HEX], ["2", "", ""], ["3", "x", "0x20"]]),
            ("25", ["ID:C:1", "NOTE:M", "P:P", "G:G"], [["1", SPECIAL, HEX, "0x00"], ["2", "", "", ""]]),
            ("30", ["ID:C:1", "NOTE:M", "SHORT:M:4", "W:W", "W4:W:4"],
             [["1", SPECIAL, LONG, HEX, HEX], ["2", "", "", "", ""], ["3", "", "a", "", "0xff"]]),
        ]
        for level, fields, rows in cases:
            with self.subTest(level=level):
                header = [f.split(":")[0] for f in fields]
                csv = csv_bytes([header] + rows)
                path = self.table("L%s.DBF" % level, level, fields)
                self.ok("import", path, "-", stdin=csv)
                self.assertEqual(self.ok("dump", path), csv)
                copy = self.table("C%s.DBF" % level, level, fields)
                self.ok("import", copy, "-", stdin=self.ok("dump", path))
                self.assertEqual(self.ok("dump", copy), csv)
        # Upper-case hexadecimal digits are read too.
        path = self.table("U.DBF", "7", ["B:B"])
        self.ok("import", path, "-", stdin=b"B\n0XABCDEF\n")
        self.assertEqual(self.ok("dump", path), b"B\r\n0xabcdef\r\n")

    def test_a_row_that_does_not_fit_writes_no_memo(self):
        cases = [
            # level, fields, bad row, message fragments
            ("4", ["ID:C:1", "NOTE:M", "G:G"], "x,text,00ff", ["column 3 (G)", "written as 0x"]),
            ("4", ["ID:C:1", "NOTE:M", "G:G"], "x,text,0x0", ["column 3 (G)", "written as 0x"]),
            ("4", ["ID:C:1", "NOTE:M", "G:G"], "x,text,0x00zz", ["column 3 (G)", '"zz" at position 5']),
            ("3", ["ID:C:1", "NOTE:M", "G:G"], "x,a\x1ab,", ["column 2 (NOTE)", "cannot hold the byte 0x1A"]),
            ("3", ["ID:C:1", "NOTE:M", "G:G"], "x,,0x1a", ["column 3 (G)", "cannot hold the byte 0x1A"]),
            # A later cell that does not fit: the memo before it is not written either.
            ("4", ["ID:C:1", "NOTE:M", "D:D"], "x,text,2024-02-30", ["column 3 (D)", "not a date"]),
        ]
        for level, fields, bad, fragments in cases:
            with self.subTest(row=bad):
                path = self.table("B.DBF", level, fields)
                memo = self.path("B.DBT")
                header = ",".join(f.split(":")[0] for f in fields)
                good = "1,%s,\n" % LONG
                message = self.fails("import", path, "-", stdin=(header + "\n" + good + bad + "\n" + good).encode())
                for fragment in ["CSV line 3, "] + fragments:
                    self.assertIn(fragment, message)
                self.assertIn("1 record added before it", message)
                self.assertEqual(len(self.read(memo)), 512 + 2 * 512)
                self.assertEqual(self.ok("count", path), b"1\n")
                for name in (path, memo):
                    os.remove(name)

    def test_a_memo_that_cannot_be_written_stops_the_import(self):
        path = self.table("F.DBF", "4", ["ID:C:1", "NOTE:M"])

        def small_files():
            # Files may not grow past 1024 bytes: the memo's second block cannot be written.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        message = self.fails("import", path, "-", stdin=csv_bytes([["ID", "NOTE"], ["1", LONG]]),
                             preexec_fn=small_files)
        self.assertIn("CSV line 2, column 2 (NOTE): Error while writing occurred. (Disk full?)", message)
        self.assertIn("0 records added before it", message)
        self.assertEqual(self.ok("count", path), b"0\n")

    def test_missing_or_damaged_memos_read_as_empty(self):
        path = self.table("D.DBF", "4", ["ID:C:1", "NOTE:M"])
        self.ok("import", path, "-", stdin=csv_bytes([["ID", "NOTE"], ["1", LONG], ["2", "short"]]))
        data = bytearray(self.read(path))
        header, length = struct.unpack("<HH", data[8:12])
        # A block beyond the end of the memo file.
        at = header + length + 2
        data[at:at + 10] = b"0000099999"
        with open(path, "wb") as f:
            f.write(data)
        self.assertEqual(self.ok("dump", path), csv_bytes([["ID", "NOTE"], ["1", LONG], ["2", ""]]))
        # A memo whose length runs past the end of the file is read as far as the file goes.
        memo = bytearray(self.read(self.path("D.DBT")))
        memo[512 + 4:512 + 8] = struct.pack("<I", 0x7FFFFFF0)
        with open(self.path("D.DBT"), "wb") as f:
            f.write(memo)
        self.assertTrue(self.ok("dump", path).startswith(b'ID,NOTE\r\n1,"' + LONG.encode()))  # quoted: a CR in the next block header
        # No memo file: the memos are empty and a warning says why.
        os.remove(self.path("D.DBT"))
        done = tool.run("dump", path)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, csv_bytes([["ID", "NOTE"], ["1", ""], ["2", ""]]))
        self.assertIn("D.DBT\" is missing; memo fields are dumped empty", done.stderr.decode())


class Create(Case):
    def test_memo_file_beside_the_table(self):
        cases = [
            # level, table name, memo file, header bytes expected: (offset, bytes)
            ("3", "A3.DBF", "A3.DBT", [(0, b"\x01\0\0\0"), (16, b"\x03"), (20, b"\x00\x02")]),
            ("4", "A4.DBF", "A4.DBT", [(0, b"\x01\0\0\0"), (20, b"\x00\x02")]),
            ("7", "A7.DBF", "A7.DBT", [(0, b"\x01\0\0\0"), (20, b"\x00\x02")]),
            ("25", "a25.dbf", "a25.fpt", [(0, b"\0\0\0\x08"), (6, b"\x00\x40")]),
            ("30", "A30.DBF", "A30.FPT", [(0, b"\0\0\0\x08"), (6, b"\x00\x40")]),
        ]
        for level, name, memo_name, expected in cases:
            with self.subTest(level=level):
                path = self.table(name, level, ["N:C:2", "NOTE:M"])
                memo = self.read(self.path(memo_name))
                self.assertEqual(len(memo), 512)
                for offset, data in expected:
                    self.assertEqual(memo[offset:offset + len(data)], data)
                self.assertRegex(self.ok("info", path).decode(), r"\n  2 +NOTE +M +10 +0\n")
        self.assertFalse(os.path.exists(self.path("T.DBT")))
        self.table("T.DBF", "4", ["N:C:2"])  # no memo field: no memo file
        self.assertFalse(os.path.exists(self.path("T.DBT")))

    def test_memo_lengths(self):
        path = self.table("V.DBF", "30", ["M:M:4", "W:W:4", "M10:M:10"])
        info = self.ok("info", path).decode()
        self.assertRegex(info, r"\n  1 +M +M +4 +0\n")
        self.assertRegex(info, r"\n  2 +W +W +4 +0\n")
        self.assertRegex(info, r"\n  3 +M10 +M +10 +0\n")
        self.assertIn("type M has length 10", self.fails("create", self.path("X.DBF"), "--level", "4", "M:M:4"))
        self.assertFalse(os.path.exists(self.path("X.DBF")))

    def test_an_existing_memo_file_is_left_alone(self):
        memo = self.path("E.DBT")
        with open(memo, "wb") as f:
            f.write(b"someone's memos")
        self.assertIn('E.DBT" already exists', self.fails("create", self.path("E.DBF"), "--level", "4", "M:M"))
        self.assertFalse(os.path.exists(self.path("E.DBF")))
        self.assertEqual(self.read(memo), b"someone's memos")
        self.table("E.DBF", "4", ["C:C:1"])  # a table without memo fields does not touch it
        self.assertEqual(self.read(memo), b"someone's memos")

    def test_help_describes_memo_cells(self):
        text = self.ok("--help").decode()
        self.assertIn("binary memos", text)
        self.assertIn("0x", text)


if __name__ == "__main__":
    tool.main(__doc__)
