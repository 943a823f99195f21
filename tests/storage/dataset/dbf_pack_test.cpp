// Packing: the live records kept in their order with their memos and indexes, a shared
// table refused, and the switch to the packed files surviving a stop at any moment.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "platform/fault_file.h"
#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/memo/dbf_memo.h"
#include "storage/table/packjournal.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// The names in a folder as a set, so that tests compare them regardless of the order readdir
// gives. Names beginning with a dot are left out, which also drops the folder's own two entries; a
// folder that cannot be opened gives an empty set.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// The memo of record i (1-based): none for every fourth, long ones across blocks.
std::string MemoOf(int i) {
    // The number and the fill letter differ from record to record, so a memo attached to the wrong
    // record shows up. Record 5, for example, gets "memo 5 " and 185 times the letter f.
    if (i % 4 == 0) return {};
    return "memo " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i * 37 % 900), 'a' + i % 26);
}
// Names distinct for up to 10000 records, since 7919 and 10000 have no common factor, and out of
// step with the record order: record 1 is N17919, record 2 is N15838. All have the same width, so
// text order is number order.
std::string NameOf(int i) { return "N" + std::to_string(10000 + (i * 7919) % 10000); }
// Of 10 records this flags 2, 5 and 8 and leaves 7 live; of 1500 it leaves 1000.
bool DeletedAt(int i) { return i % 3 == 2; }

// What a test compares of a record. The defaulted comparison lets whole tables be compared as
// vectors, order and deletion flag included.
struct TRow {
    std::string Name, Memo;
    bool Deleted;
    bool operator==(const TRow&) const = default;
};

// Build writes a table from MemoOf, NameOf and DeletedAt, PackIt packs it, and Rows reads it back
// for comparison with Expected, which computes the same rows without touching the file. Build,
// PackIt and Rows each use a TDbfFile of their own that ends with the call, so none is still
// holding the table when the next one needs it, PackIt even exclusively.
class PackTest : public ::testing::Test {
protected:
    // T.DBF (level 4, NAME C(20), NOTE M) with a memo file and a production index tag NAME;
    // records 2, 5, 8, ... flagged deleted.
    void Build(int count) {
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("NAME", 'C', 20, 0, LevelDBase4));
        defs.Add(DefineNativeField("NOTE", 'M', 10, 0, LevelDBase4));
        TDbfFile::CreateTable(path_, LevelDBase4, 0x57, defs);
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        // The tag is made on the empty table, so the inserts and deletions that follow have to
        // keep it up to date.
        t.OpenIndex("NAME", "NAME", true, {});
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        for (int i = 1; i <= count; ++i) {
            // The buffer is reused; starting afresh keeps the previous record's memo number out of
            // a record that has no memo.
            t.InitRecord(rec.data());
            t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText(NameOf(i)));
            // The memo is written before its record, because the record stores the block number
            // that WriteMemo returns.
            if (!MemoOf(i).empty())
                t.SetFieldData(*t.FindField("NOTE"), rec.data(),
                               TFieldValue::OfInteger(t.MemoFile()->WriteMemo(0, 0, MemoOf(i))));
            t.Insert(rec.data());
        }
        // A second pass flags the deletions once all records exist. The record is locked and
        // fetched again first, since the buffer still holds the last one inserted.
        for (int i = 1; i <= count; ++i) {
            if (!DeletedAt(i)) continue;
            t.LockRecord(i, rec.data());
            // The first byte of a dBASE record is its deletion flag: a star for deleted, a blank
            // for live.
            rec[0] = '*';
            t.RecordDeleted(i, rec.data());
            t.WriteRecordBack(i, rec.data());
        }
    }

    // With packed set, the flagged records are left out and the others keep their order: for 10
    // records that is 1, 3, 4, 6, 7, 9 and 10. Otherwise all records come with their flags.
    static std::vector<TRow> Expected(int count, bool packed) {
        std::vector<TRow> rows;
        for (int i = 1; i <= count; ++i)
            if (!packed || !DeletedAt(i)) rows.push_back({NameOf(i), MemoOf(i), DeletedAt(i)});
        return rows;
    }

    // Every record with its memo; the index checked against the records.
    std::vector<TRow> Rows(std::vector<std::string>* indexProblems = nullptr) {
        // Opening is part of what is tested: an interrupted pack is finished or undone here,
        // before the first record is read.
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfSharedOpen);
        t.Open();
        // The count stored in the header must agree with the count the table works with.
        EXPECT_EQ(t.HeaderRecordCount(), t.RecordCount());
        std::vector<TRow> rows;
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
            t.ReadRecord(n, rec.data());
            TFieldValue name, block;
            t.GetFieldData(*t.FindField("NAME"), rec.data(), name);
            // An empty NOTE or a block number of zero or less means no memo and is read as an
            // empty text, which is what MemoOf gives for every fourth record.
            const bool hasMemo = t.GetFieldData(*t.FindField("NOTE"), rec.data(), block) &&
                                 block.Kind == TFieldValue::vkInteger && block.Integer > 0;
            rows.push_back({std::string(name.Text), hasMemo ? t.MemoFile()->ReadMemo(block.Integer) : std::string(),
                            rec[0] == '*'});
        }
        if (indexProblems) {
            EXPECT_EQ(t.IndexFiles().size(), 1u);
            for (auto& f : t.IndexFiles())
                if (auto* x = dynamic_cast<TIndexFile*>(f.get())) *indexProblems = x->Check();
        }
        return rows;
    }

    // Returns the number of records kept. The file system can be replaced by one that fails on
    // purpose, which puts an error at a chosen step of the pack.
    std::int64_t PackIt(platform::IFileSystem& fs = platform::DefaultFileSystem()) {
        TDbfFile t(fs);
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        return t.Pack();
    }

    TTempDir dir_;
    std::string folder_ = dir_.Path("");
    // Not constant: two tests replace it before Build to try other table names.
    std::string path_ = dir_.Path("T.DBF");
};

TEST_F(PackTest, TheLiveRecordsStayInTheirOrderWithTheirMemosAndIndex) {
    Build(10);
    // Taken before the pack, to show below that the memos of the deleted records 2 and 5 are gone
    // from the file; record 8 had none.
    const std::size_t memoBefore = ReadBytes(dir_.Path("T.DBT")).size();
    EXPECT_EQ(PackIt(), 7);

    std::vector<std::string> problems;
    EXPECT_EQ(Rows(&problems), Expected(10, true));
    EXPECT_TRUE(problems.empty()) << problems.front();
    const std::string bytes = ReadBytes(path_);
    // In the dBASE header the record count is at byte 4, the header length at byte 8 and the
    // record length at byte 10, low byte first.
    const std::uint32_t header = test::LE16At(bytes, 8), length = test::LE16At(bytes, 10);
    EXPECT_EQ(test::LE32At(bytes, 4), 7u);
    // Header, seven records and the single end mark 1A, with nothing left over from the longer old
    // table.
    ASSERT_EQ(bytes.size(), header + 7 * length + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_LT(ReadBytes(dir_.Path("T.DBT")).size(), memoBefore);
    // The index file carries its table's name, padded with zero bytes. It must be T and not the
    // numbered name under which the copy was made.
    EXPECT_EQ(ReadBytes(dir_.Path("T.MDX")).substr(4, 16), std::string("T") + std::string(15, '\0'));
    // Neither numbered copies nor a journal remain.
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"T.DBF", "T.DBT", "T.MDX"}));
}

// Other programs write "Tab.DBT" and "Tab.MDX" beside "Tab.DBF": found, and packed under
// their own names.
TEST_F(PackTest, CompanionFilesWithUpperCaseExtensionsAreFoundAndKept) {
    path_ = dir_.Path("Tab.DBF");
    Build(10);
    // The library itself gives this table lower-case extensions. This is asserted because the
    // renames below rely on those names.
    ASSERT_EQ(FilesIn(folder_), (std::set<std::string>{"Tab.DBF", "Tab.dbt", "Tab.mdx"}));
    std::rename(dir_.Path("Tab.dbt").c_str(), dir_.Path("Tab.DBT").c_str());
    std::rename(dir_.Path("Tab.mdx").c_str(), dir_.Path("Tab.MDX").c_str());
    // Read once before the pack, so that a failure to find the renamed files is not mistaken for a
    // fault of the pack.
    EXPECT_EQ(Rows(), Expected(10, false));
    EXPECT_EQ(PackIt(), 7);
    std::vector<std::string> problems;
    EXPECT_EQ(Rows(&problems), Expected(10, true));
    EXPECT_TRUE(problems.empty());
    // A lower-case file beside the upper-case one would mean that the pack had made a second
    // companion.
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"Tab.DBF", "Tab.DBT", "Tab.MDX"}));
}

// Links planted at the copy's names and the journal's temporary name, pointing out of the
// folder to where nothing is yet, are never written through nor renamed over the table.
TEST_F(PackTest, LinksPlantedAtTheCopysNamesAreNeverFollowed) {
    Build(10);
    TTempDir outside;
    // The targets do not exist, so opening such a link for writing would create a file in the
    // other folder, where the test looks afterwards.
    const std::vector<std::string> planted = {"T_1.DBF", "T_1.DBT", "T_1.MDX", "T.DBF.pack.new"};
    for (const std::string& name : planted)
        ASSERT_EQ(symlink(outside.Path(name).c_str(), dir_.Path(name).c_str()), 0);

    EXPECT_EQ(PackIt(), 7);
    EXPECT_EQ(Rows(), Expected(10, true));
    EXPECT_TRUE(FilesIn(outside.Path("")).empty());
    for (const char* name : {"T.DBF", "T.DBT", "T.MDX"}) {
        // lstat describes the name itself; stat would follow a link and report its target, hiding
        // a table that had become a link.
        struct stat st {};
        ASSERT_EQ(lstat(dir_.Path(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    // The numbered links are left as they were; the journal's leftover name is cleared.
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"T.DBF", "T.DBT", "T.MDX", "T_1.DBF", "T_1.DBT", "T_1.MDX"}));
}

TEST_F(PackTest, ASharedTableIsRefusedAndLeftAlone) {
    Build(10);
    // The full bytes are kept, so that even a changed header byte would show after the refusal.
    const std::string before = ReadBytes(path_);
    TDbfFile t;
    t.SetFileName(path_);
    t.SetMode(TPagedFileMode::pfSharedOpen);
    t.Open();
    try {
        t.Pack();
        FAIL() << "a shared table was packed";
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    t.Close();
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"T.DBF", "T.DBT", "T.MDX"}));
}

TEST_F(PackTest, TheDatasetKeepsItsIndexAndRefusesWhenShared) {
    Build(10);
    TDbf d;
    d.SetTableName(path_);
    d.SetIndexName("NAME");
    d.Open();
    // Opened shared, so the pack is refused; the selected index and all ten records must still be
    // there.
    EXPECT_THROW(d.Pack(), EDbfError);
    EXPECT_EQ(d.IndexName(), "NAME");
    EXPECT_EQ(d.RecordCount(), 10);
    d.Close();

    // Set while the dataset is closed, as it decides how the next Open takes the table.
    d.Exclusive = true;
    d.Open();
    d.Pack();
    EXPECT_EQ(d.IndexName(), "NAME");
    std::vector<std::string> names, memos;
    for (d.First(); !d.Eof(); d.Next()) {
        names.push_back(d.FieldByName("NAME").AsString());
        memos.push_back(d.FieldByName("NOTE").AsString());
    }
    // Expected gives record order while the dataset walks the index NAME, so the rows are sorted
    // by name before they are compared.
    std::vector<TRow> rows = Expected(10, true);
    std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Name < b.Name; });
    ASSERT_EQ(names.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(names[i], rows[i].Name);
        EXPECT_EQ(memos[i], rows[i].Memo);
    }
    d.Append();  // the packed table takes new records and keys
    d.FieldByName("NAME").SetAsString("A0");
    d.Post();
    d.First();
    // A0 sorts before every name beginning with N, so the new key must come first in the index.
    EXPECT_EQ(d.FieldByName("NAME").AsString(), "A0");
    d.Close();
    std::vector<std::string> problems;
    // Seven records kept by the pack and the one appended.
    EXPECT_EQ(Rows(&problems).size(), 8u);
    EXPECT_TRUE(problems.empty());
}

// A rename refused after the commit: the pack reports it, and the next opening finishes it
// (a name with a blank and a letter beyond ASCII in the journal).
TEST_F(PackTest, AnUnfinishedSwitchIsCompletedAtTheNextOpening) {
    path_ = dir_.Path("Kniha hostí.DBF");
    Build(10);
    platform::TFaultFileSystem fs;
    // Refuses just the renaming of the packed table itself; the memo and index files may be
    // renamed, so the switch stops partway.
    fs.State().FailRename = [](const std::string& from, const std::string&) {
        return from.find("hostí_1.DBF") != std::string::npos;
    };
    EXPECT_THROW(PackIt(fs), EDbfError);
    // The journal has to outlive the failure, as it tells the next opening what is left to do.
    EXPECT_TRUE(FilesIn(folder_).count("Kniha hostí.DBF.pack"));
    std::vector<std::string> problems;
    // Rows uses the ordinary file system, so its opening can carry out the refused rename. The
    // packed rows are expected, not the old ones, because the pack was already committed.
    EXPECT_EQ(Rows(&problems), Expected(10, true));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"Kniha hostí.DBF", "Kniha hostí.dbt", "Kniha hostí.mdx"}));
}

TEST_F(PackTest, AFailedCopyLeavesTheOldTableAndNoTemporaryFiles) {
    Build(10);
    const std::string before = ReadBytes(path_);
    platform::TFaultFileSystem fs;
    int writes = 0;
    // The first eight writes succeed and all later ones fail, so the pack breaks off after it has
    // begun writing but before it commits.
    fs.State().FailWrite = [&](std::uint64_t, std::size_t) { return ++writes > 8; };
    EXPECT_THROW(PackIt(fs), EDbfError);
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"T.DBF", "T.DBT", "T.MDX"}));
}

// A child packing a table is killed at random moments; whatever the moment, the table
// opens afterwards with all its old records or exactly the live ones, memos and index
// matching, and no temporary file is left.
TEST_F(PackTest, APackKilledAtAnyMomentLeavesTheOldOrThePackedTable) {
    constexpr int count = 1500;
    Build(count);
    const std::string files[] = {"T.DBF", "T.DBT", "T.MDX"};
    std::string saved[3];
    // The built files are kept as bytes, so that each run starts from the same state without
    // building 1500 records again.
    for (int i = 0; i < 3; ++i) saved[i] = ReadBytes(dir_.Path(files[i]));
    const auto restore = [&] {
        // Everything is removed first, including whatever a killed run left; a stale journal would
        // otherwise act on the restored files.
        for (const std::string& f : FilesIn(folder_)) std::remove(dir_.Path(f).c_str());
        for (int i = 0; i < 3; ++i) WriteBytes(dir_.Path(files[i]), saved[i]);
    };
    const auto start = std::chrono::steady_clock::now();
    // One undisturbed pack is timed to learn over what span the kills have to be spread.
    PackIt();
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    const std::vector<TRow> old = Expected(count, false), packed = Expected(count, true);
    // A fixed seed repeats the sequence of random numbers; the delays still vary with the measured
    // span.
    std::mt19937 random(20261215);
    int sawOld = 0, sawPacked = 0;
    for (int run = 0; run < 40; ++run) {
        restore();
        // From zero to a quarter beyond the measured time, so some kills may come after the pack
        // has ended. A span of 80000 microseconds gives delays of 0 to 100000; the added 1 keeps
        // the divisor above zero.
        const auto delay = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
        // A process of its own, because SIGKILL ends it without destructors or clean-up, as a real
        // stop would.
        const int pid = test::SpawnChild([&] {
            PackIt();
            return 0;
        });
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        // Waits until the child is really gone, so that it neither holds nor changes the files
        // while they are read.
        test::WaitChild(pid);

        std::vector<std::string> problems;
        const std::vector<TRow> rows = Rows(&problems);
        EXPECT_TRUE(problems.empty()) << "run " << run << ": " << problems.front();
        // Whole tables are compared: a mixture, such as packed records with old memos, equals
        // neither and fails.
        if (rows == old)
            ++sawOld;
        else if (rows == packed)
            ++sawPacked;
        else
            ADD_FAILURE() << "run " << run << " after " << delay.count() << " us: " << rows.size() << " records";
        // Checked after Rows, whose opening clears away what the killed pack left.
        EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"T.DBF", "T.DBT", "T.MDX"})) << "run " << run;
    }
    // Recorded and not asserted, since how many kills fall on either side of the commit depends on
    // the machine's speed.
    RecordProperty("old", sawOld);
    RecordProperty("packed", sawPacked);
}

// A journal names files to rename and remove, so its text is accepted only when all its lines fit
// this table. The cases vary one thing at a time: stem, end line, folder, numbering, state and
// version.
TEST(PackJournal, OnlyRenamesOfNumberedNamesInTheTablesFolderAreAccepted) {
    TTempDir dir;
    const std::string table = dir.Path("T.DBF");
    WriteBytes(table, "x");
    const struct {
        const char* Text;
        bool Valid;
    } cases[] = {
        {"lodgera-pack 1\nstate commit\nfile\tT_1.DBT\tT.DBT\nremove\tT.MDX\nfile\tT_1.DBF\tT.DBF\nend\n", true},
        {"lodgera-pack 1\nstate building\nfile\tT_12.DBF\tT.DBF\nend\n", true},
        {"lodgera-pack 1\nstate commit\nfile\tT_1.mdx\tT.MDX\nremove\tT.mdx\nfile\tT_1.DBF\tT.DBF\nend\n", true},
        {"lodgera-pack 1\nstate commit\nfile\tU_1.DBF\tT.DBF\nend\n", false},                 // another stem
        {"lodgera-pack 1\nstate commit\nfile\tT_1.DBF\tT.DBF\n", false},                   // no end
        {"lodgera-pack 1\nstate commit\nfile\tT_1.DBT\tT.DBT\nend\n", false},               // not this table
        {"lodgera-pack 1\nstate commit\nfile\t../T_1.DBF\tT.DBF\nend\n", false},            // another folder
        {"lodgera-pack 1\nstate commit\nfile\tX.DBF\tT.DBF\nend\n", false},                 // not numbered
        {"lodgera-pack 1\nstate commit\nfile\tT_1.DBF\tT.DBF\nremove\tOTHER\nend\n", false},  // a foreign removal
        {"lodgera-pack 1\nstate done\nfile\tT_1.DBF\tT.DBF\nend\n", false},
        {"lodgera-pack 2\nstate commit\nfile\tT_1.DBF\tT.DBF\nend\n", false},
    };
    for (const auto& c : cases) {
        WriteBytes(PackJournalName(table), c.Text);
        // Reading merely parses; no rename is carried out, so the cases can share one folder. A
        // journal in the building state is valid too.
        EXPECT_EQ(ReadPackJournal(platform::DefaultFileSystem(), table).has_value(), c.Valid) << c.Text;
    }
    // An invalid journal is left alone and the table opens as it is.
    WriteBytes(dir.Path("X.DBF"), "new");
    // X.DBF exists, so a recovery that obeyed this journal could replace the table's x with new;
    // the check below would see it.
    WriteBytes(PackJournalName(table), "lodgera-pack 1\nstate commit\nfile\tX.DBF\tT.DBF\nend\n");
    RecoverInterruptedPack(platform::DefaultFileSystem(), table);
    EXPECT_EQ(ReadBytes(table), "x");
    // The number goes before the extension, and the dot in the folder's name is not taken for one;
    // without an extension the number ends the name.
    EXPECT_EQ(NumberedName("/a.b/RESERVE.DBF", 1), "/a.b/RESERVE_1.DBF");
    EXPECT_EQ(NumberedName("/a.b/RESERVE", 2), "/a.b/RESERVE_2");
}

}  // namespace
}  // namespace lodgera::storage
