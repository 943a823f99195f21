"""dbftool index and reindex: tags made in the production index, kept in step by later
imports, rebuilt; dbftool check passes on every index written.

Usage: dbftool_index_test.py DBFTOOL
"""
import os
import random
import resource
import signal
import struct
import subprocess
import time

import dbftool_support as tool

RESERVE = ["D_OD:D", "D_DO:D", "IZBA:C:3", "PRIEZVISKO:C:20", "N1:N:2:0"]


def rows(first, count):
    """CSV rows of reservations: dates over a year, rooms repeating, some equal keys."""
    lines = [b"D_OD,D_DO,IZBA,PRIEZVISKO,N1"]
    for i in range(first, first + count):
        day = 1 + (i * 7919) % 28
        month = 1 + (i * 31) % 12
        lines.append(b"2024-%02d-%02d,2024-%02d-%02d,%03d,Guest %d,%d"
                     % (month, day, month, min(day + 2, 28), 100 + i % 13, i, i % 90))
    return b"\n".join(lines) + b"\n"


class Case(tool.ToolCase):
    prefix = "dbftool-index-test-"

    def setUp(self):
        super().setUp()
        self.dbf = os.path.join(self.dir, "RESERVE.DBF")
        self.mdx = os.path.join(self.dir, "RESERVE.MDX")
        self.ok("create", self.dbf, "--level", "4", "--language", "0xC8", *RESERVE)

    def ok(self, *args, stdin=b""):
        return super().ok(*args, stdin=stdin).decode()

    def fails(self, *args, code=1):
        return super().fails(*args, code=code)

    def consistent(self, records, tags):
        self.assertEqual(self.ok("check", self.dbf),
                         "%s: %d records, %d index tags: consistent\n" % (self.dbf, records, tags))

    def table_byte(self, offset):
        with open(self.dbf, "rb") as f:
            return f.read(32)[offset]

    def import_rows(self, first, count):
        self.ok("import", self.dbf, "-", stdin=rows(first, count))


class IndexAndReindex(Case):
    def test_index_import_reindex_check(self):
        # Enough records for a tree of several levels (63 keys a node for an 11-byte key).
        self.import_rows(0, 3000)
        self.assertFalse(os.path.exists(self.mdx))
        out = self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.assertEqual(out, "%s: tag D_OD on DTOS(D_OD)+IZBA, key type C, key length 11, 3000 records\n"
                         % self.mdx)
        self.assertEqual(self.table_byte(28), 1)
        self.consistent(3000, 1)

        # More tags: a descending numeric one, a field tag, a unique one with repeated keys.
        self.ok("index", self.dbf, "N1D", "N1", "--descending")
        self.ok("index", self.dbf, "izba", "izba", "--unique")
        self.ok("index", self.dbf, "NAME", "UPPER(PRIEZVISKO)", "--distinct")
        self.consistent(3000, 4)

        # Imports maintain every tag.
        self.import_rows(3000, 1500)
        self.consistent(4500, 4)

        size = os.path.getsize(self.mdx)
        out = self.ok("reindex", self.dbf)
        self.assertEqual(out, "%s: 4 tags rebuilt from 4500 records\n" % self.mdx)
        self.assertLessEqual(os.path.getsize(self.mdx), size)
        self.consistent(4500, 4)
        self.import_rows(4500, 100)
        self.consistent(4600, 4)

    def test_reindex_is_repeatable(self):
        self.import_rows(0, 700)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.import_rows(700, 50)
        self.ok("reindex", self.dbf)
        self.consistent(750, 1)
        with open(self.mdx, "rb") as f:
            rebuilt = f.read()
        # Rebuilding again writes the same bytes, the dates aside.
        self.ok("reindex", self.dbf)
        with open(self.mdx, "rb") as f:
            again = f.read()
        undated = lambda b: b[:1] + b[4:44] + b[47:]
        self.assertEqual(undated(rebuilt), undated(again))

    def test_a_tag_of_the_same_name_is_replaced(self):
        self.import_rows(0, 200)
        self.ok("index", self.dbf, "D_OD", "IZBA")
        self.assertIn("tag D_OD on DTOS(D_OD)+IZBA", self.ok("index", self.dbf, "d_od", "dtos(d_od)+izba"))
        self.ok("index", self.dbf, "X", "N1")
        self.consistent(200, 2)

    def test_a_distinct_tag_refused_by_repeated_keys_leaves_the_index_as_it_was(self):
        self.import_rows(0, 100)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        with open(self.mdx, "rb") as f:
            before = f.read()
        err = self.fails("index", self.dbf, "ROOM", "IZBA", "--distinct")
        self.assertIn("Key violation. (Key already present in file).", err)
        self.consistent(100, 1)
        # The tag table as it was (the blocks the refused tag took stay allocated, unused).
        with open(self.mdx, "rb") as f:
            after = f.read()
        self.assertEqual(after[28:30], before[28:30])
        self.assertEqual(after[512:2048], before[512:2048])

    def test_a_new_index_on_an_empty_table(self):
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.consistent(0, 1)
        self.import_rows(0, 300)
        self.consistent(300, 1)

    def test_reindex_without_the_index_file(self):
        self.import_rows(0, 10)
        self.assertIn("no production index", self.fails("reindex", self.dbf))
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        os.remove(self.mdx)
        with open(self.dbf, "rb") as f:
            table = f.read()
        self.assertIn("RESERVE.MDX is missing", self.fails("reindex", self.dbf))
        with open(self.dbf, "rb") as f:
            self.assertEqual(f.read(), table)

    def test_usage_errors(self):
        for args in [["index", self.dbf, "T"], ["index", self.dbf, "T", "IZBA", "--ascending"],
                     ["index", self.dbf, "ELEVENCHARS", "IZBA"], ["index", self.dbf, "T.X", "IZBA"],
                     ["index", self.dbf, "T", " "], ["reindex"], ["reindex", self.dbf, "x"]]:
            with self.subTest(args=args):
                self.assertTrue(self.fails(*args, code=2))
        self.assertFalse(os.path.exists(self.mdx))
        self.assertIn("index FILE TAG EXPR", self.ok("--help"))
        self.assertIn("reindex FILE", self.ok("--help"))

    def test_a_bad_expression_is_reported(self):
        self.import_rows(0, 5)
        self.assertTrue(self.fails("index", self.dbf, "T", "NOSUCHFIELD+1"))
        self.assertTrue(self.fails("index", self.dbf, "T", "D_OD+"))


class OrderAndInfo(Case):
    def dumped(self, *options):
        lines = self.ok("dump", self.dbf, *options).split("\r\n")
        self.assertEqual(lines[-1], "")
        return [line.split(",") for line in lines[1:-1]]

    def test_dump_in_key_order(self):
        self.import_rows(0, 2000)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.ok("index", self.dbf, "ROOMDESC", "IZBA", "--descending")
        physical = self.dumped()
        # Equal keys come in the order the records were added.
        by_arrival = sorted(range(len(physical)), key=lambda i: (physical[i][0], physical[i][2], i))
        self.assertEqual(self.dumped("--index", "d_od"), [physical[i] for i in by_arrival])
        rooms = [r[2] for r in self.dumped("--index", "ROOMDESC")]
        self.assertEqual(rooms, sorted(rooms, reverse=True))
        # Kept in order after more records and after a rebuild.
        self.import_rows(2000, 300)
        physical = self.dumped()
        expected = sorted(physical, key=lambda r: (r[0], r[2]))
        self.assertEqual([r[:3] for r in self.dumped("--index", "D_OD")], [r[:3] for r in expected])
        self.ok("reindex", self.dbf)
        self.assertEqual([r[:3] for r in self.dumped("--index", "D_OD")], [r[:3] for r in expected])

    def test_dump_with_an_unknown_tag(self):
        self.import_rows(0, 5)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.assertEqual(self.fails("dump", self.dbf, "--index", "NOPE"), 'Index "NOPE" does not exist.\n')
        self.assertTrue(self.fails("dump", self.dbf, "--index", code=2))

    def test_info_lists_the_tags(self):
        self.import_rows(0, 5)
        self.assertNotIn("Index tags", self.ok("info", self.dbf))
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.ok("index", self.dbf, "N1", "N1", "--descending", "--unique")
        self.ok("index", self.dbf, "NAME", "UPPER(PRIEZVISKO)", "--distinct")
        info = self.ok("info", self.dbf)
        self.assertIn("Production index: yes\n", info)
        self.assertTrue(info.endswith(
            "Index file:       %s\n"
            "Index tags:       3\n"
            "  #    Tag         Type Length Options             Expression\n"
            "  1    D_OD        C        11 -                   DTOS(D_OD)+IZBA\n"
            "  2    N1          N        12 descending unique   N1\n"
            "  3    NAME        C        20 distinct            UPPER(PRIEZVISKO)\n" % self.mdx), info)


class SharedAndFull(Case):
    def test_a_slot_without_a_record_is_neither_dumped_nor_indexed(self):
        # A slot another user has reserved and not yet written reads as zero bytes.
        self.import_rows(0, 3)
        with open(self.dbf, "r+b") as f:
            data = f.read()
            length = struct.unpack("<H", data[10:12])[0]
            f.seek(len(data) - 1)
            f.write(bytes(length) + data[-length - 1:])  # a zero slot, then the last record
            f.seek(4)
            f.write(struct.pack("<I", 5))
        dump = self.ok("dump", self.dbf)
        self.assertEqual(dump.count("\n"), 1 + 4)
        self.assertNotIn("\0", dump)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        self.assertEqual(self.ok("dump", self.dbf, "--index", "D_OD").count("\n"), 1 + 4)

    def test_check_compares_the_header_count_with_the_file(self):
        self.import_rows(0, 3)
        with open(self.dbf, "r+b") as f:
            f.seek(4)
            f.write(struct.pack("<I", 4))
        out = tool.run("check", self.dbf)
        self.assertEqual(out.returncode, 1)
        self.assertIn("the header counts 4 records, the file holds 3", out.stdout.decode())

    def test_an_import_killed_at_any_moment_leaves_a_table_that_passes_its_check(self):
        self.import_rows(0, 10)
        self.ok("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA")
        source = self.path("rows.csv")
        with open(source, "wb") as f:
            f.write(rows(10, 200000))
        random.seed(25)
        for _ in range(8):
            with open(source, "rb") as f:
                child = subprocess.Popen([tool.DBFTOOL, "import", self.dbf, "-"], stdin=f,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(random.uniform(0.02, 0.3))
                child.send_signal(signal.SIGKILL)
                child.wait()
            out = tool.run("check", self.dbf)
            self.assertEqual(out.returncode, 0, out.stdout.decode())
        # An opening for writing clears what the last kill left: nothing is reported any more.
        self.import_rows(0, 1)
        out = self.ok("check", self.dbf)
        self.assertTrue(out.endswith("consistent\n") and out.count("\n") == 1, out)

    def test_index_on_a_full_disk_reports_the_write_error(self):
        self.import_rows(0, 2000)
        limit = 16 * 1024  # the index file cannot grow beyond this

        def full():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

        done = tool.run("index", self.dbf, "D_OD", "DTOS(D_OD)+IZBA", preexec_fn=full)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("Error while writing occurred", done.stderr.decode())
        self.assertNotIn("is corrupt", done.stderr.decode())


if __name__ == "__main__":
    tool.main(__doc__)
