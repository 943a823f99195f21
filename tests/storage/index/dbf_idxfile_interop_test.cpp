// Our index files read by an independent program: Perl XBase's index_dump (Debian
// libdbd-xbase-perl) walks them and must find our keys in our order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "index_fixture.h"

namespace lodgera::storage {
namespace {

// Builds index files with this library, has Perl's XBase read them back and compares the printed
// lines with an expected list of keys and record numbers. Each test fills a table that already has
// an empty index attached, closes it and then runs the Perl side as a child process through popen.
// The first test takes its list from our own walk and uses it before and after a rebuild; the
// second sorts the inserted rooms itself, so its list does not depend on the index. Both are
// skipped where index_dump cannot be executed.
constexpr const char* IndexDump = "/usr/bin/index_dump";

// The lines that index_dump prints for one tag.
std::vector<std::string> DumpLines(const std::string& file, const std::string& tag) {
    // Standard error is merged into the output, so a message from the tool becomes a line that the
    // caller's size check can show.
    const std::string command = std::string(IndexDump) + " '" + file + "' " + tag + " 2>&1";
    std::vector<std::string> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            lines.push_back(s);
        }
        pclose(p);
    }
    return lines;
}

// The keys and record numbers that the XBase::Index module reads from a single-index file
// (index_dump itself prints nothing for one).
std::vector<std::string> ModuleLines(const std::string& file) {
    // The path reaches the script as $ARGV[0]. Perl joins each fetched pair with one blank, which
    // is the form the test builds for its comparison.
    const std::string command =
        "perl -MXBase::Index -e 'my $i = XBase::Index->new($ARGV[0]) or die XBase::Index->errstr; "
        "$i->prepare_select; while (my @r = $i->fetch) { print \"@r\\n\" }' '" + file + "' 2>&1";
    std::vector<std::string> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            lines.push_back(s);
        }
        pclose(p);
    }
    return lines;
}

TEST(IndexInterop, IndexDumpWalksOurProductionIndex) {
    if (access(IndexDump, X_OK) != 0) GTEST_SKIP() << "index_dump is not installed";
    test::TTempDir dir;
    const std::string path = dir.Path("RESERVE.DBF");
    test::CreateReservations(path);
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(TPagedFileMode::pfExclusiveOpen);
    table.Open();
    auto x = test::OpenIndex(table, test::MdxName(path));
    x->CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {ixExpression});
    table.IndexFiles().push_back(std::move(x));
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        test::TReservation r{2016, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                             std::to_string(random() % 40)};
        std::vector<char> rec = test::RecordOf(table, r);
        table.Insert(rec.data());
    }
    auto& index = static_cast<TIndexFile&>(*table.IndexFiles()[0]);
    std::vector<std::string> expected;
    std::vector<char> rec(static_cast<std::size_t>(table.RecordLength()));
    // First leaves the cursor before the first key, so the first Next steps onto it and no key is
    // missed.
    index.First();
    while (index.Next()) {
        const std::int64_t n = index.PhysicalRecNo();
        table.ReadRecord(n, rec.data());
        // The length is given explicitly: 8 characters from DTOS plus 3 of IZBA.
        std::string key(index.ExtractKeyFromBuffer(rec.data()), 11);
        expected.push_back(key + " " + std::to_string(n));
    }
    table.Close();
    // A failed ASSERT returns from this lambda only, so the test still goes on to the rebuild.
    const auto expectDump = [&] {
        const std::vector<std::string> lines = DumpLines(test::MdxName(path), "D_OD");
        ASSERT_EQ(lines.size(), expected.size()) << (lines.empty() ? "" : lines[0]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // index_dump prints the key (trailing blanks may go) and the record number.
            std::istringstream in(lines[i]);
            std::string key;
            std::string number;
            in >> key >> number;
            // Splitting at blanks makes "201603047  " and a trimmed "201603047" equal. It works
            // because the date and room digits have blanks only behind them.
            std::istringstream want(expected[i]);
            std::string wantKey;
            std::string wantNumber;
            want >> wantKey >> wantNumber;
            EXPECT_EQ(key, wantKey) << i;
            EXPECT_EQ(number, wantNumber) << i;
        }
    };
    expectDump();
    // The same tag rebuilt bottom-up from the sorted keys: the same walk.
    table.SetMode(TPagedFileMode::pfExclusiveOpen);
    table.Open();
    // A second object for the same file must not be added if Open has already attached the index.
    if (table.IndexFiles().empty()) table.IndexFiles().push_back(test::OpenIndex(table, test::MdxName(path)));
    // The expected list stays valid: equal keys were inserted with rising record numbers, and the
    // rebuild puts them in record order too.
    static_cast<TIndexFile&>(*table.IndexFiles().at(0)).PackIndex("");
    table.Close();
    expectDump();
}

TEST(IndexInterop, XBaseReadsOurSingleIndexFile) {
    // The program is not run here; its presence stands for the Perl module, which comes with it.
    if (access(IndexDump, X_OK) != 0) GTEST_SKIP() << "index_dump is not installed";
    test::TTempDir dir;
    const std::string path = dir.Path("RESERVE.DBF");
    test::CreateReservations(path);
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(TPagedFileMode::pfExclusiveOpen);
    table.Open();
    auto x = test::OpenIndex(table, dir.Path("ROOMS.NDX"));
    x->CreateIndex("IZBA", "ROOMS", {});
    table.IndexFiles().push_back(std::move(x));
    std::mt19937 random(11);
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 1; i <= 300; ++i) {
        const std::string room = std::to_string(100 + random() % 800);
        std::vector<char> rec = test::RecordOf(table, {2016, 1, 1, room});
        table.Insert(rec.data());
        // The table starts empty and every insert appends, so the loop counter is the record
        // number.
        expected.emplace_back(room, i);
    }
    // Rooms run from 100 to 899, so byte order equals numeric order. Repeated rooms must stay in
    // insertion order, hence the stable sort.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    table.Close();
    const std::vector<std::string> lines = ModuleLines(dir.Path("ROOMS.NDX"));
    ASSERT_EQ(lines.size(), expected.size()) << (lines.empty() ? "" : lines[0]);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], (expected[i].first + "   ").substr(0, 3) + " " + std::to_string(expected[i].second)) << i;
}

}  // namespace
}  // namespace lodgera::storage
