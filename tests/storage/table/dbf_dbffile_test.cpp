// TDbfFile opening: level recognition, header and descriptors, the header rewrite, memo and
// production-index rules, and the files it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::RawTable;
using test::ReadBytes;
using test::TRawField;
using test::TTempDir;
using test::WriteBytes;

// Six, 3 and 8 bytes plus the one-byte deletion flag make an 18-byte record, with the fields at
// offsets 1, 7 and 10. The lower-case "meno" lets a test see that names are upper-cased when read.
const std::vector<TRawField> GuestFields = {{"meno", 'C', 6}, {"IZBA", 'N', 3}, {"D_OD", 'D', 8}};
// The first byte of each record is the deletion flag, blank or '*'; the second record is therefore
// a deleted one. Numbers are right-aligned in their 3 bytes and text is padded with blanks.
const std::vector<std::string> GuestRecords = {" Jan   101" "20240105", "*Eva     2" "20231231"};

// Each test gets its own temporary directory, so files written by one test are never found by
// another.
class DbfFileTest : public ::testing::Test {
protected:
    // The properties must be set before Open. What a test needs beyond these, such as a preset
    // level, a callback or a memory stream, it sets on t first. Exceptions from Open pass through
    // to the test.
    void Open(TDbfFile& t, TPagedFileMode mode) {
        t.SetFileName(path_);
        t.SetMode(mode);
        t.SetClock(&clock_);
        t.Open();
    }

    TTempDir dir_;
    // Needs dir_ to be declared above it, because members are initialized in the order of
    // declaration.
    std::string path_ = dir_.Path("HOSTIA.DBF");
    // Noon on 2024-03-09. Header stamps hold only the date, as year minus 1900, month and day:
    // 124, 3, 9.
    platform::TFakeClock clock_{platform::EncodeDate(2024, 3, 9) + 0.5};
};

// One header to recognize: Version goes into byte 0 and Language into byte 29 of the image.
struct TLevelCase {
    std::uint8_t Version;
    std::uint8_t Language;
    int Level;  // 0: "Invalid DBF file."
};

class LevelRecognition : public DbfFileTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(LevelRecognition, FollowsTheVersionByte) {
    const TLevelCase c = GetParam();
    WriteBytes(path_, RawTable(c.Version, c.Language, GuestFields, {}));
    TDbfFile t;
    // The preset level must give way to what the file says: version 0x03 with language 0 still has
    // to come out as 3.
    t.SetDbfVersion(4);
    if (c.Level == 0) {
        try {
            Open(t, TPagedFileMode::pfReadOnly);
            FAIL() << "opened";
        } catch (const EDbfError& e) {
            EXPECT_STREQ(e.what(), "Invalid DBF file.");
        }
        // A refused open must leave the table closed, so that the object does not look usable
        // after the exception.
        EXPECT_FALSE(t.Active());
        return;
    }
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(t.DbfVersion(), c.Level);
}

// Version 0x03 does not settle the level: with language 0 it is 3, with 0xC8 it is 4. The refused
// values include direct neighbours of accepted ones, such as 0x01 beside 0x02 and 0x06 beside
// 0x05, so a test by range instead of by value would fail here.
INSTANTIATE_TEST_SUITE_P(All, LevelRecognition,
                         ::testing::Values(TLevelCase{0x03, 0x00, 3}, TLevelCase{0x03, 0xC8, 4},
                                           TLevelCase{0x83, 0x00, 3}, TLevelCase{0x8B, 0x57, 4},
                                           TLevelCase{0x43, 0x01, 4}, TLevelCase{0xF5, 0x00, 25},
                                           TLevelCase{0xFB, 0x03, 25}, TLevelCase{0x02, 0x00, 25},
                                           TLevelCase{0x05, 0x00, 25}, TLevelCase{0x30, 0x03, 30},
                                           TLevelCase{0x31, 0x03, 30}, TLevelCase{0x32, 0x03, 30},
                                           TLevelCase{0x00, 0x03, 0}, TLevelCase{0x01, 0x03, 0},
                                           TLevelCase{0x06, 0x03, 0}, TLevelCase{0x8E, 0x03, 0},
                                           TLevelCase{0xFF, 0x03, 0}));

TEST_F(DbfFileTest, ReadsHeaderFieldsAndRecords) {
    WriteBytes(path_, RawTable(0x03, 0xC8, GuestFields, GuestRecords));
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(t.DbfVersion(), 4);
    EXPECT_EQ(t.LanguageByte(), 0xC8);
    EXPECT_EQ(t.CodePage(), 1250);
    // The file header, three descriptors of 32 bytes and the terminator byte: 129.
    EXPECT_EQ(t.HeaderLength(), 32 + 3 * 32 + 1);
    EXPECT_EQ(t.RecordLength(), 18);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_FALSE(t.HasProductionIndex());
    ASSERT_EQ(t.FieldDefs().Count(), 3);
    const TDbfFieldDef& name = t.FieldDefs()[0];
    EXPECT_EQ(name.FieldName, "MENO");  // upper-cased when read
    EXPECT_EQ(name.Offset, 1);
    // The type comes from the width too: an N field of 3 digits without decimals fits a small
    // integer.
    EXPECT_EQ(t.FieldDefs()[1].FieldType, ftSmallint);
    EXPECT_EQ(t.FieldDefs()[1].Offset, 7);
    EXPECT_EQ(t.FieldDefs()[2].Offset, 10);
    // The search ignores case and answers the address of the definition in the table's own list,
    // not of a copy.
    EXPECT_EQ(t.FindField("d_od"), &t.FieldDefs()[2]);

    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    // Record numbers start at 1, and the result is the number of bytes read. Deleted records are
    // read like others, with their flag in byte 0.
    ASSERT_EQ(t.ReadRecord(2, rec.data()), 18);
    EXPECT_EQ(rec[0], '*');
    TFieldValue v;
    ASSERT_TRUE(t.GetFieldData(name, rec.data(), v));
    // The stored bytes are "Eva" and three blanks; the value comes without the padding.
    EXPECT_EQ(v.Text, "Eva");
    ASSERT_TRUE(t.GetFieldData(t.FieldDefs()[1], rec.data(), v));
    EXPECT_EQ(v.Integer, 2);
    // FieldBytes gives the stored bytes as they are, with the leading blanks that GetFieldData
    // leaves out of the number.
    EXPECT_EQ(t.FieldBytes(t.FieldDefs()[1], rec.data()), "  2");
    ASSERT_TRUE(t.GetFieldData(t.FieldDefs()[2], rec.data(), v));
    EXPECT_EQ(v.Float, platform::EncodeDate(2023, 12, 31));
}

TEST_F(DbfFileTest, WritableOpenStampsTheDateAndTheEndOfFileMarker) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
    bytes.pop_back();  // no end-of-file marker
    WriteBytes(path_, bytes);
    {
        TDbfFile t;
        Open(t, TPagedFileMode::pfSharedOpen);
    }
    const std::string after = ReadBytes(path_);
    EXPECT_EQ(after.substr(1, 3), std::string("\x7c\x03\x09", 3));  // 2024-03-09
    EXPECT_EQ(after.size(), bytes.size() + 1);
    EXPECT_EQ(after.back(), '\x1A');
    // From byte 4 on, nothing but the added marker may differ, so a writable open keeps the record
    // count, descriptors and records as they were.
    EXPECT_EQ(after.substr(4), bytes.substr(4) + '\x1A');
}

TEST_F(DbfFileTest, ExclusiveOpenWritesTheHeaderAtClose) {
    WriteBytes(path_, RawTable(0x03, 0xC8, GuestFields, GuestRecords));
    TDbfFile t;
    Open(t, TPagedFileMode::pfExclusiveOpen);
    // While the table is open exclusively the header on disk stays as it was; the month changes
    // from 1 to 3 only at Close.
    EXPECT_EQ(ReadBytes(path_)[1], 124);  // the old stamp 2024-01-02
    EXPECT_EQ(ReadBytes(path_)[2], 1);
    t.Close();
    EXPECT_EQ(ReadBytes(path_)[2], 3);
}

TEST_F(DbfFileTest, ReadOnlyOpenWritesNothing) {
    // Two things are wrong in this header: it counts 7 records where there are 2, and version 0x83
    // has the memo bit without a memo field.
    const std::string bytes = RawTable(0x83, 0xC8, GuestFields, GuestRecords, 7);
    WriteBytes(path_, bytes);
    {
        TDbfFile t;
        Open(t, TPagedFileMode::pfReadOnly);
        EXPECT_EQ(t.HeaderRecordCount(), 2);  // corrected in memory only
        EXPECT_EQ(t.VersionByte(), 0x03);     // no memo field: the memo bit is cleared
    }
    EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST_F(DbfFileTest, WrongRecordCountIsCorrectedFromTheFileSize) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords, 9);
    // After the 129-byte header come 36 + 1 + 6 = 43 bytes, and 43 / 18 gives 2 whole records.
    bytes += " Ada  ";  // a partial record after the marker does not count
    WriteBytes(path_, bytes);
    TDbfFile t;
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.HeaderRecordCount(), 2);
    // In a writable mode the corrected count also reaches the file, at offset 4.
    EXPECT_EQ(test::LE32At(ReadBytes(path_), 4), 2u);
}

TEST_F(DbfFileTest, LevelThreeFileStaysLevelThree) {
    WriteBytes(path_, RawTable(0x03, 0x00, GuestFields, GuestRecords));
    TDbfFile t;
    t.SetDbfVersion(4);
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_EQ(t.DbfVersion(), 3);
    t.Close();
    // The language byte has to stay 0. With 0xC8 there, version 0x03 would be taken for level 4 at
    // the next open.
    EXPECT_EQ(ReadBytes(path_)[29], 0);
}

TEST_F(DbfFileTest, DescriptorsStopAtTheTerminatorAndKeepDuplicateNames) {
    std::string bytes = RawTable(0x03, 0xC8, {{"A", 'C', 2}, {"a", 'C', 3}}, {" xxyyy"});
    // Make the header 64 bytes longer: the terminator still ends the descriptors.
    const std::size_t end = 32 + 2 * 32 + 1;
    // The filler has the size of two descriptors and is not zero, so a reader that went by the
    // header length instead of the terminator would find two more fields.
    bytes.insert(end, std::string(64, 'Z'));
    // The header length is stored in bytes 8 and 9, low byte first. 97 + 64 = 161 still fits the
    // low byte, so byte 9 can stay 0.
    bytes[8] = static_cast<char>(end + 64);
    WriteBytes(path_, bytes);
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    ASSERT_EQ(t.FieldDefs().Count(), 2);
    EXPECT_EQ(t.FieldDefs()[0].FieldName, "A");
    EXPECT_EQ(t.FieldDefs()[1].FieldName, "A");
    // Same name, but its own place: the flag and the first field's 2 bytes come before it.
    EXPECT_EQ(t.FieldDefs()[1].Offset, 3);
    std::vector<char> rec(6);
    EXPECT_EQ(t.ReadRecord(1, rec.data()), 6);
    // The record is found behind the filler, so its position does follow the header length.
    EXPECT_EQ(std::string(rec.data(), 6), " xxyyy");
}

TEST_F(DbfFileTest, StoredOffsetsAreIgnored) {
    std::string bytes = RawTable(0x03, 0xC8, {{"A", 'C', 2}, {"B", 'C', 3}}, {" xxyyy"});
    // Offset 40 lies outside the 6-byte record. The position must come from adding up the widths:
    // 1 + 2 = 3.
    bytes[32 + 32 + 12] = 40;  // B's stored offset
    WriteBytes(path_, bytes);
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(t.FieldDefs()[1].Offset, 3);
}

TEST_F(DbfFileTest, WideNumberKeepsItsStoredWidthInTheRecord) {
    // Other programs write numbers wider than 20 (N 24.15): the layout follows the bytes.
    WriteBytes(path_, RawTable(0x03, 0xC8, {{"X", 'N', 24, 15}, {"Y", 'C', 2}},
                               {"      123.456000000000000ab"}));
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    // Size is held to 20 while Width keeps the 24 bytes that the field takes in the record. The
    // next field starts at 1 + 24 = 25; counting with Size would put it at 21, inside the number.
    EXPECT_EQ(t.FieldDefs()[0].Size, 20);
    EXPECT_EQ(t.FieldDefs()[0].Width, 24);
    EXPECT_EQ(t.FieldDefs()[1].Offset, 25);
    std::vector<char> rec(27);
    t.ReadRecord(1, rec.data());
    TFieldValue v;
    ASSERT_TRUE(t.GetFieldData(t.FieldDefs()[0], rec.data(), v));
    EXPECT_DOUBLE_EQ(v.Float, 123.456);
    ASSERT_TRUE(t.GetFieldData(t.FieldDefs()[1], rec.data(), v));
    EXPECT_EQ(v.Text, "ab");
}

TEST_F(DbfFileTest, MissingFileIsReportedWithItsName) {
    TDbfFile t;
    try {
        // No file was written at path_, and even a writable mode must not create one.
        Open(t, TPagedFileMode::pfSharedOpen);
        FAIL();
    } catch (const EFileNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Open: file not found: \"" + path_ + "\".");
    }
    EXPECT_FALSE(t.Active());
}

// Corrupt spoils a valid image in place; Message is the whole text expected, since some refusals
// add a second sentence.
struct TRefusedCase {
    const char* Name;
    std::function<void(std::string&)> Corrupt;
    const char* Message;
};

TEST_F(DbfFileTest, RefusesInvalidStructures) {
    // The first descriptor starts at byte 32 and the second at 64, each with its type letter at
    // +11; bytes 8-9 hold the header length and 10-11 the record length. A record of 5 bytes
    // cannot hold the flag and the 6-byte first field. The last case makes the 3-byte number a
    // binary integer, which needs 4 bytes.
    const std::vector<TRefusedCase> cases = {
        {"empty name", [](std::string& b) { b[32] = 0; }, "Invalid DBF file. Invalid field definition."},
        {"unknown type", [](std::string& b) { b[32 + 11] = 'X'; }, "Invalid DBF file. Invalid field definition."},
        {"auto-increment below level 7", [](std::string& b) { b[32 + 11] = '+'; },
         "Invalid DBF file. Invalid field definition."},
        {"fields beyond the record", [](std::string& b) { b[10] = 5; }, "Invalid DBF file. Invalid field definition."},
        {"header shorter than a header", [](std::string& b) { b[8] = 20; b[9] = 0; }, "Invalid DBF file."},
        {"binary field too narrow", [](std::string& b) { b[0] = 0x30; b[64 + 11] = 'I'; },
         "Invalid DBF file. Invalid field definition."},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
        c.Corrupt(bytes);
        WriteBytes(path_, bytes);
        TDbfFile t;
        try {
            // The mode is writable, so the comparison of the bytes below shows that the checks
            // come before the date stamp or any other write.
            Open(t, TPagedFileMode::pfSharedOpen);
            // Does not leave the test as FAIL would, so the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const EDbfError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_FALSE(t.Active());
        EXPECT_EQ(ReadBytes(path_), bytes);  // nothing written
    }
}

TEST_F(DbfFileTest, ZeroLengthsForceCloseWithoutAnError) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
    // Bytes 10 and 11 are the record length. Zero is treated differently from a length that is
    // merely too short: Open returns normally and ForceClose tells the caller that the table must
    // be closed.
    bytes[10] = bytes[11] = 0;
    WriteBytes(path_, bytes);
    TDbfFile t;
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_TRUE(t.ForceClose());
    EXPECT_EQ(t.FieldDefs().Count(), 0);
    EXPECT_EQ(t.RecordCount(), 0);
    t.Close();
    // Neither the writable open nor Close may stamp a table that was forced closed.
    EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST_F(DbfFileTest, MemoFieldCreatesAMissingMemoFileAndSetsTheMemoBit) {
    // Version 0x03 says nothing about memos. The M field alone makes the table look for a memo
    // file, and its 10 bytes hold a block number as digits.
    WriteBytes(path_, RawTable(0x03, 0xC8, {{"POZN", 'M', 10}}, {" 0000000000"}));
    {
        TDbfFile t;
        Open(t, TPagedFileMode::pfSharedOpen);
        ASSERT_NE(t.MemoFile(), nullptr);
        EXPECT_EQ(t.MemoFile()->FileName(), dir_.Path("HOSTIA.DBT"));
    }
    const std::string memo = ReadBytes(dir_.Path("HOSTIA.DBT"));
    ASSERT_EQ(memo.size(), 512u);
    EXPECT_EQ(test::LE32At(memo, 0), 1u);    // next free block
    EXPECT_EQ(test::LE16At(memo, 20), 512u);  // block length
    EXPECT_EQ(static_cast<unsigned char>(ReadBytes(path_)[0]), 0x83);
}

TEST_F(DbfFileTest, ReadOnlyTableWithoutItsMemoFileReadsEmptyMemos) {
    // The memo name follows the case of the table's extension: ".dbf" leads to ".dbt", where
    // ".DBF" led to ".DBT".
    path_ = dir_.Path("hostia.dbf");
    WriteBytes(path_, RawTable(0x03, 0xC8, {{"POZN", 'M', 10}}, {" 0000000012"}));
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    // A memo object exists even without a file, although the record refers to block 12. Read-only
    // mode must not create the file to get there.
    ASSERT_NE(t.MemoFile(), nullptr);
    EXPECT_EQ(t.MemoFile()->FileName(), dir_.Path("hostia.dbt"));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("hostia.dbt")));
}

TEST_F(DbfFileTest, MissingProductionIndexDropsTheLinkByDefault) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
    // Byte 28 says that a production index belongs to the table, but the directory holds no
    // HOSTIA.MDX.
    bytes[28] = 1;
    WriteBytes(path_, bytes);
    int asked = 0;
    {
        TDbfFile t;
        // The handler answers through its reference parameter, which arrives as true; leaving it
        // alone drops the link.
        t.OnIndexMissing = [&](bool& deleteLink) {
            ++asked;
            EXPECT_TRUE(deleteLink);
        };
        Open(t, TPagedFileMode::pfSharedOpen);
        EXPECT_FALSE(t.ForceClose());
        EXPECT_FALSE(t.HasProductionIndex());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadBytes(path_)[28], 0);
}

TEST_F(DbfFileTest, KeepingTheIndexLinkForcesTheTableClosed) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
    bytes[28] = 1;
    WriteBytes(path_, bytes);
    TDbfFile t;
    // Refusing to drop the link does not raise an error. The table reports ForceClose, and the
    // file keeps both its link and its old date stamp.
    t.OnIndexMissing = [](bool& deleteLink) { deleteLink = false; };
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_TRUE(t.ForceClose());
    t.Close();
    EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST_F(DbfFileTest, ExistingProductionIndexGoesToTheRegisteredOpener) {
    std::string bytes = RawTable(0x03, 0xC8, GuestFields, GuestRecords);
    bytes[28] = 1;
    WriteBytes(path_, bytes);
    WriteBytes(dir_.Path("HOSTIA.MDX"), "index");
    std::string opened;
    {
        TDbfFile t;
        // The opener gets the index path derived from the table's name. It answers null here, and
        // the table still opens and reports a production index.
        t.SetIndexOpener([&](TDbfFile&, const std::string& name) {
            opened = name;
            return std::unique_ptr<IIndexFile>();
        });
        Open(t, TPagedFileMode::pfReadOnly);
        EXPECT_TRUE(t.HasProductionIndex());
    }
    EXPECT_EQ(opened, dir_.Path("HOSTIA.MDX"));

    // At the FoxPro levels byte 28 holds other flags (structural index, memo, database).
    bytes = RawTable(0xF5, 0x03, GuestFields, GuestRecords);
    // Bit 0 is not set, so no index is looked for or reported, although HOSTIA.MDX from the first
    // half still lies beside the table.
    bytes[28] = 2;
    WriteBytes(path_, bytes);
    TDbfFile fox;
    Open(fox, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(fox.DbfVersion(), LevelFoxPro);
    EXPECT_FALSE(fox.HasProductionIndex());
}

// Every header byte of a valid table (in a memory stream) replaced by a few values: opening either refuses the
// file with EDbfError or gives fields that every record can be read through (the
// sanitizer build checks that nothing is read out of bounds).
TEST_F(DbfFileTest, CorruptHeadersAreRefusedOrReadSafely) {
    // Four field types in a record of 1 + 3 + 5 + 8 + 1 = 18 bytes; the second record has a
    // negative number and a blank date.
    const std::string good = RawTable(0x8B, 0xC8, {{"A", 'C', 3}, {"N", 'N', 5, 2}, {"D", 'D', 8}, {"L", 'L', 1}},
                                      {" abc 1.50" "20240105" "T", "*xyz-2.00" "        " "F"});
    const std::size_t headerLength = 32 + 4 * 32 + 1;
    int refused = 0, opened = 0;
    for (std::size_t offset = 0; offset < headerLength; ++offset) {
        // 161 offsets with 8 values each make 1288 images. Among the values are the descriptor
        // terminator 0x0D and the type letters '+' and 'I', which reach further into the checks
        // than random bytes would.
        for (const unsigned char value : {0x00, 0x01, 0x0D, 0x2B, 0x49, 0x4F, 0x7F, 0xFF}) {
            std::string bytes = good;
            bytes[offset] = static_cast<char>(value);
            auto stream = platform::NewMemoryFile();
            stream->WriteAt(0, bytes.data(), bytes.size());
            TDbfFile t;
            // The table takes over the stream and reads from it; there is no file at path_.
            t.SetMemoryStream(std::move(stream));
            try {
                Open(t, TPagedFileMode::pfMemoryOpen);
            } catch (const EDbfError&) {
                // Only EDbfError counts as a refusal. Any other exception leaves the test body and
                // fails the test.
                ++refused;
                continue;
            }
            ++opened;
            // The extra byte keeps the buffer from being empty when the record length is 0.
            std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()) + 1);
            for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
                t.ReadRecord(n, rec.data());
                for (const TDbfFieldDef& f : t.FieldDefs()) {
                    TFieldValue v;
                    // The result does not matter, since a damaged field may have no value. What
                    // counts is that the access stays inside the buffer.
                    t.GetFieldData(f, rec.data(), v);
                }
            }
        }
    }
    // Both outcomes must occur; if all images were refused, the reading loop would never have run.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace lodgera::storage
