// Field definitions: the native type table, its clamps, and the type choice for creation.
#include <gtest/gtest.h>

#include "storage/table/dbf_fields.h"

namespace lodgera::storage {
namespace {

// Checks both directions between native type letters and dataset types at a given table level. The
// first set of rows puts a size and precision into a definition, calls SetNativeFieldType and
// looks at what it leaves there; the second asks DefineField for a dataset type and looks at the
// letter and length it picks. Plain tests add what a row does not hold: the auto-increment step,
// exact error texts and lookup by name. Definitions are built in memory, so no table file is
// involved.
struct TNativeCase {
    char Type;
    int Size, Precision, Level;
    TFieldType Expected;
    int ExpectedSize, ExpectedPrecision;
};

// The rows run as the suite All/NativeTypes, so the plain tests named NativeTypes form a suite of
// their own. With an empty prefix the two would share a name but not a fixture class, which gtest
// reports as a failure.
class NativeTypes : public ::testing::TestWithParam<TNativeCase> {};

TEST_P(NativeTypes, GiveTheirDatasetTypeAndClampedLength) {
    const TNativeCase c = GetParam();
    TDbfFieldDef f;
    // Size and Precision go in first because SetNativeFieldType reads them and replaces them with
    // the clamped values.
    f.Size = c.Size;
    f.Precision = c.Precision;
    f.SetNativeFieldType(c.Type, c.Level);
    EXPECT_EQ(f.FieldType, c.Expected);
    EXPECT_EQ(f.Size, c.ExpectedSize);
    EXPECT_EQ(f.Precision, c.ExpectedPrecision);
}

// Without decimals, N is ftSmallint up to 4 digits, ftInteger from 5 to 9 and ftLargeint at 10.
// Decimals are cut to the size less 2 before the type is chosen: size 3 with 2 keeps 1 and is a
// float, size 1 with 1 keeps none and is ftSmallint. The FoxPro text row gives 44 + 1 * 256 = 300,
// while a plain 300 at level 4 is cut to 255. An unknown letter, or '+' at level 4, gives
// ftUnknown without an exception and keeps its size.
INSTANTIATE_TEST_SUITE_P(
    All, NativeTypes,
    ::testing::Values(
        TNativeCase{'C', 20, 0, 4, ftString, 20, 0}, TNativeCase{'c', 20, 0, 4, ftString, 20, 0},
        TNativeCase{'C', 44, 1, 25, ftString, 300, 0},  // FoxPro: decimals are the high byte
        TNativeCase{'C', 300, 0, 4, ftString, 255, 0},
        TNativeCase{'N', 4, 0, 4, ftSmallint, 4, 0}, TNativeCase{'N', 5, 0, 4, ftInteger, 5, 0},
        TNativeCase{'N', 9, 0, 4, ftInteger, 9, 0}, TNativeCase{'N', 10, 0, 4, ftLargeint, 10, 0},
        TNativeCase{'N', 8, 2, 4, ftFloat, 8, 2}, TNativeCase{'F', 8, 2, 4, ftFloat, 8, 2},
        TNativeCase{'N', 25, 3, 4, ftFloat, 20, 3}, TNativeCase{'N', 0, 0, 4, ftSmallint, 1, 0},
        TNativeCase{'N', 3, 2, 4, ftFloat, 3, 1}, TNativeCase{'N', 1, 1, 4, ftSmallint, 1, 0},
        TNativeCase{'L', 3, 0, 4, ftBoolean, 1, 0}, TNativeCase{'D', 10, 0, 4, ftDate, 8, 0},
        TNativeCase{'M', 10, 0, 4, ftMemo, 10, 0}, TNativeCase{'M', 4, 0, 30, ftMemo, 4, 0},
        TNativeCase{'M', 4, 0, 25, ftMemo, 10, 0}, TNativeCase{'B', 10, 0, 4, ftBlob, 10, 0},
        TNativeCase{'B', 8, 2, 25, ftFloat, 8, 2}, TNativeCase{'G', 10, 0, 4, ftDBaseOle, 10, 0},
        TNativeCase{'I', 4, 0, 7, ftInteger, 4, 0}, TNativeCase{'+', 4, 0, 7, ftAutoInc, 4, 0},
        TNativeCase{'+', 4, 0, 4, ftUnknown, 4, 0}, TNativeCase{'O', 8, 0, 7, ftFloat, 8, 0},
        TNativeCase{'@', 8, 0, 7, ftDateTime, 8, 0}, TNativeCase{'T', 8, 0, 30, ftDateTime, 8, 0},
        TNativeCase{'T', 14, 0, 7, ftDateTime, 14, 0}, TNativeCase{'Y', 8, 0, 30, ftBCD, 8, 4},
        TNativeCase{'P', 10, 0, 25, ftBlob, 10, 0}, TNativeCase{'Q', 10, 0, 30, ftVarBytes, 10, 0},
        TNativeCase{'V', 10, 0, 30, ftString, 10, 0}, TNativeCase{'W', 4, 0, 30, ftBlob, 4, 0},
        TNativeCase{'W', 7, 0, 30, ftBlob, 10, 0}, TNativeCase{'0', 1, 0, 30, ftBytes, 1, 0},
        TNativeCase{'X', 5, 0, 4, ftUnknown, 5, 0}));

TEST(NativeTypes, AutoIncrementStepMakesAFoxProIntegerAnAutoIncField) {
    TDbfFieldDef f;
    // The step must be set before the call, which uses it to choose ftAutoInc over the ftInteger
    // that 'I' gives otherwise.
    f.AutoIncStep = 1;
    f.SetNativeFieldType('I', 30);
    EXPECT_EQ(f.FieldType, ftAutoInc);
}

TEST(NativeTypes, BlobFieldsAreTheMemoLikeOnes) {
    auto blob = [](char type, int level) {
        TDbfFieldDef f;
        f.Size = 10;
        f.SetNativeFieldType(type, level);
        return f.IsBlob();
    };
    EXPECT_TRUE(blob('M', 4));
    EXPECT_TRUE(blob('G', 4));
    EXPECT_TRUE(blob('B', 4));
    EXPECT_FALSE(blob('B', 25));  // a FoxPro double
    EXPECT_TRUE(blob('W', 30));
    EXPECT_FALSE(blob('C', 4));
    EXPECT_FALSE(blob('N', 4));
}

struct TChoiceCase {
    TFieldType Type;
    int Level;
    char Native;  // 0: cannot be stored
    int Size, Precision;
};

class CreationChoice : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(CreationChoice, PicksTheNativeTypeAndDefaultLength) {
    const TChoiceCase c = GetParam();
    // This is the number 0, not the character '0', which is a native type of its own in the first
    // table.
    if (c.Native == 0) {
        EXPECT_THROW(DefineField("F", c.Type, 0, 0, c.Level), EDbfError);
        return;
    }
    // Size 0 and precision 0 ask for the default length of the chosen type.
    const TDbfFieldDef f = DefineField("F", c.Type, 0, 0, c.Level);
    EXPECT_EQ(f.NativeFieldType, c.Native);
    EXPECT_EQ(f.Size, c.Size);
    EXPECT_EQ(f.Precision, c.Precision);
    EXPECT_EQ(f.Width, c.Size);
}

// The same dataset type lands on different letters as the level changes: ftBlob is M at 4, B at 7,
// P at 25 and W at 30. Where a level has no exact match, a poorer type may serve, as D does for
// ftDateTime at level 4, or the field is refused, as ftAutoInc is at 4 and 25. Q has no default
// length, so its size stays 0.
INSTANTIATE_TEST_SUITE_P(
    All, CreationChoice,
    ::testing::Values(
        TChoiceCase{ftString, 4, 'C', 30, 0}, TChoiceCase{ftFixedChar, 3, 'C', 30, 0},
        TChoiceCase{ftSmallint, 4, 'N', 4, 0}, TChoiceCase{ftWord, 4, 'N', 4, 0},
        TChoiceCase{ftInteger, 4, 'N', 9, 0}, TChoiceCase{ftInteger, 25, 'N', 9, 0},
        TChoiceCase{ftInteger, 7, 'I', 4, 0}, TChoiceCase{ftInteger, 30, 'I', 4, 0},
        TChoiceCase{ftFloat, 4, 'N', 18, 8}, TChoiceCase{ftLargeint, 4, 'N', 18, 0},
        TChoiceCase{ftBoolean, 4, 'L', 1, 0}, TChoiceCase{ftDate, 4, 'D', 8, 0},
        TChoiceCase{ftDateTime, 4, 'D', 8, 0}, TChoiceCase{ftDateTime, 7, '@', 8, 0},
        TChoiceCase{ftDateTime, 25, 'T', 8, 0}, TChoiceCase{ftCurrency, 25, 'Y', 8, 4},
        TChoiceCase{ftBCD, 30, 'Y', 8, 4}, TChoiceCase{ftCurrency, 4, 0, 0, 0},
        TChoiceCase{ftAutoInc, 30, 'I', 4, 0}, TChoiceCase{ftAutoInc, 7, '+', 4, 0},
        TChoiceCase{ftAutoInc, 4, 0, 0, 0}, TChoiceCase{ftAutoInc, 25, 0, 0, 0},
        TChoiceCase{ftBlob, 4, 'M', 10, 0}, TChoiceCase{ftBlob, 7, 'B', 10, 0},
        TChoiceCase{ftBlob, 25, 'P', 10, 0}, TChoiceCase{ftBlob, 30, 'W', 10, 0},
        TChoiceCase{ftMemo, 3, 'M', 10, 0}, TChoiceCase{ftGraphic, 4, 'B', 10, 0},
        TChoiceCase{ftDBaseOle, 4, 'G', 10, 0}, TChoiceCase{ftVarBytes, 30, 'Q', 0, 0},
        TChoiceCase{ftVarBytes, 4, 0, 0, 0}, TChoiceCase{ftTime, 4, 0, 0, 0}));

TEST(CreationChoice, UnsupportedTypeNamesTheFieldAndTheTypeNumberInHex) {
    try {
        DefineField("CENA", ftCurrency, 0, 0, 4);
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Cannot create field \"CENA\", VCL field type 7 not supported by DBF.");
    }
    // Type number 14 prints as e. The 7 above looks the same in decimal, so this case is the one
    // that pins the hex form.
    try {
        DefineField("ID", ftAutoInc, 0, 0, 3);
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Cannot create field \"ID\", VCL field type e not supported by DBF.");
    }
}

// DefineNativeField throws where SetNativeFieldType would just set ftUnknown, and it accepts a
// lower-case letter. Y shows the level deciding: refused at 4, accepted at 25.
TEST(CreationChoice, NativeTypeMustBeStorableAtTheLevel) {
    EXPECT_EQ(DefineNativeField("X", 'n', 5, 2, 4).FieldType, ftFloat);
    EXPECT_THROW(DefineNativeField("X", 'I', 4, 0, 4), EDbfError);
    EXPECT_THROW(DefineNativeField("X", 'Y', 8, 4, 4), EDbfError);
    EXPECT_THROW(DefineNativeField("X", 'Z', 1, 0, 4), EDbfError);
    EXPECT_NO_THROW(DefineNativeField("X", 'Y', 8, 4, 25));
}

TEST(FieldDefs, FindComparesUpperCasedNames) {
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("PRIEZVISKO", 'C', 20, 0, 4));
    defs.Add(DefineNativeField("D_OD", 'D', 8, 0, 4));
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_NE(defs.Find("d_od"), nullptr);
    EXPECT_EQ(defs.Find("d_od")->FieldName, "D_OD");
    // Find returns the address of the stored element, so the comparison is made after both Adds,
    // when the list no longer grows.
    EXPECT_EQ(defs.Find("Priezvisko"), &defs[0]);
    EXPECT_EQ(defs.Find("D_DO"), nullptr);
}

}  // namespace
}  // namespace lodgera::storage
