// Field objects: values and texts of each kind, their conversion errors, OnChange, and
// calculated fields.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "platform/clock.h"
#include "platform/convert.h"

namespace lodgera::db::test {
namespace {

using platform::EConvertError;
using platform::EncodeDate;

// The program's settings: "d.m.yyyy" with "." and, as in Slovakia, a decimal comma.
class FieldTest : public testing::Test {
protected:
    // Replaces the shared format settings, then opens the dataset and starts an edit, so a test
    // body can write to fields at once. A derived fixture that hooks the opening has to set its
    // handlers before it calls this.
    void SetUp() override {
        saved_ = platform::FormatSettings();
        platform::FormatSettings() = {"d.m.yyyy", '.', ','};
        // Noon of 15 June 2016: the whole part of the value is the day, the fraction the time. Its
        // year completes a text such as "4.3".
        clock_.Set(EncodeDate(2016, 6, 15) + 0.5);
        ds->SetClock(&clock_);
        ds->Open();
        ds->Edit();
    }
    // FormatSettings() hands out a shared object, so settings left behind would reach the tests
    // that run after this one.
    void TearDown() override { platform::FormatSettings() = saved_; }

    platform::TFormatSettings saved_;
    platform::TFakeClock clock_;
    // Declared after clock_ and so destroyed before it, since the dataset has been given the
    // clock's address.
    std::unique_ptr<TMemDataSet> ds = NewGuests();
};

// One text to write into a field, with what must be read back both before and after the post.
struct TTextCase {
    const char* field;
    const char* text;
    const char* shown;  // AsString afterwards
    bool null;
};

// GoogleTest finds this by its argument type and prints the field and text of a case instead of
// the struct's bytes.
void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.field << " \"" << c.text << "\""; }

class FieldTextTest : public FieldTest, public testing::WithParamInterface<TTextCase> {};

TEST_P(FieldTextTest, TextIsConvertedToTheFieldsKindAndBack) {
    const TTextCase& c = GetParam();
    TField& f = ds->FieldByName(c.field);
    f.SetAsString(c.text);
    EXPECT_EQ(f.AsString(), c.shown);
    EXPECT_EQ(f.IsNull(), c.null);
    ds->Post();  // through the storage and back
    // The post stores the value as fixed-width text, which the next read parses. For "0,1" the
    // stored text is 0.10000000000000001, which gives the same double and so "0,1" once more.
    EXPECT_EQ(f.AsString(), c.shown);
    EXPECT_EQ(f.IsNull(), c.null);
}

// The shown text is the normal form and need not equal the input: " -7 " loses its blanks,
// "-1,5E3" becomes -1500 and "4.3.16" gets its century. An empty text gives null in each of the
// five fields.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldTextTest,
    testing::Values(TTextCase{"PRIEZVISKO", "Nováková", "Nováková", false},
                    TTextCase{"PRIEZVISKO", "", "", true},
                    TTextCase{"N1", "42", "42", false},
                    TTextCase{"N1", " -7 ", "-7", false},
                    TTextCase{"N1", "", "", true},
                    TTextCase{"N1", "   ", "", true},
                    TTextCase{"CENA", "78,5", "78,5", false},
                    TTextCase{"CENA", "120", "120", false},
                    TTextCase{"CENA", "-1,5E3", "-1500", false},
                    TTextCase{"CENA", "0,1", "0,1", false},
                    TTextCase{"CENA", "", "", true},
                    TTextCase{"D_OD", "4.3.2016", "4.3.2016", false},
                    TTextCase{"D_OD", " 4. 3.2016", "4.3.2016", false},  // a masked input
                    TTextCase{"D_OD", "4.3.16", "4.3.2016", false},
                    TTextCase{"D_OD", "4.3", "4.3.2016", false},         // this year, by the clock
                    TTextCase{"D_OD", "", "", true},
                    TTextCase{"ZAPLATENE", "True", "True", false},
                    TTextCase{"ZAPLATENE", "f", "False", false},
                    TTextCase{"ZAPLATENE", "", "", true}),
    [](const testing::TestParamInfo<TTextCase>& info) {
        // Fields recur in the list and GoogleTest needs unique names, so the case's index is
        // added: the first N1 case is N1_2.
        return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

TEST_F(FieldTest, TypedValuesReadInEveryKindThatAllowsIt) {
    TField& price = ds->FieldByName("CENA");
    price.SetAsFloat(78.5);
    EXPECT_EQ(price.AsInteger(), 78);  // half to even
    price.SetAsFloat(79.5);
    EXPECT_EQ(price.AsInteger(), 80);
    TField& beds = ds->FieldByName("N1");
    // An integer field rounds when it is written, not when it is read: 2.4 is kept as 2, so
    // AsFloat() gives 2.0 too.
    beds.SetAsFloat(2.4);
    EXPECT_EQ(beds.AsInteger(), 2);
    EXPECT_DOUBLE_EQ(beds.AsFloat(), 2.0);
    EXPECT_EQ(beds.Value(), TVariant(2));
    TField& from = ds->FieldByName("D_OD");
    from.SetAsDateTime(EncodeDate(2016, 6, 1) + 0.75);  // a date field keeps the day only
    EXPECT_EQ(from.AsDateTime(), EncodeDate(2016, 6, 1));
    EXPECT_EQ(from.AsFloat(), EncodeDate(2016, 6, 1));
    // A string field takes all these kinds by keeping their text in the current format settings:
    // 2.5 becomes "2,5" and is parsed again on a typed read.
    TField& name = ds->FieldByName("PRIEZVISKO");
    name.SetAsInteger(123);
    EXPECT_EQ(name.AsInteger(), 123);
    name.SetAsDateTime(EncodeDate(1998, 3, 5));
    EXPECT_EQ(name.AsString(), "5.3.1998");
    EXPECT_EQ(name.AsDateTime(), EncodeDate(1998, 3, 5));
    name.SetAsFloat(2.5);
    EXPECT_EQ(name.AsString(), "2,5");
    EXPECT_DOUBLE_EQ(name.AsFloat(), 2.5);
    name.SetAsBoolean(true);
    EXPECT_TRUE(name.AsBoolean());
    ds->FieldByName("ZAPLATENE").Clear();
    EXPECT_FALSE(ds->FieldByName("ZAPLATENE").AsBoolean());  // null reads as false
    from.Clear();
    EXPECT_EQ(from.AsDateTime(), 0);  // and a date as day 0
}

// One text that a field must refuse, with the exact message and the kind of exception expected.
struct TErrorCase {
    const char* field;
    const char* text;
    const char* message;
    bool conversion;  // the platform's EConvertError, else EDatabaseError
};

void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.field << " \"" << c.text << "\""; }

class FieldErrorTest : public FieldTest, public testing::WithParamInterface<TErrorCase> {};

// Each handler checks the case's conversion flag, so the right message from the wrong exception
// type still fails. The old value and the edit state have to survive the refusal.
TEST_P(FieldErrorTest, ATextTheKindCannotTakeRaisesAndLeavesTheValue) {
    const TErrorCase& c = GetParam();
    TField& f = ds->FieldByName(c.field);
    const std::string before = f.AsString();
    try {
        f.SetAsString(c.text);
        ADD_FAILURE() << "nothing raised";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(c.conversion);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(c.conversion);
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(f.AsString(), before);
    EXPECT_EQ(ds->State(), dsEdit);
}

// "99999999999" is a well-formed integer but above 2147483647, hence a database error and not a
// conversion error. "1.5" fails because the decimal separator is a comma. A date mask with only
// its dots filled in is an error, whereas an empty text would be null.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldErrorTest,
    testing::Values(
        TErrorCase{"N1", "abc", "\"abc\" is an invalid integer", true},
        TErrorCase{"N1", "2,5", "\"2,5\" is an invalid integer", true},
        TErrorCase{"N1", "99999999999",
                   "99999999999 is not a valid value for field \"N1\". The allowed range is -2147483648 to "
                   "2147483647",
                   false},
        TErrorCase{"CENA", "1.5", "\"1.5\" is not a valid floating point value", true},
        TErrorCase{"CENA", "1,5x", "\"1,5x\" is not a valid floating point value", true},
        TErrorCase{"D_OD", "31.2.2016", "Invalid date", true},
        TErrorCase{"D_OD", "  .  .    ", "\"  .  .    \" is not a valid date format", true},
        TErrorCase{"ZAPLATENE", "ano", "\"ano\" is not a valid boolean value", true}),
    [](const testing::TestParamInfo<TErrorCase>& info) {
        return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

TEST_F(FieldTest, AccessInAKindTheFieldCannotHaveRaises) {
    // The calls are wrapped in functions so that the loop can run each in its own try block; made
    // directly, the first would throw while the array is being built.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { ds->FieldByName("D_OD").AsBoolean(); }, "Cannot access field \"D_OD\" as type Boolean"},
        {[&] { ds->FieldByName("D_OD").AsInteger(); }, "Cannot access field \"D_OD\" as type Integer"},
        {[&] { ds->FieldByName("ZAPLATENE").AsFloat(); }, "Cannot access field \"ZAPLATENE\" as type Float"},
        {[&] { ds->FieldByName("ZAPLATENE").SetAsInteger(1); }, "Cannot access field \"ZAPLATENE\" as type Integer"},
        {[&] { ds->FieldByName("N1").SetAsDateTime(1); }, "Cannot access field \"N1\" as type DateTime"},
        {[&] { ds->FieldByName("CENA").AsDateTime(); }, "Cannot access field \"CENA\" as type DateTime"},
    };
    for (const auto& [action, message] : cases) {
        SCOPED_TRACE(message);
        try {
            action();
            ADD_FAILURE() << "nothing raised";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // A string field may be read as an integer, so here it is the content that is refused, with a
    // conversion error.
    EXPECT_THROW(ds->FieldByName("PRIEZVISKO").AsInteger(), EConvertError);  // "NOVAK"
}

TEST_F(FieldTest, TypedValuesAndTextsCarryARecordIntoAnotherDataset) {
    // Puts a null among the values so that the copy covers one.
    ds->FieldByName("MENO").Clear();
    // Same columns but no records, so fields can be paired by index. Append then gives a blank
    // record to write into.
    auto other = NewGuests(0);
    other->Open();
    other->Append();
    for (int i = 0; i < ds->FieldCount(); ++i) other->Fields(i).SetValue(ds->Fields(i).Value());
    for (int i = 0; i < ds->FieldCount(); ++i) {
        SCOPED_TRACE(ds->Fields(i).FieldName());
        EXPECT_EQ(other->Fields(i).Value(), ds->Fields(i).Value());
        EXPECT_EQ(other->Fields(i).IsNull(), ds->Fields(i).IsNull());
    }
    // The same values now travel as texts, written and read under the same format settings; the
    // null goes as an empty text.
    for (int i = 0; i < ds->FieldCount(); ++i) other->Fields(i).SetAsString(ds->Fields(i).AsString());
    for (int i = 0; i < ds->FieldCount(); ++i) EXPECT_EQ(other->Fields(i).Value(), ds->Fields(i).Value());
}

TEST_F(FieldTest, OnChangeFollowsEveryStoredValue) {
    std::vector<std::string> changes;
    ds->FieldByName("CENA").OnChange = [&](TField& f) { changes.push_back(f.FieldName()); };
    // A price rule as the reservations use it: the beds change, the price follows.
    ds->FieldByName("N1").OnChange = [&](TField& f) {
        changes.push_back(f.FieldName());
        TDataSet& d = f.DataSet();
        // This write raises CENA's own OnChange before the N1 handler returns. N1 was logged
        // first, so the order is N1, CENA, and 3 beds give 30.0.
        d.FieldByName("CENA").SetAsFloat(f.AsInteger() * 10.0);
    };
    ds->FieldByName("N1").SetAsInteger(3);
    EXPECT_EQ(changes, (std::vector<std::string>{"N1", "CENA"}));
    EXPECT_EQ(ds->FieldByName("CENA").AsFloat(), 30.0);
    // Clearing counts as a change too: the handler reads the null as 0 and replaces the 30.0 with
    // 0 * 10.0.
    ds->FieldByName("N1").Clear();
    EXPECT_EQ(ds->FieldByName("CENA").AsFloat(), 0.0);
}

TEST_F(FieldTest, ReadOnlyFieldsRefuseWrites) {
    // The dataset is in edit mode here, so the refusal comes from the field's flag and not from
    // the dataset's state.
    ds->FieldByName("MENO").ReadOnly = true;
    try {
        ds->FieldByName("MENO").SetAsString("x");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field \"MENO\" cannot be modified");
    }
}

// The reservations' calculated number of nights.
class CalculatedFieldTest : public FieldTest {
protected:
    // Both handlers are set before the base SetUp, because that call opens the dataset and opening
    // needs the fields and their calculation.
    void SetUp() override {
        ds->BeforeOpen = [](TDataSet& d) {
            // Fields that exist already are kept, so a test may close the dataset, add a field of
            // its own and open it again.
            if (d.FieldCount() > 0) return;
            // The definitions have to be loaded first, as the loop creates one stored field from
            // each of them.
            d.FieldDefs().Update();
            for (int i = 0; i < d.FieldDefs().Count(); ++i) d.FieldDefs()[i].CreateField(d);
            d.CreateField<TIntegerField>("NOCI", fkCalculated);
        };
        ds->OnCalcFields = [this](TDataSet& d) {
            ++calculations;
            EXPECT_EQ(d.State(), dsCalcFields);
            // Dates are day numbers, so their difference is the nights: 1 June to 2 June gives 1.
            // A null date counts as 0.
            d.FieldByName("NOCI").SetAsInteger(static_cast<int>(
                std::nearbyint(d.FieldByName("D_DO").AsDateTime() - d.FieldByName("D_OD").AsDateTime())));
        };
        FieldTest::SetUp();
        // Leaves the edit that the base SetUp began, so these tests start in browse mode.
        ds->Cancel();
    }
    int calculations = 0;
};

TEST_F(CalculatedFieldTest, EveryFetchedRecordIsCalculated) {
    std::vector<int> nights;
    for (ds->First(); !ds->Eof(); ds->Next()) nights.push_back(ds->FieldByName("NOCI").AsInteger());
    // NewGuests lets record i, counted from 0, depart i + 1 days after it arrives.
    EXPECT_EQ(nights, (std::vector<int>{1, 2, 3, 4, 5}));
    // A lower bound only, because a record may be fetched, and so calculated, more than once.
    EXPECT_GE(calculations, 5);
    try {
        ds->FieldByName("NOCI").SetAsInteger(1);  // outside a calculation or an edit
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
}

TEST_F(CalculatedFieldTest, ChangingAStoredFieldWhileEditingRecalculates) {
    ds->Edit();
    TField& nights = ds->FieldByName("NOCI");
    std::vector<std::string> changes;
    nights.OnChange = [&](TField& f) { changes.push_back(f.FieldName()); };
    // The first record arrives on 1 June, so this departure makes 10 nights in place of 1.
    ds->FieldByName("D_DO").SetAsDateTime(EncodeDate(2016, 6, 11));
    EXPECT_EQ(nights.AsInteger(), 10);
    EXPECT_TRUE(changes.empty());  // a calculated value is not a change
    ds->Cancel();
    EXPECT_EQ(nights.AsInteger(), 1);

    ds->Append();
    // A new record is not calculated until a stored field changes; a calculation on two null dates
    // would have given 0, not null.
    EXPECT_TRUE(nights.IsNull());
    EXPECT_EQ(nights.AsInteger(), 0);
    // 1 January 1900 is day number 2, so the nights come to 0 - 2 = -2.
    ds->FieldByName("D_OD").SetAsDateTime(EncodeDate(1900, 1, 1));
    EXPECT_EQ(nights.AsInteger(), -2);  // a null departure reads as day 0
}

TEST_F(CalculatedFieldTest, CalculatedTextsAreCutToTheirSizeOnACharacterBoundary) {
    ds->Close();
    auto& info = ds->CreateField<TStringField>("INFO", fkCalculated, 5);
    std::string value;
    // Replaces the nights calculation. The handler refers to value, so the loop below chooses the
    // text by assigning it.
    ds->OnCalcFields = [&](TDataSet& d) { d.FieldByName("INFO").SetAsString(value); };
    // The size of 5 counts UTF-8 bytes. "Ďáb" takes 2 + 2 + 1 and fits exactly; in "ŽŽŽ" the fifth
    // byte would split the third letter, so two letters of 4 bytes remain.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"}, {"Ďábel", "Ďáb"}, {"ŽŽŽ", "ŽŽ"}, {"abcdefgh", "abcde"}, {"", ""}};
    ds->Open();
    for (const auto& [in, out] : cases) {
        value = in;
        // Fetches the records again, which runs OnCalcFields with the new value.
        ds->Refresh();
        EXPECT_EQ(info.AsString(), out);
    }
}

TEST_F(CalculatedFieldTest, MemoFieldsCannotBeCalculated) {
    ds->Close();
    ds->CreateField<TMemoField>("NOTE", fkCalculated);
    try {
        // Creating the field is accepted; the error comes on opening, and the dataset must then be
        // left closed.
        ds->Open();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field \"NOTE\" cannot be calculated");
    }
    EXPECT_FALSE(ds->Active());
}

}  // namespace
}  // namespace lodgera::db::test
