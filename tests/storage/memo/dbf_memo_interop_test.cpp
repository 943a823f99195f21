// Memo interoperation with the Python dbf package as a black-box peer: its memos are read
// by us, and ours by it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "storage/dataset/dbf.h"
#include "dbf_testtable.h"

namespace lodgera::storage::test {
namespace {

// Error output is merged into the result, so a Python traceback shows up in the failed comparison.
// The exit status is not looked at: callers judge a command by its text alone, and a pipe that
// can't be opened gives an empty string.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool PythonDbfPresent() { return RunCommand("/usr/bin/python3 -c 'import dbf; print(1)'") == "1\n"; }

class MemoInterop : public ::testing::TestWithParam<const char*> {};

TEST_P(MemoInterop, TheirMemosReadOursWritten) {
    if (!PythonDbfPresent()) GTEST_SKIP() << "the Python dbf package is not installed";
    TTempDir dir;
    const std::string path = dir.Path("peer.dbf");
    // Silence means success, as the script prints nothing unless it fails. The path and the table
    // type reach it as arguments, which keeps them out of the Python source.
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import dbf, sys\n"
                  "t = dbf.Table(sys.argv[1], 'meno C(10); pozn M', dbf_type=sys.argv[2], codepage='cp1250')\n"
                  "t.open(dbf.READ_WRITE)\n"
                  "t.append(('Jan', 'x' * 600 + 'end'))\n"
                  "t.append(('Eva', 'kratka'))\n"
                  "t.close()\" '" + path + "' " + GetParam()),
              "");
    auto t = DbfOn(path);
    t->Open();
    EXPECT_EQ(t->FieldByName("POZN").AsString(), std::string(600, 'x') + "end");
    t->Next();
    EXPECT_EQ(t->FieldByName("POZN").AsString(), "kratka");
    t->Edit();
    t->FieldByName("POZN").SetAsString(std::string(700, 'z') + "OURS");  // outgrows its block
    t->Post();
    // Closed before the peer opens the same files in its own process.
    t->Close();
    // Length and last four characters identify each memo: 600 + 3 gives "603:xend", 700 + 4 gives
    // "704:OURS". The first also shows that rewriting the second left its neighbour whole.
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import dbf, sys\n"
                  "t = dbf.Table(sys.argv[1]); t.open()\n"
                  "print(','.join('%d:%s' % (len(r.pozn), r.pozn[-4:]) for r in t))\" '" + path + "'"),
              "603:xend,704:OURS\n");
}

INSTANTIATE_TEST_SUITE_P(Levels, MemoInterop, ::testing::Values("fp", "vfp"));

}  // namespace
}  // namespace lodgera::storage::test
