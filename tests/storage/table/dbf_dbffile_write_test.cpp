// The record write protocols: adding, locking for editing, writing back, deletions, the
// lock field, write errors, and real processes sharing one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/fault_file.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbfglobals.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::InChild;
using test::LE32At;
using test::ReadBytes;
using test::TTempDir;

// Gives each test a new, empty level 4 table with a text and a number field, and checks results
// mostly in the raw bytes of the file, so that what counts is what was written and not what a
// handle remembers. Records are added through Add. Edits run as LockRecord, SetFieldData,
// WriteRecordBack, with UnlockRecord where an edit is dropped. Several handles on the same path,
// in this process or in children, play the part of several users.
class WriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("NAME", 'C', 10, 0, 4));
        defs.Add(DefineNativeField("NUM", 'N', 8, 0, 4));
        TDbfFile::CreateTable(path_, 4, 0xC8, defs);
    }

    void Open(TDbfFile& t, TPagedFileMode mode = TPagedFileMode::pfSharedOpen) {
        t.SetFileName(path_);
        t.SetMode(mode);
        t.SetClock(&clock_);
        t.Open();
    }

    // Adds a record holding name and num; answers its number.
    static std::int64_t Add(TDbfFile& t, std::string_view name, std::int64_t num) {
        // InitRecord has to come before the fields are set, because it prepares the whole record.
        // Insert chooses the record number, so the caller learns it only from the result.
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.InitRecord(rec.data());
        t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText(name));
        t.SetFieldData(*t.FindField("NUM"), rec.data(), TFieldValue::OfInteger(num));
        return t.Insert(rec.data());
    }

    static std::string Text(const TDbfFile& t, const std::vector<char>& rec, const char* field) {
        TFieldValue v;
        t.GetFieldData(*t.FindField(field), rec.data(), v);
        // Answers a string of its own, which stays valid when the record buffer is filled again.
        return std::string(v.Text);
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("HOSTIA.DBF");
    // 10:20:30 as a fraction of a day: 37230 of 86400 seconds. The lock field test expects these
    // three numbers back.
    platform::TFakeClock clock_{platform::EncodeDate(2024, 3, 9) + (10 * 3600 + 20 * 60 + 30) / 86400.0};
    // These two must follow the fields defined in SetUp. They give 97 and 19, so record n starts
    // at 97 + (n - 1) * 19: the first at 97, the second at 116.
    static constexpr int HeaderLength = 32 + 2 * 32 + 1;
    static constexpr int RecordLength = 1 + 10 + 8;
};

TEST_F(WriteTest, AddingInSharedModeWritesHeaderRecordAndMarkerAtOnce) {
    TDbfFile t;
    Open(t);
    EXPECT_EQ(Add(t, "Jan", 1), 1);
    EXPECT_EQ(Add(t, "Eva", 2), 2);
    // Read while the table is still open: in shared mode other users must see the new count and
    // records without waiting for Close.
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(LE32At(bytes, 4), 2u);
    EXPECT_EQ(bytes.substr(1, 3), std::string("\x7c\x03\x09", 3));
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(HeaderLength + 2 * RecordLength + 1));
    // Text is left-aligned in 10 bytes and the number right-aligned in 8. There is one marker, at
    // the end: the second record was written over the marker that followed the first.
    EXPECT_EQ(bytes.substr(HeaderLength), " Jan              1 Eva              2\x1A");
}

TEST_F(WriteTest, AddingInExclusiveModeWritesTheHeaderAtClose) {
    TDbfFile t;
    Open(t, TPagedFileMode::pfExclusiveOpen);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Add(t, "X", i), i);
    // The count on disk is still 0 after three additions. Nobody else can have the table open, so
    // the header can wait for Close.
    EXPECT_EQ(LE32At(ReadBytes(path_), 4), 0u);
    t.Close();
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(LE32At(bytes, 4), 3u);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(HeaderLength + 3 * RecordLength + 1));
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(WriteTest, ReadOnlyTableRefusesChanges) {
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    // Blanks make an acceptable record, so the refusal of Insert comes from the mode and not from
    // the contents.
    std::vector<char> rec(RecordLength, ' ');
    EXPECT_THROW(t.Insert(rec.data()), EDbfError);
    EXPECT_THROW(t.LockRecord(1, rec.data()), EDbfError);
}

TEST_F(WriteTest, RecordHeldByAnotherHandleIsLockedAtOnce) {
    {
        TDbfFile t;
        Open(t);
        for (int i = 1; i <= 6; ++i) Add(t, "R", i);
    }
    // Both handles belong to one process, so a lock must keep handles apart and not only
    // processes.
    TDbfFile a, b;
    Open(a);
    Open(b);
    std::vector<char> ra(RecordLength), rb(RecordLength);
    a.LockRecord(5, ra.data());
    try {
        // The attempt has to fail at once with this message instead of waiting for the holder.
        b.LockRecord(5, rb.data());
        FAIL() << "locked twice";
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Record locked.");
    }
    b.LockRecord(6, rb.data());
    b.SetFieldData(*b.FindField("NAME"), rb.data(), TFieldValue::OfText("Six"));
    // Writing back also gives up the lock: below, the other handle can lock record 6 although
    // UnlockRecord was never called for it.
    b.WriteRecordBack(6, rb.data());
    a.UnlockRecord(5);
    EXPECT_NO_THROW(b.LockRecord(5, rb.data()));
    b.UnlockRecord(5);
    a.LockRecord(6, ra.data());
    EXPECT_EQ(Text(a, ra, "NAME"), "Six");
}

TEST_F(WriteTest, RecordHeldByAnotherProcessIsLockedAtOnce) {
    {
        TDbfFile t;
        Open(t);
        for (int i = 1; i <= 6; ++i) Add(t, "R", i);
    }
    TDbfFile a;
    Open(a);
    std::vector<char> rec(RecordLength);
    a.LockRecord(5, rec.data());
    // The child reports through its exit code, because a failed expectation inside it would not
    // reach this process: 1 means the held record could be locked, 2 the wrong message, 0 success.
    const int code = InChild([&] {
        TDbfFile b;
        // The child needs a handle of its own; going through the parent's would not test two
        // users.
        Open(b);
        std::vector<char> r(RecordLength);
        try {
            b.LockRecord(5, r.data());
            return 1;
        } catch (const EDbfError& e) {
            if (std::strcmp(e.what(), "Record locked.") != 0) return 2;
        }
        b.LockRecord(6, r.data());
        b.SetFieldData(*b.FindField("NAME"), r.data(), TFieldValue::OfText("Child"));
        b.WriteRecordBack(6, r.data());
        return 0;
    });
    EXPECT_EQ(code, 0);
    // The parent has held record 5 for as long as the child ran, and gives it up only now.
    a.UnlockRecord(5);
    a.LockRecord(6, rec.data());
    EXPECT_EQ(Text(a, rec, "NAME"), "Child");
}

TEST_F(WriteTest, LockingReReadsTheRecordAndKeepsThePreviousImage) {
    TDbfFile a, b;
    Open(a);
    Open(b);
    Add(a, "Old", 1);
    std::vector<char> ra(RecordLength), rb(RecordLength);
    // From here ra holds "Old", which the other handle makes out of date before a locks the
    // record.
    a.ReadRecord(1, ra.data());
    b.LockRecord(1, rb.data());
    b.SetFieldData(*b.FindField("NAME"), rb.data(), TFieldValue::OfText("New"));
    b.WriteRecordBack(1, rb.data());
    // LockRecord fills the buffer from the file again. Without that, a would edit the old image
    // and write "Old" over the other user's change.
    a.LockRecord(1, ra.data());
    EXPECT_EQ(Text(a, ra, "NAME"), "New");
    // The image as it was at the moment of locking is kept aside. Writing back needs it to tell
    // the indexes which key the record had before.
    EXPECT_EQ(a.PrevRecord(), ra);
    a.UnlockRecord(1);
}

TEST_F(WriteTest, EditingDoesNotRewriteTheHeader) {
    TDbfFile t;
    Open(t);
    Add(t, "A", 1);
    const std::string before = ReadBytes(path_).substr(0, HeaderLength);
    // Moves the date, so that a rewritten header would show up as a different stamp.
    clock_.Set(platform::EncodeDate(2025, 1, 1));
    std::vector<char> rec(RecordLength);
    t.LockRecord(1, rec.data());
    // Deleting only changes the flag byte. RecordDeleted takes the record out of the indexes, and
    // WriteRecordBack then stores the flag and ends the edit.
    rec[0] = '*';
    t.RecordDeleted(1, rec.data());
    t.WriteRecordBack(1, rec.data());
    const std::string after = ReadBytes(path_);
    EXPECT_EQ(after.substr(0, HeaderLength), before);
    EXPECT_EQ(after[HeaderLength], '*');
}

TEST_F(WriteTest, LockFieldShowsWhoHoldsTheRecord) {
    const std::string path = dir_.Path("LOCK.DBF");
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("NAME", 'C', 4, 0, 4));
    // A field with this name makes the table record who locks a record; LockField finds it after
    // Open.
    defs.Add(DefineNativeField("_DBASELOCK", 'C', 10, 0, 4));
    TDbfFile::CreateTable(path, 4, 0xC8, defs);
    // The user name is shared by the whole process, so the old one is put back for the tests that
    // follow.
    const std::string savedUser = DbfGlobals().UserName;
    DbfGlobals().UserName = "RECEPCIA";
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfSharedOpen);
    t.SetClock(&clock_);
    t.Open();
    ASSERT_NE(t.LockField(), nullptr);
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    t.InitRecord(rec.data());
    const std::int64_t n = t.Insert(rec.data());
    // The field starts 5 bytes into the record, after the flag and the 4 bytes of NAME.
    std::string stored = ReadBytes(path).substr(static_cast<std::size_t>(t.HeaderLength()) + 5, 10);
    const std::string first = stored;
    t.LockRecord(n, rec.data());
    // Read from the file while the record is locked: other users can see the holder only if
    // LockRecord writes the field at once.
    stored = ReadBytes(path).substr(static_cast<std::size_t>(t.HeaderLength()) + 5, 10);
    DbfGlobals().UserName = savedUser;
    // Counter one more than before, 10:20:30 on 2024-03-09, two characters of the name.
    const unsigned counter = static_cast<unsigned char>(first[0]) | static_cast<unsigned char>(first[1]) << 8;
    EXPECT_EQ(static_cast<unsigned>(static_cast<unsigned char>(stored[0]) | static_cast<unsigned char>(stored[1]) << 8),
              counter + 1);
    // Hour, minute and second are 0x0a, 0x14, 0x1e; the date is 124, 3, 9. With the 2 counter
    // bytes that makes 8 of the 10, which leaves room for "RE".
    EXPECT_EQ(stored.substr(2), std::string("\x0a\x14\x1e\x7c\x03\x09RE", 8));
    t.UnlockRecord(n);
}

TEST_F(WriteTest, FailedRecordWriteRestoresTheHeaderCount) {
    // Declared before the table, so that it is destroyed after the table that works through it.
    platform::TFaultFileSystem faults;
    TDbfFile t(faults);
    Open(t);
    Add(t, "A", 1);
    const std::uint64_t second = HeaderLength + RecordLength;
    // The record is written alone or with the end-of-file marker after it.
    faults.State().FailWrite = [&](std::uint64_t offset, std::size_t count) {
        // Offset 116 is the place of record 2 but also of the marker after record 1. Writes
        // shorter than a record must pass, or the table could not put the marker back after the
        // failure.
        return offset == second && count >= static_cast<std::size_t>(RecordLength);
    };
    try {
        Add(t, "B", 2);
        FAIL();
    } catch (const EDbfWriteError& e) {
        EXPECT_STREQ(e.what(), "Error while writing occurred. (Disk full?)");
    }
    // The error is reported once by the exception and must not stick to the table, which is used
    // again below.
    EXPECT_FALSE(t.WriteError());
    std::string bytes = ReadBytes(path_);
    EXPECT_EQ(LE32At(bytes, 4), 1u);
    // One record and the marker, 117 bytes: no trace of the failed record remains.
    EXPECT_EQ(bytes.size(), second + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    faults.State().FailWrite = nullptr;
    EXPECT_EQ(Add(t, "B", 2), 2);  // the number is free again
    EXPECT_EQ(LE32At(ReadBytes(path_), 4), 2u);
}

TEST_F(WriteTest, FailedMarkerWriteRestoresTheHeaderCount) {
    platform::TFaultFileSystem faults;
    TDbfFile t(faults);
    Open(t);
    // The marker is written alone, or in one call with the last record before it.
    faults.State().FailWrite = [](std::uint64_t, std::size_t count) {
        // A count of 1 is the marker alone and 20 is record and marker together; a record written
        // alone, 19 bytes, still succeeds, so the failure can come after it.
        return count == 1 || count == static_cast<std::size_t>(RecordLength) + 1;
    };
    EXPECT_THROW(Add(t, "A", 1), EDbfWriteError);
    faults.State().FailWrite = nullptr;
    // The record may have reached the disk, but without its marker the addition counts as failed
    // and the header goes back to 0.
    EXPECT_EQ(LE32At(ReadBytes(path_), 4), 0u);
}

// The parts of an index file the record write protocols never ask for: an index without
// tags, not open.
class TTaglessIndex : public IIndexFile {
public:
    // The functions that answer a name by reference need a string that outlives the call; name_
    // serves for that and stays empty.
    const std::string& FileName() const override { return name_; }
    bool Active() const override { return false; }
    TPagedFileMode Mode() const override { return TPagedFileMode::pfReadOnly; }
    bool Created() const override { return false; }
    void Close() override {}
    void ReopenReadOnly() override {}
    bool IsSingleIndex() const override { return true; }
    int TagCount() const override { return 0; }
    const std::string& TagName(int) const override { return name_; }
    std::string TagExpression(int) const override { return {}; }
    TIndexOptions TagOptions(int) const override { return {}; }
    char TagKeyType(int) const override { return 'C'; }
    int TagKeyLength(int) const override { return 0; }
    int FindTag(std::string_view) const override { return -1; }
    void CreateIndex(const std::string&, const std::string&, TIndexOptions) override {}
    void DeleteIndex(const std::string&) override {}
    void PackIndex(const std::string&) override {}
    void RebuildAfterStop() override {}
    std::vector<std::string> Check(std::size_t) override { return {}; }
    // From here on the answers are those of an index with nothing selected: moves and searches
    // fail, physical record numbers are -1, sequential numbers and counts 0.
    bool SelectIndex(std::string_view) override { return false; }
    const std::string& IndexName() const override { return name_; }
    const char* ExtractKeyFromBuffer(const char* record) override { return record; }
    void First() override {}
    void Last() override {}
    bool Next() override { return false; }
    bool Prev() override { return false; }
    std::int64_t PhysicalRecNo() override { return -1; }
    std::int64_t PhysicalRecNoAhead(int) override { return -1; }
    void GotoRecord(std::int64_t) override {}
    std::int64_t SequentialRecNo() override { return 0; }
    void SetSequentialRecNo(std::int64_t) override {}
    std::int64_t SequentialRecordCount() override { return 0; }
    bool SearchKey(const char*, TSearchKeyType) override { return false; }

private:
    std::string name_;
};

// An index that records its calls and can refuse keys or report write errors.
class TFakeIndex final : public TTaglessIndex {
public:
    // The log is held by reference, so that several indexes write into one list and the order
    // between them can be checked. The name set here is separate from the private one of the base
    // class.
    explicit TFakeIndex(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Insert(std::int64_t n, const char*) override {
        // Logged before the refusal, so refused calls appear in the log too.
        log_.push_back(name_ + " insert " + std::to_string(n));
        if (RefuseInsert) throw EDbfError("Key violation.");
        // A write error is not thrown but only remembered; the table has to ask WriteError after
        // the call. A later successful insert clears it.
        writeError_ = FailInsert;
    }
    void Delete(std::int64_t n, const char*) override { log_.push_back(name_ + " delete " + std::to_string(n)); }
    void Update(std::int64_t n, const char* prev, const char* rec) override {
        // Skips the deletion flag and takes the first three letters of NAME, old before new, as in
        // "a update 1 Jan>Ivo".
        log_.push_back(name_ + " update " + std::to_string(n) + " " + std::string(prev + 1, 3) + ">" +
                       std::string(rec + 1, 3));
        if (RefuseUpdate) throw EDbfError("Key violation.");
    }
    bool WriteError() const override { return writeError_; }
    void ResetWriteError() override { writeError_ = false; }
    void TryExclusive() override {}
    void EndExclusive() override {}

    bool RefuseInsert = false, FailInsert = false, RefuseUpdate = false;

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool writeError_ = false;
};

TEST_F(WriteTest, IndexStepsRunInOrderAndUndoOnRefusal) {
    TDbfFile t, other;
    Open(t);
    Open(other);
    std::vector<std::string> log;
    auto first = std::make_unique<TFakeIndex>(log, "a");
    auto second = std::make_unique<TFakeIndex>(log, "b");
    // Stays valid after the move, because only the ownership goes to the table; the object itself
    // stays where it is.
    TFakeIndex* b = second.get();
    t.IndexFiles().push_back(std::move(first));
    t.IndexFiles().push_back(std::move(second));

    EXPECT_EQ(Add(t, "Jan", 1), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a insert 1", "b insert 1"}));

    log.clear();
    b->RefuseInsert = true;
    EXPECT_THROW(Add(t, "Eva", 2), EDbfError);
    // Index a had already taken the key and must give it back. Index b refused it, so there is
    // nothing to delete there.
    EXPECT_EQ(log, (std::vector<std::string>{"a insert 2", "b insert 2", "a delete 2"}));
    EXPECT_EQ(LE32At(ReadBytes(path_), 4), 1u);
    std::vector<char> rec(RecordLength);
    EXPECT_TRUE(other.LockPage(2, false));  // the candidate's lock was given back
    other.UnlockPage(2);

    log.clear();
    b->RefuseInsert = false;
    // Unlike a refusal, a write error leaves open how much of the key b stored. The undo therefore
    // covers b as well, and the message warns about the indexes.
    b->FailInsert = true;
    try {
        Add(t, "Eva", 2);
        FAIL();
    } catch (const EDbfWriteError& e) {
        EXPECT_STREQ(e.what(), "Error while writing occurred; indexes probably corrupted. (Disk full?)");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a insert 2", "b insert 2", "a delete 2", "b delete 2"}));
    b->FailInsert = false;

    log.clear();
    t.LockRecord(1, rec.data());
    t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText("Ivo"));
    b->RefuseUpdate = true;
    EXPECT_THROW(t.WriteRecordBack(1, rec.data()), EDbfError);
    // An update is undone by a second update with the two images exchanged. Only a is undone,
    // since b never accepted the change.
    EXPECT_EQ(log, (std::vector<std::string>{"a update 1 Jan>Ivo", "b update 1 Jan>Ivo", "a update 1 Ivo>Jan"}));
    // A refused edit keeps its lock, so the user can correct the record and write it again, as the
    // next step does with the same buffer.
    EXPECT_THROW(other.LockRecord(1, rec.data()), EDbfError);  // still held for the edit
    b->RefuseUpdate = false;
    t.WriteRecordBack(1, rec.data());
    // The successful write ended the edit, so the other handle can have the record now and reads
    // the new name.
    EXPECT_NO_THROW(other.LockRecord(1, rec.data()));
    EXPECT_EQ(Text(other, rec, "NAME"), "Ivo");
    other.UnlockRecord(1);

    log.clear();
    t.RecordDeleted(1, rec.data());
    // Every index is told, in the order of the list.
    EXPECT_EQ(log, (std::vector<std::string>{"a delete 1", "b delete 1"}));
}

TEST_F(WriteTest, AutoIncrementNumbersComeFromTheHeaderOfTheFile) {
    const std::string path = dir_.Path("AUTO.DBF");
    TDbfFieldDefs defs;
    defs.Add(DefineField("ID", ftAutoInc, 0, 0, 7));
    defs.Add(DefineNativeField("NAME", 'C', 3, 0, 7));
    TDbfFile::CreateTable(path, 7, 0x1B, defs);
    TDbfFile a, b;
    // Both handles are opened before the first record is added, so each could have kept the
    // starting number in memory.
    for (TDbfFile* t : {&a, &b}) {
        t->SetFileName(path);
        t->SetMode(TPagedFileMode::pfSharedOpen);
        t->Open();
    }
    std::vector<char> rec(static_cast<std::size_t>(a.RecordLength()));
    std::vector<std::int64_t> ids;
    // The handles take turns. If a counted by itself, its second record would get 2, the number b
    // has already used.
    for (TDbfFile* t : {&a, &b, &a}) {
        t->InitRecord(rec.data());
        const std::int64_t n = t->Insert(rec.data());
        std::vector<char> stored(rec.size());
        // Read back from the file, to check the number that was stored and not one left in the
        // caller's buffer.
        t->ReadRecord(n, stored.data());
        TFieldValue v;
        ASSERT_TRUE(t->GetFieldData(t->FieldDefs()[0], stored.data(), v));
        ids.push_back(v.Integer);
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
    // At level 7 the first descriptor starts at 68, and its next value lies 42 bytes further on.
    // After 1, 2 and 3 it must be 4.
    EXPECT_EQ(LE32At(ReadBytes(path), 68 + 42), 4u);  // the next value in the descriptor
}

// Two processes add records at the same time while a third keeps opening the table.
// Another adder passes over a record number whose lock is held; when the holder lets it
// go unwritten, the slot is not left empty: the next record added fills it.
TEST_F(WriteTest, ASlotPassedOverAndLeftEmptyIsFilledByTheNextRecord) {
    TDbfFile a, b, holder;
    Open(a);
    Open(b);
    Open(holder);
    EXPECT_EQ(Add(a, "A1", 1), 1);
    // Takes the lock on number 2 and writes nothing, like an adder stopped between choosing its
    // number and storing the record.
    ASSERT_TRUE(holder.LockPage(2, false));  // an adder that took number 2
    // Number 2 is locked and so passed over. Record 3 is written behind a slot that nobody has
    // filled yet.
    EXPECT_EQ(Add(b, "B1", 2), 3);
    holder.UnlockPage(2);  // ... and gave it up
    // With the lock gone the gap at 2 is used before the table grows; the addition after it
    // continues at 4.
    EXPECT_EQ(Add(a, "A2", 3), 2);
    EXPECT_EQ(Add(a, "A3", 4), 4);
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(LE32At(bytes, 4), 4u);
    // 97 + 4 * 19 + 1 = 174 bytes: four full slots without a hole.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(HeaderLength + 4 * RecordLength + 1));
    EXPECT_EQ(bytes.substr(HeaderLength + RecordLength, 3), " A2");
    EXPECT_EQ(std::count(bytes.begin() + HeaderLength, bytes.end(), '\x1A'), 1);
}

TEST_F(WriteTest, TwoProcessesAppendingKeepEveryRecordAndTheCount) {
    constexpr int PerProcess = 2000;
    // Works as a starting gate: each child waits in read until its byte arrives.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    auto worker = [&](const char* name, bool opener) {
        // The name and the role are copied because they are parameters of the outer lambda and end
        // when it returns; the rest lives in the test body and can be captured by reference.
        return [&, name, opener] {
            char go;
            if (read(start[0], &go, 1) != 1) return 3;
            if (opener) {
                // A shared open corrects the header count from the file size. Doing this over and
                // over while others append must not store a count that is out of date.
                for (int i = 0; i < 200; ++i) {
                    TDbfFile t;
                    Open(t);
                }
                return 0;
            }
            TDbfFile t;
            Open(t);
            for (int i = 1; i <= PerProcess; ++i) Add(t, name, i);
            return 0;
        };
    };
    const int first = test::SpawnChild(worker("first", false));
    const int second = test::SpawnChild(worker("second", false));
    const int opener = test::SpawnChild(worker("", true));
    // One byte for each of the three children.
    ASSERT_EQ(write(start[1], "ggg", 3), 3);  // all start together
    EXPECT_EQ(test::WaitChild(first), 0);
    EXPECT_EQ(test::WaitChild(second), 0);
    EXPECT_EQ(test::WaitChild(opener), 0);
    close(start[0]);
    close(start[1]);

    const std::string bytes = ReadBytes(path_);
    const std::size_t total = 2 * PerProcess;
    EXPECT_EQ(LE32At(bytes, 4), total);
    ASSERT_EQ(bytes.size(), HeaderLength + total * RecordLength + 1);
    // Each addition must write over the marker before it; a second one would be a marker left
    // among the records.
    EXPECT_EQ(std::count(bytes.begin() + HeaderLength, bytes.end(), '\x1A'), 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    std::set<std::string> seen;
    for (std::size_t i = 0; i < total; ++i) {
        const std::string rec = bytes.substr(HeaderLength + i * RecordLength, RecordLength);
        // Name and number together occur once, so 4000 different records in 4000 slots mean that
        // none was lost, doubled or overwritten.
        seen.insert(rec);
        // Names are padded to the 10 bytes of the field. Any other content would be a record mixed
        // from two writers or never filled.
        const std::string name = rec.substr(1, 10);
        EXPECT_TRUE(name == "first     " || name == "second    ") << rec;
    }
    EXPECT_EQ(seen.size(), total);  // every record of each process, none twice
}

// A child with a small file-size limit appends until the disk is "full".
TEST_F(WriteTest, DiskFullLeavesTheHeaderCountAsItWas) {
    // Carries the number of records added back to the parent; the exit code is taken up by the
    // verdict.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const int code = InChild([&] {
        // By default this signal would end the process at the limit. When it is ignored, the write
        // fails with an error instead, and the table has to deal with it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        // Room for 50 records and 7 bytes: 97 + 950 + 7 = 1054. The marker after record 50 still
        // fits, record 51 does not. The limit applies to the child only, so the parent can work on
        // normally.
        limit.rlim_cur = limit.rlim_max = HeaderLength + 50 * RecordLength + 7;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        TDbfFile t;
        Open(t);
        int added = 0;
        try {
            // The counter moves only after Add has returned, so at the exception it holds the
            // number of records that really succeeded.
            for (;; ++added) Add(t, "full", added + 1);
        } catch (const EDbfWriteError& e) {
            const std::string message = e.what();
            // The limit concerns files and not pipes, so the report still gets through.
            if (write(report[1], &added, sizeof added) != sizeof added) return 5;
            return message == "Error while writing occurred. (Disk full?)" ? 0 : 6;
        }
    });
    int added = -1;
    ASSERT_EQ(read(report[0], &added, sizeof added), static_cast<ssize_t>(sizeof added));
    close(report[0]);
    close(report[1]);
    EXPECT_EQ(code, 0);
    EXPECT_GT(added, 0);
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(LE32At(bytes, 4), static_cast<std::uint32_t>(added));
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    // The stored count and the count used for reading must both equal the number of successful
    // additions, so the part of a record that did not fit is not counted.
    EXPECT_EQ(t.HeaderRecordCount(), added);
    EXPECT_EQ(t.RecordCount(), added);
    std::vector<char> rec(RecordLength);
    // The last successful record must still be whole after the failed one behind it was undone.
    t.ReadRecord(added, rec.data());
    EXPECT_EQ(Text(t, rec, "NAME"), "full");
}

}  // namespace
}  // namespace lodgera::storage
