// Writing a new structure: header, descriptors, terminator and end-of-file marker at
// every level, byte for byte, and the structure read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;

// Create writes an empty table at a given level and returns its bytes, which the tests compare
// with a file image put together by Header and the descriptor helpers. It leaves the file name in
// path_, so a test can open the same table again and check the structure as read back. The clock
// is fixed because the header carries the date of writing.
class CreateTest : public ::testing::Test {
protected:
    // Creates the table with a fixed clock (2024-03-09) and answers its bytes.
    std::string Create(int level, std::uint8_t language, const TDbfFieldDefs& defs, const std::string& name = "T.DBF") {
        path_ = dir_.Path(name);
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfExclusiveCreate);
        t.SetClock(&clock_);
        t.SetDbfVersion(level);
        t.SetLanguageByte(language);
        t.Open();
        t.WriteNewStructure(defs);
        // The table is closed before its bytes are read, so the comparison sees the finished file.
        t.Close();
        EXPECT_FALSE(t.WriteError());
        return ReadBytes(path_);
    }

    TTempDir dir_;
    std::string path_;
    platform::TFakeClock clock_{platform::EncodeDate(2024, 3, 9)};
};

// 32 bytes of a header: version, date 2024-03-09, count 0, lengths, flags, language byte.
std::string Header(std::uint8_t version, int headerLength, int recordLength, std::uint8_t flags,
                   std::uint8_t language) {
    // Bytes not set below stay zero, among them the record count in bytes 4 to 7.
    std::string h(32, '\0');
    h[0] = static_cast<char>(version);
    // The year is stored as an offset from 1900: 2024 - 1900 = 124.
    h[1] = 124;
    h[2] = 3;
    h[3] = 9;
    // Both lengths are stored low byte first: a record length of 311 becomes 0x37, 0x01.
    h[8] = static_cast<char>(headerLength & 0xFF);
    h[9] = static_cast<char>(headerLength >> 8);
    h[10] = static_cast<char>(recordLength & 0xFF);
    h[11] = static_cast<char>(recordLength >> 8);
    h[28] = static_cast<char>(flags);
    h[29] = static_cast<char>(language);
    return h;
}

// A FoxPro descriptor: the dBASE one with the field's offset and the Visual FoxPro flags.
std::string FoxDescriptor(std::string_view name, char type, int length, int decimals, int offset, int flags = 0,
                          int autoNext = 0, int autoStep = 0) {
    std::string d = test::Descriptor(name, type, length, decimals);
    // The offset is stored low byte first in bytes 12 to 15, and the next counter value likewise
    // in 19 to 22. The offset counts from the start of the record, so the first field has 1, after
    // the deletion mark.
    for (int i = 0; i < 4; ++i) d[12 + i] = static_cast<char>(offset >> (8 * i));
    d[18] = static_cast<char>(flags);
    for (int i = 0; i < 4; ++i) d[19 + i] = static_cast<char>(autoNext >> (8 * i));
    d[23] = static_cast<char>(autoStep);
    return d;
}

// The widths add up to 20 + 3 + 8 + 8 + 1 = 40, and the deletion mark makes a record of 41 bytes.
// Date and boolean pass 0 and get their fixed widths of 8 and 1. The first name is in lower case
// on purpose for the checks: it is expected in capitals in the file.
TDbfFieldDefs GuestBook(int level) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("priezvisko", ftString, 20, 0, level));
    defs.Add(DefineField("IZBA", ftSmallint, 3, 0, level));
    defs.Add(DefineField("CENA", ftFloat, 8, 2, level));
    defs.Add(DefineField("D_OD", ftDate, 0, 0, level));
    defs.Add(DefineField("ZAPLATENE", ftBoolean, 0, 0, level));
    return defs;
}

TEST_F(CreateTest, LevelFour) {
    // The header length 193 is 32 + 5 * 32 + 1 and includes the 0x0D terminator; the 0x1A after it
    // is not counted, so the file has 194 bytes.
    const std::string expected = Header(0x03, 193, 41, 0, 0xC8) + test::Descriptor("PRIEZVISKO", 'C', 20) +
                                 test::Descriptor("IZBA", 'N', 3) + test::Descriptor("CENA", 'N', 8, 2) +
                                 test::Descriptor("D_OD", 'D', 8) + test::Descriptor("ZAPLATENE", 'L', 1) +
                                 "\x0D\x1A";
    EXPECT_EQ(Create(4, 0xC8, GuestBook(4)), expected);
}

TEST_F(CreateTest, LevelThreeWritesNoLanguageByte) {
    const std::string bytes = Create(3, 0xC8, GuestBook(3));
    // A language byte was given, yet 0 is expected in the file. The expected header differs from
    // the level 4 one in that byte alone, and the table must still read back as level 3.
    EXPECT_EQ(bytes.substr(0, 32), Header(0x03, 193, 41, 0, 0));
    EXPECT_EQ(bytes.size(), 194u);
    TDbfFile t;
    t.SetFileName(path_);
    t.Open();
    EXPECT_EQ(t.DbfVersion(), 3);
}

TEST_F(CreateTest, MemoFieldSetsTheVersionByteAndCreatesTheMemoFile) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("POZNAMKA", ftMemo, 0, 0, 4));
    // One descriptor gives 32 + 32 + 1 = 65, and the memo field takes 10 bytes of the record
    // beside the deletion mark.
    EXPECT_EQ(Create(4, 0xC8, defs).substr(0, 32), Header(0x8B, 65, 11, 0, 0xC8));
    std::string memo = ReadBytes(dir_.Path("T.DBT"));
    ASSERT_EQ(memo.size(), 512u);
    // The length is passed explicitly because the literal holds zero bytes, at which it would
    // otherwise end.
    EXPECT_EQ(memo.substr(0, 4), std::string("\x01\0\0\0", 4));
    // The two bytes read low byte first as 0x0200 = 512, the same as the size of the new memo
    // file.
    EXPECT_EQ(memo.substr(20, 2), std::string("\0\x02", 2));

    EXPECT_EQ(Create(3, 0, defs, "L3.DBF").substr(0, 1), "\x83");
    EXPECT_EQ(ReadBytes(dir_.Path("L3.DBT"))[16], 3);
}

TEST_F(CreateTest, LevelSeven) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("ID", ftAutoInc, 0, 0, 7));
    defs.Add(DefineField("CISLO", ftInteger, 0, 0, 7));
    defs.Add(DefineField("CAS", ftDateTime, 0, 0, 7));
    defs.Add(DefineNativeField("VELMI_DLHY_NAZOV_POLA_NAD_10", 'C', 5, 0, 7));
    const std::string bytes = Create(7, 0x1B, defs);
    // 68 + 192 + 1 = 261, which needs the second length byte as well. The 68 are the 32 common
    // header bytes and 36 more that this level adds.
    const int headerLength = 68 + 4 * 48 + 1;
    std::string expected = Header(0x04, headerLength, 1 + 4 + 4 + 8 + 5, 0, 0) + std::string(36, '\0');
    // At this level the language is expected as a name in the added header part, while the
    // language byte in the common part stays 0.
    expected.replace(32, 8, "DB437US0");
    // Builds a 48-byte descriptor: the name from byte 0, type and length at 32 and 33, and the
    // next counter value at 42. A longer name fits here than in the 32-byte descriptors.
    auto descriptor = [](std::string_view name, char type, int length, int next = 0) {
        std::string d(48, '\0');
        d.replace(0, name.size(), name);
        d[32] = type;
        d[33] = static_cast<char>(length);
        d[42] = static_cast<char>(next);
        return d;
    };
    expected += descriptor("ID", '+', 4, 1) + descriptor("CISLO", 'I', 4) + descriptor("CAS", '@', 8) +
                descriptor("VELMI_DLHY_NAZOV_POLA_NAD_10", 'C', 5) + "\x0D\x1A";
    EXPECT_EQ(bytes, expected);

    TDbfFile t;
    t.SetFileName(path_);
    t.Open();
    EXPECT_EQ(t.DbfVersion(), 7);
    EXPECT_EQ(t.CodePage(), 437);
    ASSERT_EQ(t.FieldDefs().Count(), 4);
    EXPECT_EQ(t.FieldDefs()[0].FieldType, ftAutoInc);
    EXPECT_EQ(t.FieldDefs()[1].FieldType, ftInteger);
    EXPECT_EQ(t.FieldDefs()[2].FieldType, ftDateTime);
    EXPECT_EQ(t.FieldDefs()[3].FieldName, "VELMI_DLHY_NAZOV_POLA_NAD_10");
    // The deletion mark and the three fields before it: 1 + 4 + 4 + 8 = 17.
    EXPECT_EQ(t.FieldDefs()[3].Offset, 17);
}

TEST_F(CreateTest, FoxProStoresFieldOffsets) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("MENO", ftString, 10, 0, 25));
    defs.Add(DefineField("POCET", ftInteger, 0, 0, 25));
    // An integer field becomes a numeric one of width 9 at this level, so the record has 1 + 10 +
    // 9 = 20 bytes and the second field starts at 11.
    const std::string expected = Header(0x03, 97, 20, 0, 0x03) + FoxDescriptor("MENO", 'C', 10, 0, 1) +
                                 FoxDescriptor("POCET", 'N', 9, 0, 11) + "\x0D\x1A";
    EXPECT_EQ(Create(25, 0, defs), expected);  // no language byte given: the FoxPro default
}

TEST_F(CreateTest, FoxProMemoAndLongText) {
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("TEXT", 'C', 300, 0, 25));
    defs.Add(DefineField("OBR", ftBlob, 0, 0, 25));
    const std::string bytes = Create(25, 0x03, defs);
    EXPECT_EQ(bytes.substr(0, 32), Header(0xF5, 97, 311, 0, 0x03));
    // The length byte holds 44 and the decimals byte holds the 1 that stands for 256. Reading back
    // must join them to 300 again.
    EXPECT_EQ(bytes.substr(32, 32), FoxDescriptor("TEXT", 'C', 44, 1, 1));  // 300 = 44 + 256
    EXPECT_EQ(bytes.substr(64, 32), FoxDescriptor("OBR", 'P', 10, 0, 301));
    const std::string memo = ReadBytes(dir_.Path("T.FPT"));
    // These numbers are stored high byte first, unlike those in the table header. Block 8 of 64
    // bytes starts at byte 512.
    EXPECT_EQ(memo.substr(0, 8), std::string("\0\0\0\x08\0\0\0\x40", 8));  // next free 8, blocks of 64

    TDbfFile t;
    t.SetFileName(path_);
    t.Open();
    EXPECT_EQ(t.DbfVersion(), 25);
    EXPECT_EQ(t.FieldDefs()[0].Size, 300);
    EXPECT_EQ(t.FieldDefs()[1].Offset, 301);
}

TEST_F(CreateTest, VisualFoxPro) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("ID", ftAutoInc, 0, 0, 30));
    TDbfFieldDef note = DefineField("POZN", ftString, 5, 0, 30);
    note.Nullable = true;
    defs.Add(note);
    const std::string bytes = Create(30, 0xC8, defs);
    // Three descriptors for two defined fields: the nullable text makes the table add the system
    // field _NULLFLAGS. The 263 bytes follow the terminator and count as part of the header.
    const int headerLength = 32 + 3 * 32 + 1 + 263;
    std::string expected = Header(0x31, headerLength, 1 + 4 + 5 + 1, 0, 0xC8) +
                           FoxDescriptor("ID", 'I', 4, 0, 1, 0x0C, 1, 1) +
                           FoxDescriptor("POZN", 'C', 5, 0, 5, 0x02) +
                           FoxDescriptor("_NULLFLAGS", '0', 1, 0, 10, 0x05) + "\x0D" + std::string(263, '\0') + "\x1A";
    EXPECT_EQ(bytes, expected);

    TDbfFile t;
    t.SetFileName(path_);
    t.SetMode(TPagedFileMode::pfExclusiveOpen);
    t.Open();
    EXPECT_EQ(t.DbfVersion(), 30);
    ASSERT_EQ(t.FieldDefs().Count(), 3);
    EXPECT_EQ(t.FieldDefs()[0].FieldType, ftAutoInc);
    // The position counts nullable fields from 0 and not all fields, so the second field of the
    // table has 0.
    EXPECT_EQ(t.FieldDefs()[1].NullPosition, 0);
    EXPECT_TRUE(t.FieldDefs()[2].IsSystemField);
    // The blank record: zeros for the integer, blanks for the text, 0xFF null flags.
    EXPECT_EQ(std::string(t.BlankRecord().begin(), t.BlankRecord().end()), std::string(" \0\0\0\0     \xff", 11));
}

TEST_F(CreateTest, FoxProDateTimeTurnsTheTableIntoVisualFoxPro) {
    TDbfFieldDefs defs;
    defs.Add(DefineField("CAS", ftDateTime, 0, 0, 25));
    const std::string bytes = Create(25, 0x03, defs);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
    // The size again includes the 263 bytes after the terminator, although level 25 was asked for.
    EXPECT_EQ(bytes.size(), 32u + 32 + 1 + 263 + 1);
}

TEST_F(CreateTest, RoundTripAtEveryLevel) {
    for (int level : {3, 4, 7, 25, 30}) {
        SCOPED_TRACE(level);
        const TDbfFieldDefs defs = GuestBook(level);
        // Level 3 gets no language byte. The other levels get one, which keeps a level 4 table
        // from reading back as level 3.
        Create(level, level == 3 ? 0 : 0x03, defs, "R" + std::to_string(level) + ".DBF");
        TDbfFile t;
        t.SetFileName(path_);
        t.Open();
        // A FoxPro table without memo fields has version byte 0x03 like a dBASE IV table.
        EXPECT_EQ(t.DbfVersion(), level == 25 ? 4 : level);
        EXPECT_EQ(t.RecordCount(), 0);
        ASSERT_EQ(t.FieldDefs().Count(), defs.Count());
        for (int i = 0; i < defs.Count(); ++i) {
            // Names come back in capitals, while the definitions still hold "priezvisko" as it was
            // given.
            EXPECT_EQ(t.FieldDefs()[i].FieldName, UpperName(defs[i].FieldName));
            EXPECT_EQ(t.FieldDefs()[i].NativeFieldType, defs[i].NativeFieldType);
            EXPECT_EQ(t.FieldDefs()[i].Size, defs[i].Size);
            EXPECT_EQ(t.FieldDefs()[i].Precision, defs[i].Precision);
        }
    }
}

// The first field is valid and the second is not, so the refusal must come without leaving a file
// that has only part of the structure.
TEST_F(CreateTest, UnsupportedFieldLeavesNoFile) {
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("MENO", 'C', 10, 0, 4));
    TDbfFieldDef price;
    price.FieldName = "CENA";
    price.FieldType = ftCurrency;
    defs.Add(price);
    const std::string path = dir_.Path("X.DBF");
    try {
        TDbfFile::CreateTable(path, 4, 0xC8, defs);
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Cannot create field \"CENA\", VCL field type 7 not supported by DBF.");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CreateTest, CreateTableMakesAnOpenableEmptyTable) {
    const std::string path = dir_.Path("IZBY.DBF");
    TDbfFile::CreateTable(path, 4, 0xC8, GuestBook(4));
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfSharedOpen);
    t.Open();
    EXPECT_EQ(t.DbfVersion(), 4);
    EXPECT_EQ(t.LanguageByte(), 0xC8);
    EXPECT_EQ(t.FieldDefs().Count(), 5);
    // The header of 193 bytes and the end marker, with no records.
    EXPECT_EQ(ReadBytes(path).size(), 194u);
}

}  // namespace
}  // namespace lodgera::storage
