// The table dataset: settings, the table's path, opening, field definitions, browsing with
// visibility, record count and record number, field values and the modify check.
#include "storage/dataset/dbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "db/fields.h"
#include "platform/exepath.h"
#include "platform/formatsettings.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "dbf_testtable.h"

namespace lodgera::storage::test {
namespace {

// Five guests; the second is deleted.
void WriteFive(const std::string& path) {
    // A record is 60 bytes: one deletion flag, then 20 + 15 + 8 + 5 + 10 + 1 bytes of fields. An
    // empty text is stored as blanks, which the dataset reads as null, so record 4 has no date and
    // record 5 no number; later tests depend on those positions.
    TTestTable(GuestFields())
        .Add({"NOVAK", "Jan", "20160301", "1", "10.50", "T"})
        .Add({"KRAL", "Eva", "20160302", "2", "", "F"}, true)
        .Add({"HORVATH", "Ivan", "20160303", "3", "", ""})
        .Add({"NOVOTNY", "Peter", "", "4", "", ""})
        .Add({"BALAZ", "Jana", "20160305", "", "", ""})
        .Write(path);
}

// Collects the record numbers a user would meet going forward. The walk ends with the dataset at
// Eof, so a caller that needs a particular record afterwards must position to it again.
std::vector<std::int64_t> BrowseRecNos(TDbf& t) {
    std::vector<std::int64_t> n;
    for (t.First(); !t.Eof(); t.Next()) n.push_back(t.RecNo());
    return n;
}

// A closed dataset answers the path and count questions without an exception: the empty path
// resolves to the program's folder and the count is 0.
TEST(Dbf, DefaultsOfANewDataset) {
    TDbf t;
    EXPECT_EQ(t.TableLevel(), 4);
    EXPECT_FALSE(t.Exclusive);
    EXPECT_FALSE(t.ReadOnly);
    EXPECT_FALSE(t.ShowDeleted());
    EXPECT_EQ(t.OpenMode, omNormal);
    EXPECT_EQ(t.Storage, stoFile);
    EXPECT_EQ(t.DateTimeHandling, TDateTimeHandling::dtBDETimeStamp);
    EXPECT_TRUE(t.TableName().empty());
    EXPECT_TRUE(t.FilePath().empty());
    EXPECT_EQ(t.FilePathFull(), platform::ExecutableFolder());
    EXPECT_EQ(TDbf::Version(), "7.00");
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
}

// FilePath keeps the text as it was set, apart from a closing separator; backslashes and ".." are
// resolved when FilePathFull is asked for. A relative path hangs off the program's folder, an
// absolute one stands alone.
TEST(Dbf, PathRules) {
    TDbf t;
    const std::string exe = platform::ExecutableFolder();
    t.SetFilePath("data");
    EXPECT_EQ(t.FilePath(), "data/");
    EXPECT_EQ(t.FilePathFull(), exe + "data/");
    t.SetFilePath("data\\sub\\..\\x\\");
    EXPECT_EQ(t.FilePath(), "data\\sub\\..\\x\\");
    EXPECT_EQ(t.FilePathFull(), exe + "data/x/");
    t.SetFilePath("/var/tables");
    EXPECT_EQ(t.FilePathFull(), "/var/tables/");
    t.SetFilePath("");
    EXPECT_EQ(t.FilePathFull(), exe);
    // A name that carries a directory is split in two and replaces the path set before. The bare
    // name set next has no directory, so the path from this call stays in force.
    t.SetTableName("/srv/db/HOSTIA.DBF");
    EXPECT_EQ(t.TableName(), "HOSTIA.DBF");
    EXPECT_EQ(t.FilePath(), "/srv/db/");
    EXPECT_EQ(t.PhysicalFileName(), "/srv/db/HOSTIA.DBF");
    t.SetTableName("IZBY.DBF");
    EXPECT_EQ(t.TableName(), "IZBY.DBF");
    EXPECT_EQ(t.FilePath(), "/srv/db/");
}

TEST(Dbf, RelativeTableIsFoundBesideTheProgramNotInTheCurrentDirectory) {
    TTempDir elsewhere;
    // The process id keeps test programs running at the same time from sharing this folder, which
    // has to lie beside the executable.
    const std::string folder = "dbf-path-" + std::to_string(getpid());
    const std::string full = platform::ExecutableFolder() + folder;
    std::filesystem::create_directory(full);
    WriteFive(full + "/HOSTIA.DBF");
    // The current directory belongs to the whole process, so it is put back below, before the
    // temporary directory it points into goes away and other tests run.
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path(""));
    TDbf t;
    t.SetFilePath(folder);
    t.SetTableName("HOSTIA.DBF");
    EXPECT_NO_THROW(t.Open());
    EXPECT_EQ(t.RecordCount(), 5);
    t.Close();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(full);
}

// In the normal open mode a missing file is not created. The message names the full path, and the
// failed open leaves the dataset inactive.
TEST(Dbf, MissingTableFailsAndStaysClosed) {
    TTempDir dir;
    auto t = DbfOn(dir.Path("NONE.DBF"));
    try {
        t->Open();
        FAIL();
    } catch (const EFileNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Open: file not found: \"" + dir.Path("NONE.DBF") + "\".");
    }
    EXPECT_FALSE(t->Active());
}

TEST(Dbf, AutoCreateAsksFirstAndCreatesFromFieldDefs) {
    TTempDir dir;
    auto t = DbfOn(dir.Path("NEW.DBF"));
    t->OpenMode = omAutoCreate;
    t->FieldDefs().Add("MENO", db::ftString, 12);
    t->FieldDefs().Add("D_OD", db::ftDate);
    int asked = 0;
    // Refusing turns the open into EAbort and leaves neither an active dataset nor a file on disk.
    t->BeforeAutoCreate = [&](TDbf&, bool& doCreate) {
        ++asked;
        doCreate = false;
    };
    EXPECT_THROW(t->Open(), db::EAbort);
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(std::filesystem::exists(dir.Path("NEW.DBF")));
    // This handler leaves the flag alone and the table is still created, so the flag arrives as
    // true and a handler has to clear it to refuse.
    t->BeforeAutoCreate = [&](TDbf&, bool&) { ++asked; };
    t->Open();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t->FieldCount(), 2);
    EXPECT_EQ(t->Fields(0).Size(), 12);
    EXPECT_EQ(t->Fields(1).DataType(), db::ftDate);
    EXPECT_TRUE(t->IsEmpty());
    t->Close();
    t->Open();  // now present: not asked again
    EXPECT_EQ(asked, 2);
}

// Names are compared without regard to case, and a clash gets the first free number from 2
// upwards. So "name" becomes NAME2 and the third NAME becomes NAME3. The literal NAME2 then finds
// its own name taken and becomes NAME22. An N field without decimals is an integer; with 2
// decimals it is a float of precision 2.
TEST(Dbf, FieldDefinitionsAreMadeUniqueAndTyped) {
    TTempDir dir;
    WriteBytes(dir.Path("T.DBF"),
               RawTable(0x03, 0x57,
                        {{"NAME", 'C', 10}, {"name", 'C', 4}, {"NAME", 'N', 5}, {"NAME2", 'L', 1}, {"X", 'N', 8, 2}},
                        {}));
    auto t = DbfOn(dir.Path("T.DBF"));
    t->Open();
    ASSERT_EQ(t->FieldDefs().Count(), 5);
    const char* names[] = {"NAME", "NAME2", "NAME3", "NAME22", "X"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t->FieldDefs()[i].Name, names[i]) << i;
    EXPECT_EQ(t->FieldDefs()[0].Size, 10);
    EXPECT_EQ(t->FieldDefs()[2].DataType, db::ftInteger);
    EXPECT_EQ(t->FieldDefs()[2].Size, 0);
    EXPECT_EQ(t->FieldDefs()[3].DataType, db::ftBoolean);
    EXPECT_EQ(t->FieldDefs()[4].DataType, db::ftFloat);
    EXPECT_EQ(t->FieldDefs()[4].Precision, 2);
    EXPECT_FALSE(t->FieldDefs()[0].Required);
    // Also while closed, read from the file.
    t->Close();
    t->FieldDefs().Clear();
    t->FieldDefs().Update();
    EXPECT_EQ(t->FieldDefs().Count(), 5);
}

// As many fields of one name as a header holds: F, F2, F3 ... (a literal F3 among them
// becomes F32, and the 32nd F takes the next free number).
TEST(Dbf, TwoThousandFieldsOfOneNameAreRenamed) {
    // The header takes 32 + 32 * 2000 + 1 = 64033 bytes, which still fits the 16-bit header length
    // of the format.
    TTempDir dir;
    std::vector<test::TRawField> fields(2000, {"F", 'C', 1});
    fields[5].Name = "F3";
    WriteBytes(dir.Path("T.DBF"), RawTable(0x03, 0x57, fields, {}));
    auto t = DbfOn(dir.Path("T.DBF"));
    t->Open();
    ASSERT_EQ(t->FieldDefs().Count(), 2000);
    std::set<std::string> names;
    for (int i = 0; i < 2000; ++i) names.insert(t->FieldDefs()[i].Name);
    EXPECT_EQ(names.size(), 2000u);
    EXPECT_EQ(t->FieldDefs()[0].Name, "F");
    // The first three fields are F, F2 and F3, so the literal F3 at index 5 is already taken and
    // gets a 2 appended. It does not count as an F: index 6 is the sixth F and becomes F6. At
    // index 32 the name F32 is occupied, the number moves on to 33, and from there a field's
    // number is its index plus one, up to F2000.
    EXPECT_EQ(t->FieldDefs()[3].Name, "F4");
    EXPECT_EQ(t->FieldDefs()[5].Name, "F32");
    EXPECT_EQ(t->FieldDefs()[6].Name, "F6");
    EXPECT_EQ(t->FieldDefs()[1999].Name, "F2000");
}

// Level 5 is ignored and the default 4 stays, while 7 is accepted. Opening replaces the chosen
// level with the one found in the file, here 3 because the language byte is 0, and a change during
// the open state has no effect.
TEST(Dbf, TableLevelComesFromTheFileAndChangesOnlyWhileClosed) {
    TTempDir dir;
    WriteBytes(dir.Path("L3.DBF"), RawTable(0x03, 0x00, {{"A", 'C', 2}}, {}));
    auto t = DbfOn(dir.Path("L3.DBF"));
    t->SetTableLevel(5);
    EXPECT_EQ(t->TableLevel(), 4);
    t->SetTableLevel(7);
    EXPECT_EQ(t->TableLevel(), 7);
    t->Open();
    EXPECT_EQ(t->TableLevel(), 3);
    t->SetTableLevel(25);
    EXPECT_EQ(t->TableLevel(), 3);
}

TEST(Dbf, DeletedRecordsAreHiddenButCountedAndNumbered) {
    TTempDir dir;
    WriteFive(dir.Path("H.DBF"));
    auto t = DbfOn(dir.Path("H.DBF"));
    t->Open();
    EXPECT_EQ(BrowseRecNos(*t), (std::vector<std::int64_t>{1, 3, 4, 5}));
    // The count takes in the deleted record, so it can be larger than the number of records a
    // browse visits.
    EXPECT_EQ(t->RecordCount(), 5);
    // Backwards likewise.
    std::vector<std::int64_t> back;
    for (t->Last(); !t->Bof(); t->Prior()) back.push_back(t->RecNo());
    EXPECT_EQ(back, (std::vector<std::int64_t>{5, 4, 3, 1}));
    // Showing deleted records refreshes the open dataset.
    t->SetRecNo(3);
    t->SetShowDeleted(true);
    // The refresh keeps the current record; it does not go back to the first one.
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(BrowseRecNos(*t), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // Record 2 can be made current now that deleted records are shown; while they are hidden, the
    // same call would land on record 3.
    t->SetRecNo(2);
    EXPECT_TRUE(t->IsDeleted());
    EXPECT_EQ(t->FieldByName("PRIEZVISKO").AsString(), "KRAL");
}

TEST(Dbf, SettingTheRecordNumberOntoAHiddenRecordLandsOnTheNextVisible) {
    TTempDir dir;
    TTestTable tt(GuestFields());
    tt.Add({"A"}).Add({"B"}, true).Add({"C"}).Add({"D"}, true).Add({"E"}, true).Write(dir.Path("H.DBF"));
    auto t = DbfOn(dir.Path("H.DBF"));
    t->Open();
    int before = 0, after = 0;
    t->BeforeScroll = [&](db::TDataSet&) { ++before; };
    t->AfterScroll = [&](db::TDataSet&) { ++after; };
    t->SetRecNo(2);
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->FieldByName("PRIEZVISKO").AsString(), "C");
    t->SetRecNo(4);  // none visible follows: the previous one
    EXPECT_EQ(t->RecNo(), 3);
    // The second call counts as a scroll although it starts and ends on record 3: the events
    // depend on the number asked for differing from the current one, not on where the search ends.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    t->SetRecNo(3);  // already current: nothing happens
    EXPECT_EQ(before, 2);
    t->SetRecNo(1);
    EXPECT_EQ(t->FieldByName("PRIEZVISKO").AsString(), "A");
}

TEST(Dbf, EmptyTableAndForceClosedFile) {
    TTempDir dir;
    TTestTable(GuestFields()).Write(dir.Path("E.DBF"));
    auto t = DbfOn(dir.Path("E.DBF"));
    t->Open();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(t->RecNo(), 0);
    t->Close();
    // A header with record length 0: no fields, no records, nothing to modify.
    std::string bytes = RawTable(0x03, 0x57, {{"A", 'C', 2}}, {"xab"});
    // These two header bytes hold the record length, which was 3 here: the flag and the two
    // characters of A. With 0 the record bytes that follow can't be divided into records, so the
    // table opens as empty instead of failing.
    bytes[10] = bytes[11] = 0;
    WriteBytes(dir.Path("Z.DBF"), bytes);
    auto z = DbfOn(dir.Path("Z.DBF"));
    z->Open();
    EXPECT_EQ(z->FieldCount(), 0);
    EXPECT_TRUE(z->IsEmpty());
    EXPECT_EQ(z->RecordCount(), 0);
    EXPECT_FALSE(z->CanModify());
}

TEST(Dbf, FieldValuesReadAndWrittenThroughTheTableEncoding) {
    TTempDir dir;
    WriteFive(dir.Path("H.DBF"));
    auto t = DbfOn(dir.Path("H.DBF"));
    t->Open();
    // The field object is not tied to one record. It reads and writes whatever record is current,
    // so the same reference serves for record 1 here and for record 5 in the edit below.
    db::TField& surname = t->FieldByName("PRIEZVISKO");
    EXPECT_EQ(surname.AsString(), "NOVAK");  // trailing blanks removed
    EXPECT_EQ(t->FieldByName("D_OD").AsDateTime(), platform::EncodeDate(2016, 3, 1));
    EXPECT_EQ(t->FieldByName("N").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(t->FieldByName("CENA").AsFloat(), 10.5);
    EXPECT_TRUE(t->FieldByName("ZAPLATENE").AsBoolean());
    t->SetRecNo(4);
    EXPECT_TRUE(t->FieldByName("D_OD").IsNull());
    EXPECT_TRUE(t->FieldByName("ZAPLATENE").IsNull());
    t->SetRecNo(5);
    EXPECT_TRUE(t->FieldByName("N").IsNull());

    // The edit applies to record 5, the last one positioned to. MENO is left untouched to show
    // that Post keeps the stored bytes of fields that were not set.
    t->Edit();
    surname.SetAsString("MALY");
    t->FieldByName("N").SetAsInteger(-5);
    t->FieldByName("CENA").SetAsFloat(3.14159);
    t->FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 12, 31));
    t->FieldByName("ZAPLATENE").SetAsBoolean(false);
    t->Post();
    const std::string bytes = ReadBytes(dir.Path("H.DBF"));
    // Records start after the 32-byte header, six 32-byte field descriptors and one terminator, at
    // 225. Four records of 60 bytes precede the fifth, giving 465.
    const std::size_t rec5 = 32 + 32 * 6 + 1 + 4 * 60;
    // The leading blank is the flag of a record that is not deleted. Numbers are right-aligned in
    // their width, and 3.14159 is rounded to the two decimals of CENA. The dataset is still open
    // here, so Post itself must have brought the bytes to the file.
    EXPECT_EQ(bytes.substr(rec5, 60), " MALY                Jana           20161231   -5      3.14F");
}

// Field texts travel from one record to another and back to the same stored bytes, as
// the data module's record copy uses them.
TEST(Dbf, FieldTextsRoundTripIntoANewRecord) {
    TTempDir dir;
    WriteFive(dir.Path("H.DBF"));
    platform::TFormatSettings& fs = platform::FormatSettings();
    // The format settings are shared by the whole program, so a copy is taken and put back after
    // the last conversion; otherwise the changed separators would reach other tests.
    const platform::TFormatSettings saved = fs;
    fs.ShortDateFormat = "d.m.yyyy";
    fs.DateSeparator = '.';
    fs.DecimalSeparator = ',';
    auto t = DbfOn(dir.Path("H.DBF"));
    t->Open();
    std::vector<std::string> texts;
    // The texts are taken from record 1 before Append, because from then on the fields refer to
    // the new record.
    for (int i = 0; i < t->FieldCount(); ++i) texts.push_back(t->Fields(i).AsString());
    EXPECT_EQ(texts[2], "1.3.2016");
    // The stored 10.50 loses its last zero as text. Writing it back fills the two decimals again,
    // which is why the bytes can still match.
    EXPECT_EQ(texts[4], "10,5");
    t->Append();
    for (int i = 0; i < t->FieldCount(); ++i) t->Fields(i).SetAsString(texts[static_cast<std::size_t>(i)]);
    t->Post();
    fs = saved;
    const std::string bytes = ReadBytes(dir.Path("H.DBF"));
    // The new record is the sixth, at 225 + 5 * 60 = 525. The comparison covers the deletion flag
    // and the padding as well as the values.
    EXPECT_EQ(bytes.substr(225 + 5 * 60, 60), bytes.substr(225, 60));
}

TEST(Dbf, TextIsTranslatedFromTheTablesCodePage) {
    TTempDir dir;
    // Code page 852: 0xA0 = á, 0xE6 = Š.
    TTestTable(GuestFields()).Add({"\xE6" "AFR\xA0NEK"}).Write(dir.Path("C.DBF"), 0x87);
    auto t = DbfOn(dir.Path("C.DBF"));
    t->Open();
    EXPECT_NE(t->TranslationMode(), TTranslationMode::tmNoneNeeded);
    EXPECT_EQ(t->FieldByName("PRIEZVISKO").AsString(), "ŠAFRáNEK");
    t->Edit();
    t->FieldByName("MENO").SetAsString("Ľuboš");
    t->Post();
    const std::string bytes = ReadBytes(dir.Path("C.DBF"));
    // Ľ = 0x95, š = 0xE7 in code page 852.
    EXPECT_EQ(bytes.substr(32 + 32 * 6 + 1 + 21, 6), "\x95ubo\xE7 ");
    t->Close();
    // A handler may do the translation instead.
    t->OnTranslate = [](TDbf&, const char* src, char* dest, std::size_t capacity, bool toOem) {
        std::string s(src);
        for (char& c : s) c = toOem ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::snprintf(dest, capacity, "%s", s.c_str());
        return -1;
    };
    t->Open();
    EXPECT_EQ(t->FieldByName("MENO").AsString(), std::string("\x95UBO\xE7"));
}

TEST(Dbf, ReadOnlyAndUntranslatableTablesCannotBeModified) {
    TTempDir dir;
    WriteFive(dir.Path("H.DBF"));
    auto t = DbfOn(dir.Path("H.DBF"));
    t->ReadOnly = true;
    t->Open();
    EXPECT_FALSE(t->CanModify());
    try {
        t->Edit();
        FAIL();
    } catch (const db::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset is read-only.");
    }
    EXPECT_THROW(t->Append(), db::EDatabaseError);
    EXPECT_THROW(t->Delete(), db::EDatabaseError);
    // The refused calls must not leave the dataset halfway into editing or inserting.
    EXPECT_EQ(t->State(), db::dsBrowse);
    t->Close();

    // Language byte 0x68: code page 895, which this system cannot translate.
    TTestTable(GuestFields()).Add({"NOVAK"}).Write(dir.Path("K.DBF"), 0x68);
    auto k = DbfOn(dir.Path("K.DBF"));
    std::vector<TLanguageAction> asked;
    // The handler receives the proposed action by reference. This one records it and changes
    // nothing, so the proposal takes effect: the table can be read but not modified.
    k->OnLanguageWarning = [&](TDbf&, TLanguageAction& action) { asked.push_back(action); };
    k->Open();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], TLanguageAction::laReadOnly);
    EXPECT_EQ(k->TranslationMode(), TTranslationMode::tmNoneAvailable);
    EXPECT_FALSE(k->CanModify());
    EXPECT_THROW(k->Edit(), db::EDatabaseError);
    EXPECT_EQ(k->FieldByName("PRIEZVISKO").AsString(), "NOVAK");  // untranslated
    k->Close();
    // Overriding the proposal makes the dataset treat the text as needing no translation, and that
    // makes the table writable again.
    k->OnLanguageWarning = [](TDbf&, TLanguageAction& action) { action = TLanguageAction::laForceANSI; };
    k->Open();
    EXPECT_EQ(k->TranslationMode(), TTranslationMode::tmNoneNeeded);
    EXPECT_TRUE(k->CanModify());
}

TEST(Dbf, ClosingFreesTheFileAndDefaultFields) {
    TTempDir dir;
    WriteFive(dir.Path("H.DBF"));
    auto t = DbfOn(dir.Path("H.DBF"));
    t->Open();
    EXPECT_NE(t->DbfFile(), nullptr);
    t->Close();
    EXPECT_EQ(t->DbfFile(), nullptr);
    // The field objects here were made by Open itself and go with Close. Those created explicitly
    // below belong to the dataset until it is destroyed.
    EXPECT_EQ(t->FieldCount(), 0);
    EXPECT_EQ(t->RecordCount(), 0);
    // Persistent and calculated fields survive closing.
    t->CreateField<db::TStringField>("PRIEZVISKO", db::fkData, 20);
    auto& noci = t->CreateField<db::TIntegerField>("NOCI", db::fkCalculated);
    t->OnCalcFields = [&](db::TDataSet& ds) { noci.SetAsInteger(static_cast<int>(ds.RecNo()) * 10); };
    t->Open();
    // With field objects already present, Open adds no default ones, so the other five columns of
    // the file get no field.
    EXPECT_EQ(t->FieldCount(), 2);
    t->SetRecNo(3);
    EXPECT_EQ(noci.AsInteger(), 30);
    t->Close();
    EXPECT_EQ(t->FieldCount(), 2);
}

// Field objects made from the definitions before the first open, with a calculated field
// after them, as the reservation table gets its number of nights.
TEST(Dbf, FieldObjectsMadeBeforeTheFirstOpenSurviveReopening) {
    TTempDir dir;
    TTestTable({{"D_OD", 'D', 8}, {"D_DO", 'D', 8}, {"IZBA", 'C', 3}})
        .Add({"20160601", "20160604", "7"})
        .Add({"20160601", "", "8"})
        .Write(dir.Path("R.DBF"));
    auto t = DbfOn(dir.Path("R.DBF"), "TReserve");
    int made = 0;
    // The fields outlive Close, so the second round finds them and must leave early; creating them
    // again would add a second set. The dataset is still closed at this point, and Update reads
    // the definitions from the file.
    t->BeforeOpen = [&](db::TDataSet& ds) {
        if (ds.FieldCount() > 0) return;
        ++made;
        ds.FieldDefs().Update();
        for (int i = 0; i < ds.FieldDefs().Count(); ++i) ds.FieldDefs()[i].CreateField(ds);
        ds.CreateField<db::TIntegerField>("NOCI", db::fkCalculated);
    };
    t->OnCalcFields = [](db::TDataSet& ds) {
        ds.FieldByName("NOCI").SetAsInteger(
            static_cast<int>(std::nearbyint(ds.FieldByName("D_DO").AsDateTime() - ds.FieldByName("D_OD").AsDateTime())));
    };
    for (int round = 0; round < 2; ++round) {
        t->Open();
        ASSERT_EQ(t->FieldCount(), 4);
        EXPECT_EQ(t->Fields(3).FieldName(), "NOCI");
        EXPECT_EQ(t->FieldByName("NOCI").AsInteger(), 3);
        t->Next();
        // The blank D_DO reads as date 0, so the difference is minus the whole day number of 1
        // June 2016. The calculation gets no special treatment for null and runs for each record.
        EXPECT_EQ(t->FieldByName("NOCI").AsInteger(), -static_cast<int>(platform::EncodeDate(2016, 6, 1)));
        t->Close();
    }
    EXPECT_EQ(made, 1);
}

// The physical cursor's own rules.
TEST(DbfCursor, PositionsAndAnswers) {
    // The cursor stands on 0 before the first record and on the count plus one after the last. A
    // move onto either place returns false but still changes the position, as the empty table
    // shows: Next goes from 0 to 1 and Prior back to 0.
    TTempDir dir;
    TTestTable(GuestFields()).Write(dir.Path("E.DBF"));
    TDbfFile file;
    file.SetFileName(dir.Path("E.DBF"));
    file.SetMode(TPagedFileMode::pfSharedOpen);
    file.Open();
    TDbfCursor c(file);
    c.Last();
    EXPECT_EQ(c.PhysicalRecNo(), 0);  // empty: after the last is 0
    EXPECT_FALSE(c.Next());
    EXPECT_EQ(c.PhysicalRecNo(), 1);
    EXPECT_FALSE(c.Prior());
    EXPECT_EQ(c.PhysicalRecNo(), 0);
    file.Close();

    WriteFive(dir.Path("F.DBF"));
    TDbfFile five;
    five.SetFileName(dir.Path("F.DBF"));
    five.SetMode(TPagedFileMode::pfSharedOpen);
    five.Open();
    TDbfCursor d(five);
    EXPECT_EQ(d.SequentialRecordCount(), 5);
    // First stops before record 1, not on it, so a forward walk starts with Next.
    d.First();
    EXPECT_EQ(d.PhysicalRecNo(), 0);
    EXPECT_TRUE(d.Next());
    EXPECT_EQ(d.SequentialRecNo(), 1);
    d.SetSequentialRecNo(5);
    // The failed move still leaves record 5 for position 6, and a repeated one stays there. That
    // is why a single Prior is enough to return to record 5.
    EXPECT_FALSE(d.Next());
    EXPECT_EQ(d.PhysicalRecNo(), 6);
    EXPECT_FALSE(d.Next());
    EXPECT_EQ(d.PhysicalRecNo(), 6);
    EXPECT_TRUE(d.Prior());
    EXPECT_EQ(d.PhysicalRecNo(), 5);
    d.Last();
    EXPECT_EQ(d.PhysicalRecNo(), 6);
    // Numbers out of range are clamped, not refused: with five records 99 becomes 6 and -3 becomes
    // 0.
    d.SetPhysicalRecNo(99);
    EXPECT_EQ(d.PhysicalRecNo(), 6);
    d.SetPhysicalRecNo(-3);
    EXPECT_EQ(d.PhysicalRecNo(), 0);
    EXPECT_FALSE(d.Prior());
}

}  // namespace
}  // namespace lodgera::storage::test
