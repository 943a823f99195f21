// TPagedFile: open modes, header buffer, pages, record count, locks, exclusive switch.
#include <gtest/gtest.h>

#include "platform/fault_file.h"
#include "storage/file/dbf_common.h"
#include "storage/file/dbf_pgfile.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;
using M = TPagedFileMode;

// Runs TPagedFile against small real files in a temporary directory and compares both its answers
// and the bytes found on disk. The fixture supplies the path, a known ten-byte file and an Open
// that sets the name and mode first and the layout afterwards. Tests that must see lock calls or
// make writes fail hand the object a TFaultFileSystem, whose State() holds the lock log and the
// fault hooks. Tests with two users open two objects on the same path.
class PagedFileTest : public ::testing::Test {
protected:
    // A file of a 4-byte header and 3 pages of 2 bytes, opened in mode.
    void Open(TPagedFile& f, M mode) {
        f.SetFileName(path_);
        f.SetMode(mode);
        f.Open();
        // With these lengths record n starts at 4 + 2 * (n - 1): record 2 at byte 6, record 5 at
        // byte 12.
        f.SetHeaderLength(4);
        f.SetRecordLength(2);
    }
    void MakeFile() { WriteBytes(path_, "HDR!aabbcc"); }

    // Must stay ahead of path_: members are initialised in the order they are declared, and path_
    // asks dir_ for its name.
    TTempDir dir_;
    std::string path_ = dir_.Path("T.DBF");
};

struct TModeCase {
    M Asked;
    // Matters for a missing file only: the open mode then becomes a create mode. An existing file
    // keeps its contents, as the last row of the table shows.
    bool AutoCreate;
    bool Exists;
    M Opened;  // pfNone: "file not found"
    // Not looked at when Opened is pfNone, since the test returns before that check.
    bool NeedLocks;
};

class PagedFileModes : public PagedFileTest, public ::testing::WithParamInterface<TModeCase> {};

TEST_P(PagedFileModes, MapToTheirFileAndLocks) {
    const TModeCase c = GetParam();
    if (c.Exists) MakeFile();
    TPagedFile f;
    f.SetFileName(path_);
    f.SetMode(c.Asked);
    f.SetAutoCreate(c.AutoCreate);
    // FAIL() returns from the test, so the handler cannot swallow it. An exception of another type
    // passes the handler by and fails the test too.
    if (c.Opened == M::pfNone) {
        try {
            f.Open();
            FAIL() << "opened a missing file";
        } catch (const EFileNotFound& e) {
            EXPECT_EQ(std::string(e.what()), "Open: file not found: \"" + path_ + "\".");
        }
        EXPECT_FALSE(f.Active());
        return;
    }
    f.Open();
    EXPECT_TRUE(f.Active());
    // While the file is open, Mode() tells the mode in effect: pfReadOnly with auto-create on a
    // missing file shows pfSharedCreate here.
    EXPECT_EQ(f.Mode(), c.Opened);
    EXPECT_EQ(f.NeedLocks(), c.NeedLocks);
    // A create mode empties the file; the others keep it.
    EXPECT_EQ(ReadBytes(path_).size(), IsCreateMode(c.Opened) || !c.Exists ? 0u : 10u);
    f.Close();
    EXPECT_EQ(f.Mode(), c.Asked);  // back to the mode asked for
}

// Rows 1 to 5 open in the mode asked for, 6 to 8 meet a missing file without auto-create, and 9 to
// 11 create it. Exclusive modes need no locks, while read-only does, because others may be
// writing.
INSTANTIATE_TEST_SUITE_P(
    All, PagedFileModes,
    ::testing::Values(TModeCase{M::pfExclusiveOpen, false, true, M::pfExclusiveOpen, false},
                      TModeCase{M::pfSharedOpen, false, true, M::pfSharedOpen, true},
                      TModeCase{M::pfReadOnly, false, true, M::pfReadOnly, true},
                      TModeCase{M::pfExclusiveCreate, false, true, M::pfExclusiveCreate, false},
                      TModeCase{M::pfSharedCreate, false, false, M::pfSharedCreate, true},
                      TModeCase{M::pfExclusiveOpen, false, false, M::pfNone, false},
                      TModeCase{M::pfSharedOpen, false, false, M::pfNone, false},
                      TModeCase{M::pfReadOnly, false, false, M::pfNone, false},
                      TModeCase{M::pfExclusiveOpen, true, false, M::pfExclusiveCreate, false},
                      TModeCase{M::pfSharedOpen, true, false, M::pfSharedCreate, true},
                      TModeCase{M::pfReadOnly, true, false, M::pfSharedCreate, true},
                      TModeCase{M::pfSharedOpen, true, true, M::pfSharedOpen, true}));

TEST_F(PagedFileTest, MemoryModesKeepTheirStreamAcrossClose) {
    TPagedFile f;
    f.SetMode(M::pfMemoryOpen);
    f.Open();
    EXPECT_EQ(f.Mode(), M::pfMemoryCreate);  // no stream was given
    f.SetHeaderLength(4);
    f.SetRecordLength(2);
    // Record 1 is never written, yet the count becomes 2, because it follows from the stream's
    // length: (8 - 4) / 2.
    f.WriteRecord(2, "xy");
    EXPECT_EQ(f.RecordCount(), 2);
    f.Close();
    f.SetMode(M::pfMemoryOpen);
    f.Open();
    f.SetHeaderLength(4);
    f.SetRecordLength(2);
    char buf[2];
    EXPECT_EQ(f.ReadRecord(2, buf), 2);
    EXPECT_EQ(std::string(buf, 2), "xy");
}

// No file is opened, since the offsets are plain arithmetic on the lengths: page 3 lies at 65 + 2
// * 10 = 85, and a header offset of 7 moves page 1 to 7 + 65 = 72.
TEST_F(PagedFileTest, PageOffsetsStartAfterTheHeader) {
    TPagedFile f;
    f.SetHeaderLength(65);
    f.SetRecordLength(10);
    EXPECT_EQ(f.PageOffset(0), 0);
    EXPECT_EQ(f.PageOffset(1), 65);
    EXPECT_EQ(f.PageOffset(3), 85);
    f.SetHeaderOffset(7);
    EXPECT_EQ(f.PageOffset(1), 72);
    // From here pages are counted from the start of the file, and the header's length and offset
    // play no part: page 3 lies at 3 * 512 = 1536.
    f.SetPageOffsetByHeader(false);
    f.SetPageSize(512);
    EXPECT_EQ(f.PageOffset(0), 0);
    EXPECT_EQ(f.PageOffset(3), 1536);
}

TEST_F(PagedFileTest, ReadsAndWritesRecordsAtTheirOffsets) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfExclusiveOpen);
    char buf[2];
    EXPECT_EQ(f.ReadRecord(2, buf), 2);
    EXPECT_EQ(std::string(buf, 2), "bb");
    // Record 4 would start at byte 10, exactly the end of the file, so the result is zero bytes
    // and not an exception.
    EXPECT_EQ(f.ReadRecord(4, buf), 0);  // beyond the end
    // Written at byte 12, this skips bytes 10 and 11. The gap reads as zeros and counts as record
    // 4.
    f.WriteRecord(5, "ee");
    EXPECT_FALSE(f.WriteError());
    EXPECT_EQ(f.RecordCount(), 5);
    EXPECT_TRUE(f.RecordExists(5));
    // Page 0 is the header, so number 0 counts as existing.
    EXPECT_TRUE(f.RecordExists(0));
    EXPECT_FALSE(f.RecordExists(6));
    char block[6];
    // The result is in bytes, not records: 3 records of 2 bytes give 6.
    EXPECT_EQ(f.ReadRecords(1, 3, block), 6);
    EXPECT_EQ(std::string(block, 6), "aabbcc");
    f.Close();
    // The explicit length is needed because the literal holds zero bytes, at which the string
    // would otherwise end.
    EXPECT_EQ(ReadBytes(path_), std::string("HDR!aabbcc\0\0ee", 14));
}

TEST_F(PagedFileTest, RecordCountIgnoresAPartialRecordAndAHeaderLongerThanTheFile) {
    WriteBytes(path_, "HDR!aabbc");
    TPagedFile f;
    Open(f, M::pfReadOnly);
    // Of the 9 bytes, 5 follow the header: 5 / 2 gives 2 whole records, and the lone "c" is left
    // out.
    EXPECT_EQ(f.RecordCount(), 2);
    // A header longer than the file would make the difference negative; the count stops at 0.
    f.SetHeaderLength(100);
    EXPECT_EQ(f.RecordCount(), 0);
}

TEST_F(PagedFileTest, SharedRecordCountSeesRecordsOfOtherUsers) {
    MakeFile();
    TPagedFile reader, writer;
    Open(reader, M::pfSharedOpen);
    Open(writer, M::pfSharedOpen);
    EXPECT_TRUE(reader.RecordExists(3));
    EXPECT_FALSE(reader.RecordExists(4));
    // The other object extends the file to 12 bytes without telling the reader, whose earlier "no"
    // for record 4 must therefore not be kept.
    writer.WriteRecord(4, "dd");
    EXPECT_TRUE(reader.RecordExists(4));  // asked again beyond the last count
    EXPECT_EQ(reader.RecordCount(), 4);
}

TEST_F(PagedFileTest, SetRecordCountTruncatesAndExtends) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfExclusiveOpen);
    f.SetRecordCount(1);
    EXPECT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(ReadBytes(path_), "HDR!aa");
    // Growing again does not bring "bb" back: the new record is filled with zeros.
    f.SetRecordCount(2);
    EXPECT_EQ(ReadBytes(path_), std::string("HDR!aa\0\0", 8));
}

TEST_F(PagedFileTest, SharedHeaderIsWrittenAtOnce) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfSharedOpen);
    f.ReadHeader();
    EXPECT_EQ(std::string(f.Header(), 4), "HDR!");
    // Header() gives the buffer itself, so a change stays in memory until WriteHeader.
    f.Header()[0] = 'X';
    f.WriteHeader();
    EXPECT_EQ(ReadBytes(path_).substr(0, 4), "XDR!");
}

TEST_F(PagedFileTest, ExclusiveHeaderIsWrittenAtClose) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfExclusiveOpen);
    f.ReadHeader();
    f.Header()[0] = 'X';
    // In exclusive mode this only notes that the buffer has changed; the disk still holds the old
    // header.
    f.WriteHeader();
    EXPECT_EQ(ReadBytes(path_).substr(0, 4), "HDR!");
    f.ReadHeader();  // a modified header is written before it is read again
    EXPECT_EQ(ReadBytes(path_).substr(0, 4), "XDR!");
    // The buffer still has the X after being read again, so changing this one byte gives "XYR!" at
    // close.
    f.Header()[1] = 'Y';
    f.WriteHeader();
    f.Close();
    EXPECT_EQ(ReadBytes(path_).substr(0, 4), "XYR!");
}

TEST_F(PagedFileTest, ReadOnlyHeaderIsNeverWritten) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfReadOnly);
    f.ReadHeader();
    f.Header()[0] = 'X';
    // Dropped silently: there is no exception, and the write error flag stays clear.
    f.WriteHeader();
    f.Close();
    EXPECT_FALSE(f.WriteError());
    EXPECT_EQ(ReadBytes(path_), "HDR!aabbcc");
}

TEST_F(PagedFileTest, HeaderBeyondTheFileReadsAsZeros) {
    WriteBytes(path_, "AB");
    TPagedFile f;
    Open(f, M::pfReadOnly);
    f.ReadHeader();
    EXPECT_EQ(std::string(f.Header(), 4), std::string("AB\0\0", 4));
}

TEST_F(PagedFileTest, FailedWritesSetTheWriteErrorFlag) {
    MakeFile();
    platform::TFaultFileSystem faults;
    // Declared after faults so that it is destroyed first; it works through that file system as
    // long as it lives.
    TPagedFile f(faults);
    Open(f, M::pfSharedOpen);
    faults.State().FailWrite = [](std::uint64_t, std::size_t) { return true; };
    f.WriteRecord(1, "zz");
    EXPECT_TRUE(f.WriteError());
    // Cleared so that the next check proves that a failed header write sets the flag by itself.
    f.ResetWriteError();
    f.ReadHeader();
    f.WriteHeader();
    EXPECT_TRUE(f.WriteError());
    faults.State().FailWrite = nullptr;
    f.ResetWriteError();
    EXPECT_EQ(ReadBytes(path_), "HDR!aabbcc");
}

TEST_F(PagedFileTest, VirtualLocksLieAtTheirFixedOffsets) {
    MakeFile();
    platform::TFaultFileSystem faults;
    TPagedFile f(faults);
    Open(f, M::pfSharedOpen);
    // A virtual lock is a single byte far beyond the data, at 0xEFFFFFFE minus the page number:
    // page 5 takes 0xEFFFFFF9.
    EXPECT_TRUE(f.LockPage(0, false));
    EXPECT_TRUE(f.LockPage(5, false));
    f.UnlockPage(5);
    const auto& log = faults.State().Locks;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Offset, 0xEFFFFFFEull);
    EXPECT_EQ(log[1].Offset, 0xEFFFFFFEull - 5);
    EXPECT_EQ(log[1].Length, 1u);
    EXPECT_FALSE(log[2].Lock);
    EXPECT_EQ(log[2].Offset, 0xEFFFFFFEull - 5);
}

TEST_F(PagedFileTest, RealLocksCoverTheWholePage) {
    MakeFile();
    platform::TFaultFileSystem faults;
    TPagedFile f(faults);
    Open(f, M::pfSharedOpen);
    f.SetVirtualLocks(false);
    f.SetPageOffsetByHeader(false);
    f.SetPageSize(512);
    // The range is the page itself, 512 bytes from 3 * 512 = 1536. It may lie past the end of this
    // ten-byte file.
    EXPECT_TRUE(f.LockPage(3, false));
    ASSERT_EQ(faults.State().Locks.size(), 1u);
    EXPECT_EQ(faults.State().Locks[0].Offset, 1536u);
    EXPECT_EQ(faults.State().Locks[0].Length, 512u);
}

TEST_F(PagedFileTest, ExclusiveFileLocksWithoutAskingTheSystem) {
    MakeFile();
    platform::TFaultFileSystem faults;
    TPagedFile f(faults);
    Open(f, M::pfExclusiveOpen);
    EXPECT_TRUE(f.LockPage(1, false));
    f.UnlockPage(1);
    EXPECT_TRUE(faults.State().Locks.empty());
}

TEST_F(PagedFileTest, SecondHandleIsRefusedAtOnceWithoutWaiting) {
    MakeFile();
    TPagedFile a, b;
    Open(a, M::pfSharedOpen);
    Open(b, M::pfSharedOpen);
    ASSERT_TRUE(a.LockPage(2, false));
    // Both objects live in one process and still conflict, so a lock belongs to the open file, not
    // to the process.
    EXPECT_FALSE(b.LockPage(2, false));
    EXPECT_TRUE(b.LastLockConflict());
    EXPECT_TRUE(b.LockPage(3, false));
    a.UnlockPage(2);
    EXPECT_TRUE(b.LockPage(2, false));
}

TEST_F(PagedFileTest, WaitingLockAsksAgainUntilGranted) {
    MakeFile();
    platform::TFaultFileSystem faults;
    // Only b goes through the fault file system, so the log counts b's asks alone, and a's unlock
    // inside the hook adds nothing to it.
    TPagedFile a, b(faults);
    Open(a, M::pfSharedOpen);
    Open(b, M::pfSharedOpen);
    ASSERT_TRUE(a.LockPage(0, false));
    // The holder lets go just before the third ask.
    bool released = false;
    faults.State().BeforeLock = [&](std::uint64_t, std::uint64_t) {
        // Relies on an ask being logged before the hook runs: the size is 3 during the third ask,
        // and a lets go in time for that same ask to succeed.
        if (faults.State().Locks.size() == 3) {
            released = true;
            a.UnlockPage(0);
        }
    };
    EXPECT_TRUE(b.LockPage(0, true));
    EXPECT_TRUE(released);
    // Asked without blocking, again and again, until the third ask is granted.
    EXPECT_EQ(faults.State().Locks.size(), 3u);
    for (const auto& call : faults.State().Locks) EXPECT_FALSE(call.Wait);
}

TEST_F(PagedFileTest, ExclusiveOpenIsRefusedBesideAWriter) {
    MakeFile();
    TPagedFile shared, exclusive;
    Open(shared, M::pfSharedOpen);
    exclusive.SetFileName(path_);
    exclusive.SetMode(M::pfExclusiveOpen);
    EXPECT_THROW(exclusive.Open(), platform::EFOpenError);
    EXPECT_FALSE(exclusive.Active());
    TPagedFile reader;
    // The writer has to go first, or the exclusive open below would be refused again.
    shared.Close();
    Open(exclusive, M::pfExclusiveOpen);
    EXPECT_NO_THROW(Open(reader, M::pfReadOnly));  // readers are admitted
}

TEST_F(PagedFileTest, ExclusiveSwitchAndBack) {
    MakeFile();
    TPagedFile f;
    Open(f, M::pfSharedOpen);
    f.TryExclusive();
    EXPECT_TRUE(f.InExclusiveSwitch());
    EXPECT_EQ(f.Mode(), M::pfExclusiveOpen);
    EXPECT_FALSE(f.NeedLocks());
    EXPECT_NO_THROW(f.CheckExclusiveAccess());
    TPagedFile other;
    other.SetFileName(path_);
    other.SetMode(M::pfSharedOpen);
    // The switch holds at the system level too: another user is refused, not just told of a
    // changed mode.
    EXPECT_THROW(other.Open(), platform::EFOpenError);
    f.EndExclusive();
    EXPECT_FALSE(f.InExclusiveSwitch());
    EXPECT_EQ(f.Mode(), M::pfSharedOpen);
    EXPECT_TRUE(f.NeedLocks());
    f.Close();
    EXPECT_EQ(f.Mode(), M::pfSharedOpen);
}

TEST_F(PagedFileTest, ExclusiveSwitchFallsBackWhenAnotherUserHasTheFile) {
    MakeFile();
    TPagedFile f, other;
    Open(f, M::pfSharedOpen);
    Open(other, M::pfSharedOpen);
    // A failed switch raises nothing, so callers have to ask InExclusiveSwitch() whether they got
    // it.
    EXPECT_NO_THROW(f.TryExclusive());
    EXPECT_FALSE(f.InExclusiveSwitch());
    EXPECT_TRUE(f.Active());
    EXPECT_EQ(f.Mode(), M::pfSharedOpen);
    char buf[2];
    // The file is still usable after the failed switch, and its header and record lengths are
    // still in force.
    EXPECT_EQ(f.ReadRecord(1, buf), 2);
}

TEST_F(PagedFileTest, ExclusiveAccessCheck) {
    MakeFile();
    for (M mode : {M::pfSharedOpen, M::pfReadOnly}) {
        TPagedFile f;
        Open(f, mode);
        try {
            f.CheckExclusiveAccess();
            FAIL() << "shared file passed the check";
        } catch (const EDbfError& e) {
            EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
        }
    }
    // The objects of the loop are closed by now, at the end of each pass; a shared one still open
    // would make this exclusive open fail.
    TPagedFile f;
    Open(f, M::pfExclusiveOpen);
    EXPECT_NO_THROW(f.CheckExclusiveAccess());
}

}  // namespace
}  // namespace lodgera::storage
