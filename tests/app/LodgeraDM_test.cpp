// The data module over real tables in a temporary folder: settings, the reservation
// rules, the operations the windows call, and the date helpers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

#include "app/LodgeraDM.h"
#include "platform/convert.h"
#include "platform/exepath.h"
#include "platform/fake_dialogs.h"
#include "storage/table/dbf_dbffile.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::EncodeDate;
using ui::TDM;

namespace {

// Shared ground for the tests on real files: a temporary folder with freshly created tables, a
// clock and dialogs under the test's control, and a data module on top. Each test gets its own
// fixture object from the test library, so records, clock settings and recorded dialogs do not
// carry over from one test to the next.
class LodgeraDMTest : public ::testing::Test {
protected:
    // The tables are created before the data module is pointed at their folder. A fatal assertion
    // here keeps the test body from running, so a test does not go on with a null dm_.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        tables::CreateMissingTables(Folder());
        dm_ = std::make_unique<TDM>(clock_, dialogs_, Folder());
    }
    // The closing slash matters, because file names such as RESERVE.MDX are appended to this text
    // directly.
    std::string Folder() const { return dir_.path().toStdString() + "/"; }

    // Opens the room table if needed and leaves it open. A test about a closed table therefore has
    // to close it after calling this.
    void AddRoom(const char* room, int beds, double cena1, double cena2) {
        storage::TDbf& t = dm_->TIzby;
        if (!t.Active()) t.Open();
        t.Append();
        t.FieldByName("IZBA").SetAsString(room);
        t.FieldByName("KAPACITA").SetAsInteger(beds);
        t.FieldByName("CENA1").SetAsFloat(cena1);
        t.FieldByName("CENA2").SetAsFloat(cena2);
        t.Post();
    }
    // A saved reservation; dates as d.m.yyyy.
    void AddReservation(const char* od, const char* dd, const char* room, const char* surname,
                        const char* name = "Ján") {
        // The table stays open, and the cursor stays on the record just saved. Tests rely on that
        // when they call Edit straight afterwards, or when they let the data module work on the
        // current reservation.
        storage::TDbf& r = dm_->TReserve;
        if (!r.Active()) r.Open();
        r.Append();
        r.FieldByName("D_OD").SetAsString(od);
        r.FieldByName("D_DO").SetAsString(dd);
        r.FieldByName("IZBA").SetAsString(room);
        r.FieldByName("PRIEZVISKO").SetAsString(surname);
        r.FieldByName("MENO").SetAsString(name);
        r.Post();
    }
    // Reads one field from the whole dataset in its current order, so for reservations the result
    // shows the index order. The dataset must be open, and its cursor is moved to the end, so a
    // test that needs a particular current record must not call this first.
    std::vector<std::string> Column(db::TDataSet& ds, const char* field) {
        std::vector<std::string> texts;
        for (ds.First(); !ds.Eof(); ds.Next()) texts.push_back(ds.FieldByName(field).AsString());
        return texts;
    }

    QTemporaryDir dir_;
    // Midday plays no part here: the value is the bare date 4 March 2016. Tests move the clock
    // after the data module exists and expect it to notice, so this object has to live as long as
    // dm_.
    platform::TFakeClock clock_{EncodeDate(2016, 3, 4)};
    platform::TFakeDialogs dialogs_;
    // Declared last so that it is destroyed first. The data module is gone before the dialogs, the
    // clock and the folder with its table files.
    std::unique_ptr<TDM> dm_;
};

TEST_F(LodgeraDMTest, ComponentsAndSettingsAreThoseOfTheDataModule) {
    std::vector<std::string> names;
    for (const TDM::TComponent& c : dm_->Components()) names.push_back(c.Name);
    // The order counts as well as the names: the closing test below expects the tables to close in
    // this sequence.
    EXPECT_EQ(names, (std::vector<std::string>{"DSHostia", "THostia", "Query", "TIzby", "DSIzby", "DSReserve", "TReserve"}));
    EXPECT_EQ(dm_->DSHostia.DataSet(), &dm_->THostia);
    EXPECT_EQ(dm_->DSIzby.DataSet(), &dm_->TIzby);
    EXPECT_EQ(dm_->DSReserve.DataSet(), &dm_->TReserve);
    for (storage::TDbf* t : {&dm_->THostia, &dm_->Query, &dm_->TIzby, &dm_->TReserve}) {
        EXPECT_EQ(t->TableLevel(), 4);
        EXPECT_FALSE(t->Active()) << "no table is open after creation";
        EXPECT_FALSE(t->Exclusive);
    }
    EXPECT_EQ(dm_->THostia.TableName(), "HOSTIA.DBF");
    EXPECT_EQ(dm_->TIzby.TableName(), "IZBY.DBF");
    EXPECT_EQ(dm_->TReserve.TableName(), "RESERVE.DBF");
    // Query starts without a table; whoever uses it has to set a name before opening it, as the
    // test with OTHER.DBF does.
    EXPECT_EQ(dm_->Query.TableName(), "");
    EXPECT_EQ(dm_->THostia.FilterOptions(), db::TFilterOptions{});
    EXPECT_EQ(dm_->TIzby.FilterOptions(), db::TFilterOptions{});
    EXPECT_EQ(dm_->Query.FilterOptions(), db::TFilterOptions{db::foCaseInsensitive});
    EXPECT_EQ(dm_->TReserve.FilterOptions(), db::TFilterOptions{db::foCaseInsensitive});
    ASSERT_EQ(dm_->TReserve.IndexDefs().Count(), 1);
    EXPECT_EQ(dm_->TReserve.IndexDefs()[0].IndexFile, "D_OD");
    // DTOS turns a date into yyyymmdd text, so sorting by text is also sorting by time, with the
    // room as the second key. An arrival on 1.6.2016 in room 1 gives a key that begins with
    // 20160601 and goes on with the room.
    EXPECT_EQ(dm_->TReserve.IndexDefs()[0].SortField, "DTOS(D_OD)+IZBA");
    EXPECT_TRUE(dm_->TReserve.IndexDefs()[0].Options.Contains(storage::ixExpression));
    EXPECT_EQ(dm_->TReserve.IndexName(), "D_OD");
    // Creating the data module has set the date format. The tests' typed and expected dates
    // without leading zeros depend on it.
    EXPECT_EQ(platform::DateToStr(EncodeDate(2016, 3, 4)), "4.3.2016");
}

// The data module is built without a folder here, and only the resolved paths are compared, so no
// table has to exist beside the test program.
TEST(LodgeraDMFolder, TablesWithoutAFolderAreFoundInTheProgramsFolderFromAnyCurrentDirectory) {
    platform::TFakeClock clock;
    platform::TFakeDialogs dialogs;
    TDM dm(clock, dialogs);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // Moving to the root makes a path that depends on the current directory differ from the
    // expected one.
    ASSERT_EQ(chdir("/"), 0);
    const std::string expected = platform::ExecutableFolder();
    EXPECT_EQ(dm.THostia.PhysicalFileName(), expected + "HOSTIA.DBF");
    EXPECT_EQ(dm.TIzby.PhysicalFileName(), expected + "IZBY.DBF");
    EXPECT_EQ(dm.TReserve.PhysicalFileName(), expected + "RESERVE.DBF");
    // The checks above do not end the test when they fail, so this line is still reached and later
    // tests run in the directory they started from.
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(LodgeraDMTest, CloseAllTablesClosesTheDatasetsInComponentOrder) {
    std::vector<std::string> closed;
    // Opened in the reverse of component order, so an implementation that closed tables in the
    // order of opening would be caught.
    for (storage::TDbf* t : {&dm_->TReserve, &dm_->TIzby, &dm_->THostia}) {
        t->Open();
        // The hook keeps a reference to a local vector, while the data module outlives the test
        // body. The tables must be closed before the body ends, or a late close would write to a
        // vector that no longer exists.
        t->BeforeClose = [&closed](db::TDataSet& ds) { closed.push_back(ds.Name()); };
    }
    dm_->CloseAllTables();
    EXPECT_EQ(closed, (std::vector<std::string>{"THostia", "TIzby", "TReserve"}));
    EXPECT_FALSE(dm_->THostia.Active() || dm_->TIzby.Active() || dm_->TReserve.Active());
}

TEST_F(LodgeraDMTest, ANewGuestOnNewYearsEveLeavesOnNewYearsDay) {
    // Six in the evening on the last day of the year: the time of day must not show in the dates,
    // and the day after has to roll over both month and year.
    clock_.Set(EncodeDate(2016, 12, 31) + 0.75);
    dm_->THostia.Open();
    dm_->THostia.Append();
    EXPECT_EQ(dm_->THostia.FieldByName("D_OD").AsString(), "31.12.2016");
    EXPECT_EQ(dm_->THostia.FieldByName("D_DO").AsString(), "1.1.2017");
    EXPECT_TRUE(dm_->THostia.FieldByName("PRIEZVISKO").IsNull());
}

TEST_F(LodgeraDMTest, NightsAreCalculatedAndTheFieldSurvivesReopening) {
    dm_->TReserve.Open();
    ASSERT_EQ(dm_->TReserve.Fields(dm_->TReserve.FieldCount() - 1).FieldName(), "NOCI");
    EXPECT_TRUE(dm_->TReserve.FieldByName("NOCI").Calculated());
    dm_->TReserve.Append();
    // This reference is held across the Close and Open below, where its address is compared with
    // that of the field found again.
    db::TField& noci = dm_->TReserve.FieldByName("NOCI");
    EXPECT_EQ(dm_->TReserve.FieldByName("D_ZAPIS").AsDateTime(), EncodeDate(2016, 3, 4));
    EXPECT_TRUE(noci.IsNull()) << "both dates empty";
    dm_->TReserve.FieldByName("D_OD").SetAsString("1.6.2016");
    EXPECT_TRUE(noci.IsNull()) << "only the arrival";
    dm_->TReserve.FieldByName("D_DO").SetAsString("4.6.2016");
    EXPECT_EQ(noci.AsInteger(), 3);
    // From 1 June back to 30 May is two days, hence -2. The count is signed and is not cut off at
    // zero.
    dm_->TReserve.FieldByName("D_DO").SetAsString("30.5.2016");
    EXPECT_EQ(noci.AsInteger(), -2) << "a departure before the arrival counts back";
    dm_->TReserve.FieldByName("D_OD").Clear();
    EXPECT_TRUE(noci.IsNull()) << "only the departure";
    dm_->TReserve.Cancel();

    const int fields = dm_->TReserve.FieldCount();
    dm_->TReserve.Close();
    dm_->TReserve.Open();
    EXPECT_EQ(dm_->TReserve.FieldCount(), fields);
    EXPECT_EQ(&dm_->TReserve.FieldByName("NOCI"), &noci) << "the field objects are made once";
}

TEST_F(LodgeraDMTest, ThePriceFollowsTheBedsOnlyAndEveryReopening) {
    AddRoom("12", 3, 10, 6);
    storage::TDbf& r = dm_->TReserve;
    // The second round repeats the same steps after a close and an open. A hook attached just
    // once, and lost on closing, would pass the first round and fail the second.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {  // the hook is attached again after every open
            r.Close();
            r.Open();
        } else {
            r.Open();
        }
        r.Append();
        r.FieldByName("D_OD").SetAsString("1.6.2016");
        r.FieldByName("D_DO").SetAsString("4.6.2016");
        r.FieldByName("IZBA").SetAsString("12");
        EXPECT_TRUE(r.FieldByName("CENA").IsNull()) << "the price waits for the beds";
        r.FieldByName("N1").SetAsInteger(2);
        // Two beds at CENA1 10 for three nights: 2 * 10 * 3 = 60.
        EXPECT_DOUBLE_EQ(r.FieldByName("CENA").AsFloat(), 60);
        r.FieldByName("N2").SetAsInteger(1);
        // One bed at CENA2 6 is added: (2 * 10 + 1 * 6) * 3 = 78.
        EXPECT_DOUBLE_EQ(r.FieldByName("CENA").AsFloat(), 78);
        r.FieldByName("D_DO").SetAsString("8.6.2016");
        r.FieldByName("N3").SetAsInteger(3);
        r.FieldByName("STRAVA").SetAsString("3");
        EXPECT_DOUBLE_EQ(r.FieldByName("CENA").AsFloat(), 78) << "dates, small children and board change nothing";
        // N2 already holds 1, so the assignment itself sets off the calculation, not a difference
        // in value. From 1 June to 8 June is seven nights: (2 * 10 + 1 * 6) * 7 = 182.
        r.FieldByName("N2").SetAsString("1");
        EXPECT_DOUBLE_EQ(r.FieldByName("CENA").AsFloat(), 182) << "the next change of the beds counts the new nights";
        r.FieldByName("D_DO").Clear();
        // With the departure cleared, a change of beds empties the price instead of leaving the
        // old 182 standing.
        r.FieldByName("N1").SetAsInteger(3);
        EXPECT_TRUE(r.FieldByName("CENA").IsNull()) << "no departure: no nights to price";
        r.FieldByName("D_DO").SetAsString("8.6.2016");
        r.FieldByName("IZBA").SetAsString("99");
        // The room number was changed one line earlier, but it is this assignment to the beds that
        // makes the price be worked out again. The result is zero, not empty, unlike the case
        // without a departure.
        r.FieldByName("N1").SetAsInteger(1);
        EXPECT_DOUBLE_EQ(r.FieldByName("CENA").AsFloat(), 0) << "an unknown room prices nothing";
        r.Cancel();
    }
}

TEST_F(LodgeraDMTest, GetRoomInfoOpensTheRoomsAndStaysOnTheRoom) {
    AddRoom("1", 2, 15.5, 8);
    AddRoom("2", 4, 20, 10);
    // AddRoom left the table open; closing it makes the lookup open it by itself.
    dm_->TIzby.Close();
    const ui::TRoomInfo two = dm_->GetRoomInfo("2");
    EXPECT_TRUE(dm_->TIzby.Active());
    EXPECT_EQ(two.Kapacita, 4);
    EXPECT_DOUBLE_EQ(two.Cena1, 20);
    EXPECT_DOUBLE_EQ(two.Cena2, 10);
    EXPECT_EQ(dm_->TIzby.FieldByName("IZBA").AsString(), "2");
    // An empty text, an unused number and a text that merely begins with an existing room number
    // all give zeros, so the lookup needs the whole number to match and does not fail on a miss.
    for (const char* missing : {"", "3", "2 x"}) {
        const ui::TRoomInfo none = dm_->GetRoomInfo(missing);
        EXPECT_EQ(none.Kapacita, 0) << missing;
        EXPECT_EQ(none.Cena1, 0) << missing;
        EXPECT_EQ(none.Cena2, 0) << missing;
    }
}

// The reservation's texts as typed; the guest book keeps surname, document, town and
// state in capitals, and finds the copy by them.
TEST_F(LodgeraDMTest, AReservationGoesIntoTheGuestBookOnce) {
    AddRoom("1", 2, 10, 5);
    AddReservation("1.6.2016", "4.6.2016", "1", "Šťastný", "Ľubo");
    storage::TDbf& r = dm_->TReserve;
    // Edits the record AddReservation has just saved. It stays the current one after Post, which
    // is what the guest book copy is made from.
    r.Edit();
    r.FieldByName("MESTO").SetAsString("Žilina");
    r.FieldByName("OP").SetAsString("ea123456");
    r.FieldByName("STAT").SetAsString("sr");
    r.FieldByName("ULICA").SetAsString("Hlavná 1");
    r.Post();

    // The guest book has not been opened by the test; the call opens it, and leaves the new record
    // for the user to complete.
    dm_->ReserveToGuestBook();
    storage::TDbf& h = dm_->THostia;
    ASSERT_TRUE(h.Active());
    EXPECT_EQ(h.State(), db::dsInsert) << "left unsaved for the guest book window";
    EXPECT_EQ(h.FieldByName("D_OD").AsString(), "1.6.2016");
    EXPECT_EQ(h.FieldByName("D_DO").AsString(), "4.6.2016");
    EXPECT_EQ(h.FieldByName("PRIEZVISKO").AsString(), "ŠŤASTNÝ");
    EXPECT_EQ(h.FieldByName("MENO").AsString(), "Ľubo");
    EXPECT_EQ(h.FieldByName("MESTO").AsString(), "ŽILINA");
    EXPECT_EQ(h.FieldByName("OP").AsString(), "EA123456");
    EXPECT_EQ(h.FieldByName("STAT").AsString(), "SR");
    EXPECT_EQ(h.FieldByName("ULICA").AsString(), "Hlavná 1");
    EXPECT_TRUE(h.FieldByName("D_NAR").IsNull());

    // The second call meets an unsaved record. It has to be written before the search, otherwise
    // the copy would not be found and the guest would be entered twice. Browse state shows that
    // nothing new was begun.
    dm_->ReserveToGuestBook();  // settles the first copy and finds it
    EXPECT_EQ(h.State(), db::dsBrowse);
    EXPECT_EQ(h.FieldByName("PRIEZVISKO").AsString(), "ŠŤASTNÝ");
    // Reopening checks what is in the file and not just what the dataset held in memory.
    h.Close();
    h.Open();
    EXPECT_EQ(Column(h, "PRIEZVISKO"), std::vector<std::string>{"ŠŤASTNÝ"});
}

// On 9 March 2016 a two-digit year of birth is the latest one with its digits that does
// not put the birth after today; other dates keep the conversion's hundred-year window.
TEST_F(LodgeraDMTest, ABirthDateWithATwoDigitYearIsNeverInTheFuture) {
    // Today is 9 March 2016. The digits 16 give 2016 for 9 March, which is today, but 1916 for 10
    // March, since 2016 would be one day ahead. The digits 30 give 1930, as 2030 has not come yet.
    clock_.Set(EncodeDate(2016, 3, 9) + 0.7);
    storage::TDbf& h = dm_->THostia;
    h.Open();
    h.Append();
    const struct {
        const char* Typed;
        int Year, Month, Day;
    } cases[] = {
        {"5.3.30", 1930, 3, 5},       {"5.3.16", 2016, 3, 5},   {"9.3.16", 2016, 3, 9},
        {"10.3.16", 1916, 3, 10},     {"10. 3.16  ", 1916, 3, 10},  // as the masked input reads
        {"31.12.15", 2015, 12, 31},   {"1.1.00", 2000, 1, 1},   {"29.2.00", 2000, 2, 29},
        {"1.1.7", 2007, 1, 1},        {"5.3.1930", 1930, 3, 5}, {"5.3.2030", 2030, 3, 5},  // four digits as typed
        {" 4. 3.    ", 2016, 3, 4},  // no year: this year
    };
    for (const auto& c : cases) {
        h.FieldByName("D_NAR").SetAsString(c.Typed);
        EXPECT_EQ(h.FieldByName("D_NAR").AsDateTime(), EncodeDate(c.Year, c.Month, c.Day)) << c.Typed;
    }
    h.FieldByName("D_NAR").SetAsString("");
    EXPECT_TRUE(h.FieldByName("D_NAR").IsNull());
    // February has no 30th in any century, so changing the century cannot rescue this text and the
    // conversion error comes through.
    EXPECT_THROW(h.FieldByName("D_NAR").SetAsString("30.2.30"), platform::EConvertError);
    // The same text as the first birth case, but in an arrival date, where a future year is
    // allowed: 2030 and not 1930.
    h.FieldByName("D_OD").SetAsString("5.3.30");
    EXPECT_EQ(h.FieldByName("D_OD").AsDateTime(), EncodeDate(2030, 3, 5));
    h.Cancel();
}

// A stay that cannot be is refused before it is written and stays in editing; a
// departure on the day of arrival and a birth today are allowed.
TEST_F(LodgeraDMTest, AGuestStayThatCannotBeIsNotWritten) {
    // The late hour checks that a birth dated today is compared by day.
    clock_.Set(EncodeDate(2016, 3, 9) + 0.7);
    const char* noSurname = "Zadajte priezvisko hosťa.";
    const char* departure = "Dátum odchodu je pred dátumom príchodu. Opravte dátumy pobytu.";
    const char* birth = "Dátum narodenia nemôže byť v budúcnosti. Opravte ho.";
    const struct {
        const char* Surname;
        const char* Od;
        const char* Do;
        const char* Nar;
        const char* Refusal;  // null: written
    } cases[] = {
        {"", "9.3.2016", "10.3.2016", "", noSurname},
        {"   ", "9.3.2016", "10.3.2016", "", noSurname},
        {"", "9.3.2016", "8.3.2016", "", noSurname},  // the first rule broken is told
        {"HORA", "9.3.2016", "8.3.2016", "", departure},
        {"HORA", "1.4.2016", "31.3.2016", "1.1.1980", departure},
        {"HORA", "9.3.2016", "9.3.2016", "10.3.2016", birth},
        {"HORA", "9.3.2016", "9.3.2016", "5.3.2030", birth},
        {"HORA", "9.3.2016", "9.3.2016", "9.3.2016", nullptr},
        {"KOVÁČ", "9.3.2016", "", "", nullptr},
    };
    storage::TDbf& h = dm_->THostia;
    h.Open();
    // Rules are tried in the order surname, departure, birth, as the third case shows by breaking
    // two at once. The pair 1.4. and 31.3. must be compared as dates: as text, 31.3. would sort
    // after 1.4. and pass.
    for (const auto& c : cases) {
        h.Append();
        h.FieldByName("PRIEZVISKO").SetAsString(c.Surname);
        h.FieldByName("D_OD").SetAsString(c.Od);
        // A new guest record already has a departure, the day after arrival. The empty text in the
        // last case overwrites that default, so the record is saved with no departure at all.
        h.FieldByName("D_DO").SetAsString(c.Do);
        h.FieldByName("D_NAR").SetAsString(c.Nar);
        if (!c.Refusal) {
            h.Post();
            continue;
        }
        try {
            // A refusal arrives as an exception with the message for the user. If Post returns,
            // the failure is recorded and the loop goes on with the other cases.
            h.Post();
            ADD_FAILURE() << c.Surname << " " << c.Do << " " << c.Nar << " was written";
        } catch (const db::EDatabaseError& e) {
            EXPECT_STREQ(e.what(), c.Refusal) << c.Surname << " " << c.Do << " " << c.Nar;
            EXPECT_EQ(h.State(), db::dsInsert);
        }
        // A refused record is still being inserted. Dropping it gives the next case a fresh
        // record.
        h.Cancel();
    }
    h.Close();
    h.Open();
    // Of nine cases, seven are refused and two are written, and just those two are found after
    // reopening.
    EXPECT_EQ(Column(h, "PRIEZVISKO"), (std::vector<std::string>{"HORA", "KOVÁČ"}));
}

TEST_F(LodgeraDMTest, AnotherRoomCopiesTheCustomerLeavesTheRoomEmptyAndSavesNothing) {
    AddRoom("1", 2, 10, 5);
    AddReservation("1.6.2016", "4.6.2016", "1", "HORA", "Eva");
    storage::TDbf& r = dm_->TReserve;
    r.Edit();
    r.FieldByName("ULICA").SetAsString("Hlavná 1");
    r.FieldByName("MESTO").SetAsString("Košice");
    r.FieldByName("STAT").SetAsString("SR");
    r.FieldByName("TELEFON").SetAsString("0905");
    r.FieldByName("EMAIL").SetAsString("eva@hora.sk");
    r.FieldByName("OP").SetAsString("EB1");
    r.FieldByName("N1").SetAsInteger(2);
    // A date of entry that differs from the clock's, so a copied date could be told from a new
    // one.
    r.FieldByName("D_ZAPIS").SetAsString("1.1.2016");
    r.Post();
    // The clock moves on after the reservation is saved, which gives the new record a date of its
    // own to show.
    clock_.Set(EncodeDate(2016, 3, 7));

    dm_->ReserveAnotherRoom();
    EXPECT_EQ(r.State(), db::dsInsert);
    for (const char* f : {"D_OD", "D_DO", "PRIEZVISKO", "MENO", "ULICA", "MESTO", "STAT", "TELEFON", "EMAIL", "OP"}) {
        EXPECT_FALSE(r.FieldByName(f).IsNull()) << f;
    }
    EXPECT_EQ(r.FieldByName("D_OD").AsString(), "1.6.2016");
    EXPECT_EQ(r.FieldByName("D_DO").AsString(), "4.6.2016");
    EXPECT_EQ(r.FieldByName("MENO").AsString(), "Eva");
    EXPECT_EQ(r.FieldByName("OP").AsString(), "EB1");
    EXPECT_EQ(r.FieldByName("IZBA").AsString(), "");
    EXPECT_TRUE(r.FieldByName("N1").IsNull()) << "the beds are not among the copied fields";
    EXPECT_EQ(r.FieldByName("D_ZAPIS").AsString(), "7.3.2016") << "the new record's own date of entry";
    // Not copied but calculated again from the two copied dates, 1 June to 4 June.
    EXPECT_EQ(r.FieldByName("NOCI").AsInteger(), 3);
    r.Cancel();
    // After Cancel one reservation is left, the original, so the call itself wrote nothing.
    EXPECT_EQ(Column(r, "PRIEZVISKO").size(), 1u);
}

TEST_F(LodgeraDMTest, AMissingIndexIsReportedOnceAndRebuilt) {
    // Saved in the order C, B, A, the reverse of the index order. Reading the file without an
    // index would therefore give a different list from the one expected.
    AddReservation("3.6.2016", "5.6.2016", "2", "C");
    AddReservation("1.6.2016", "2.6.2016", "3", "B");
    AddReservation("1.6.2016", "2.6.2016", "1", "A");
    dm_->TReserve.Close();
    // Removal succeeds only if the file was there, so this also confirms that saving reservations
    // had produced the index under this name.
    ASSERT_EQ(std::remove((Folder() + "RESERVE.MDX").c_str()), 0);

    dm_->TReserve.Open();
    // Fatal on purpose: the lines below read the first call, which must exist.
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].Kind, platform::TFakeDialogs::TKind::ShowMessage);
    EXPECT_EQ(dialogs_.Calls()[0].Text, "Chýba indexový súbor!");
    // A and B share an arrival and are ordered by room, 1 before 3; C arrives two days later and
    // comes last.
    EXPECT_EQ(Column(dm_->TReserve, "PRIEZVISKO"), (std::vector<std::string>{"A", "B", "C"}));

    dm_->TReserve.Close();
    dm_->TReserve.Open();
    EXPECT_EQ(dialogs_.Calls().size(), 1u) << "the rebuilt index is found the next time";
    EXPECT_EQ(Column(dm_->TReserve, "PRIEZVISKO"), (std::vector<std::string>{"A", "B", "C"}));
}

// Source and target are the same dataset, so appending moves it off the very record being copied.
// The old values can reach the new record only if they are taken before that.
TEST_F(LodgeraDMTest, CopyRecordWithinOneDatasetKeepsTheNewDatesAndCarriesTheRestAsText) {
    clock_.Set(EncodeDate(2016, 3, 10));
    storage::TDbf& h = dm_->THostia;
    h.Open();
    h.Append();
    h.FieldByName("PRIEZVISKO").SetAsString("NOVÁK");
    h.FieldByName("D_NAR").SetAsString("5.3.1998");
    h.FieldByName("MESTO").SetAsString("BRNO");
    // Stay dates different from the clock's, so the defaults of the new record cannot be mistaken
    // for copied ones.
    h.FieldByName("D_OD").SetAsString("1.1.2016");
    h.FieldByName("D_DO").SetAsString("3.1.2016");
    h.Post();

    dm_->CopyRecord(h, h, "D_OD;D_DO");
    EXPECT_EQ(h.State(), db::dsInsert);
    EXPECT_EQ(h.FieldByName("PRIEZVISKO").AsString(), "NOVÁK");
    EXPECT_EQ(h.FieldByName("D_NAR").AsDateTime(), EncodeDate(1998, 3, 5));
    EXPECT_EQ(h.FieldByName("MESTO").AsString(), "BRNO");
    EXPECT_EQ(h.FieldByName("MENO").AsString(), "") << "empty stays empty";
    // The skipped dates keep what a new guest record is given: the clock's day and the day after.
    EXPECT_EQ(h.FieldByName("D_OD").AsString(), "10.3.2016");
    EXPECT_EQ(h.FieldByName("D_DO").AsString(), "11.3.2016");

    // Already inserting: nothing is appended; the record is given its own texts again.
    dm_->CopyRecord(h, h, "D_OD;D_DO");
    EXPECT_EQ(h.State(), db::dsInsert);
    EXPECT_EQ(h.FieldByName("PRIEZVISKO").AsString(), "NOVÁK");
    h.Post();
    // Two calls of CopyRecord but one added record: the second call worked on the record already
    // being inserted.
    EXPECT_EQ(Column(h, "PRIEZVISKO").size(), 2u);
}

TEST_F(LodgeraDMTest, CopyRecordBetweenDatasetsMatchesNamesAndSkipsByPlainSubstring) {
    AddReservation("1.6.2016", "4.6.2016", "1", "HORA", "Eva");
    storage::TDbf& h = dm_->THostia;
    h.Open();
    // The target is already inserting, so the copy fills this pending record. The two values typed
    // next are there to show whether the copy overwrites them.
    h.Append();
    h.FieldByName("MIESTO_NAR").SetAsString("Praha");
    h.FieldByName("D_NAR").SetAsString("1.2.1970");
    // "NAR" occurs inside D_NAR and MIESTO_NAR: both are left alone; OD and DO are not
    // in the list, so the reservation's dates are copied.
    dm_->CopyRecord(dm_->TReserve, h, "NAR");
    EXPECT_EQ(h.FieldByName("PRIEZVISKO").AsString(), "HORA");
    // Appending had set the arrival to the clock's 4.3.2016; the reservation's date has replaced
    // it.
    EXPECT_EQ(h.FieldByName("D_OD").AsString(), "1.6.2016");
    EXPECT_EQ(h.FieldByName("D_DO").AsString(), "4.6.2016");
    EXPECT_EQ(h.FieldByName("MIESTO_NAR").AsString(), "Praha");
    EXPECT_EQ(h.FieldByName("D_NAR").AsString(), "1.2.1970");
    h.Cancel();
}

TEST_F(LodgeraDMTest, ACopiedTextTheFieldCannotTakeStopsTheCopyWithEarlierFieldsSet) {
    // A reservation's STRAVA holds any one character; a guest book with a numeric field
    // of that name cannot take "x". Query stands in for such a table.
    const std::string other = Folder() + "OTHER.DBF";
    storage::TDbfFieldDefs defs;
    defs.Add(storage::DefineNativeField("PRIEZVISKO", 'C', 20, 0, 4));
    // The numeric field stands between two text fields, so that a copy breaking off here leaves
    // one filled and the other empty.
    defs.Add(storage::DefineNativeField("STRAVA", 'N', 2, 0, 4));
    defs.Add(storage::DefineNativeField("MENO", 'C', 15, 0, 4));
    storage::TDbfFile::CreateTable(other, 4, tables::LanguageByte, defs);
    AddReservation("1.6.2016", "4.6.2016", "1", "HORA", "Eva");
    dm_->TReserve.Edit();
    dm_->TReserve.FieldByName("STRAVA").SetAsString("x");
    dm_->TReserve.Post();

    dm_->Query.SetTableName(other);
    dm_->Query.Open();
    // The copy starts the new record itself, as Query was merely opened. The exception leaves that
    // record half filled and still inserting: the surname is set, the first name is not, and
    // clearing it away is up to the caller.
    EXPECT_THROW(dm_->CopyRecord(dm_->TReserve, dm_->Query, ""), platform::EConvertError);
    EXPECT_EQ(dm_->Query.State(), db::dsInsert);
    EXPECT_EQ(dm_->Query.FieldByName("PRIEZVISKO").AsString(), "HORA");
    EXPECT_TRUE(dm_->Query.FieldByName("MENO").IsNull());
    dm_->Query.Cancel();
}

// One typed date and its expected outcome. Exactly one of Literal and Error is set in each case,
// and Literal decides which way the case is checked.
struct TLiteralCase {
    const char* Text;
    const char* Literal;  // null: the conversion error below
    const char* Error;
};

TEST(DateLiterals, TypedDatesBecomeFilterLiterals) {
    platform::TFakeClock clock;
    platform::TFakeDialogs dialogs;
    TDM dm(clock, dialogs);  // sets the program's date format
    // Today is passed in as an argument, so missing parts come from this date: "4" becomes 4 March
    // 2016, and a missing year becomes 2016. The hundred-year window also follows from it, fifty
    // years back to 1966 and forty-nine ahead to 2065.
    const platform::TDateTime today = EncodeDate(2016, 3, 20);
    const TLiteralCase cases[] = {
        {"4.3.2016", "'20160304'", nullptr},
        {" 4. 3.2016", "'20160304'", nullptr},
        {" 4. 3.    ", "'20160304'", nullptr},  // no year: this year
        {"4", "'20160304'", nullptr},           // a day of this month
        {"5.3.70", "'19700305'", nullptr},      // the window 1966..2065
        {"5.3.16", "'20160305'", nullptr},
        {"5.3.65", "'20650305'", nullptr},
        {"5.3.66", "'19660305'", nullptr},
        {"5.3.916", "'09160305'", nullptr},  // three digits are taken as they are
        {"  .  .    ", nullptr, "\"  .  .    \" is not a valid date format"},
        {"1.2.3.4", nullptr, "\"1.2.3.4\" is not a valid date format"},
        {"31.2.2016", nullptr, "Invalid date"},
        {"1.13.2016", nullptr, "Invalid date"},
    };
    for (const TLiteralCase& c : cases) {
        if (c.Literal) {
            EXPECT_EQ(ui::TextDateToFilterLiteral(c.Text, today), c.Literal) << c.Text;
            continue;
        }
        // Two kinds of error are told apart. A text with no numbers or with four parts is not a
        // date format at all, while 31.2. and month 13 are read properly and then fail as dates.
        try {
            ui::TextDateToFilterLiteral(c.Text, today);
            ADD_FAILURE() << c.Text;
        } catch (const platform::EConvertError& e) {
            EXPECT_STREQ(e.what(), c.Error) << c.Text;
        }
    }
    // Zero is a real day in this date type, 30 December 1899, and is not treated as an empty date.
    // The quotes belong to the literal.
    EXPECT_EQ(ui::DateToFilterLiteral(0), "'18991230'");
    // The time of day is cut off, not rounded: 0.99 of a day still gives 4 March.
    EXPECT_EQ(ui::DateToFilterLiteral(EncodeDate(2016, 3, 4) + 0.99), "'20160304'");
}

TEST(DateLiterals, WholeYearsCountAYearAs365AndAQuarterDays) {
    // Eighteen years are 18 * 365.25 = 6574.5 days. Here 6574 days have passed, so the result is
    // 17; one day more makes 6575 and gives 18.
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(1998, 3, 5), EncodeDate(2016, 3, 4)), 17);
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(1998, 3, 5), EncodeDate(2016, 3, 5)), 18);
    // The same eighteen calendar years, but with four leap days in between instead of five, make
    // 6574 days. The result on the birthday itself is still 17, and turns to 18 a day later.
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(2000, 3, 5), EncodeDate(2018, 3, 5)), 17);
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(2000, 3, 5), EncodeDate(2018, 3, 6)), 18);
    // Backwards the fraction is dropped towards zero: -366 days is a little past -1 and gives -1,
    // not -2. In the next line -60 days gives 0, not -1.
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(2016, 3, 5), EncodeDate(2015, 3, 5)), -1);
    EXPECT_EQ(ui::WholeYearsBetween(EncodeDate(2016, 3, 5), EncodeDate(2016, 1, 5)), 0);
}

}  // namespace
