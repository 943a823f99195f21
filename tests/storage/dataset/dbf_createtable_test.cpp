// The dataset creates its table: the file from FieldDefs, its memo file, and the indexes
// of IndexDefs; a failure leaves none of them behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

// Defines a table with a text, a number and a memo field through FieldDefs, then lets CreateTable
// build the files in a temporary directory. One test fills and reopens the result; the other makes
// an index fail and looks for leftovers.
class DbfCreateTable : public ::testing::Test {
protected:
    void SetUp() override {
        d_.SetTableName(dir_.Path("HOSTIA.DBF"));
        d_.FieldDefs().Add("PRIEZVISKO", ftString, 20, false);
        d_.FieldDefs().Add("POCET", ftSmallint, 0, false);
        d_.FieldDefs().Add("POZN", ftMemo, 0, false);
    }
    bool Exists(const char* name) const { return std::filesystem::exists(dir_.Path(name)); }

    // Declared before the dataset, so it is destroyed after it.
    test::TTempDir dir_;
    TDbf d_;
};

TEST_F(DbfCreateTable, TheTableItsMemoFileAndItsIndexesAreMade) {
    d_.IndexDefs().Add("PRIEZVISKO", "PRIEZVISKO", {});
    d_.IndexDefs().Add("POCET", "POCET", {ixDescending});
    d_.CreateTable();
    EXPECT_TRUE(Exists("HOSTIA.DBT"));
    d_.Open();
    d_.Append();
    d_.FieldByName("PRIEZVISKO").SetAsString("Nováková");
    d_.FieldByName("POZN").SetAsString("stála hostka");
    d_.Post();
    // Both definitions share one index file, as two tags; tag 1 is the second one added.
    ASSERT_EQ(d_.DbfFile()->IndexFiles().size(), 1u);
    auto* x = dynamic_cast<TIndexFile*>(d_.DbfFile()->IndexFiles()[0].get());
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->TagCount(), 2);
    EXPECT_EQ(x->TagName(1), "POCET");
    EXPECT_TRUE(x->TagOptions(1).Contains(ixDescending));
    EXPECT_TRUE(x->Check().empty());
    EXPECT_EQ(d_.DbfFile()->FindField("POCET")->Size, 4);  // the default length
    // Reopening makes the memo text come from what was stored, not from the edited record.
    d_.Close();
    d_.Open();
    EXPECT_EQ(d_.FieldByName("POZN").AsString(), "stála hostka");
}

TEST_F(DbfCreateTable, AnIndexThatCannotBeMadeLeavesNoFiles) {
    d_.IndexDefs().Add("PRIEZVISKO", "PRIEZVISKO", {});
    // The expression lacks an operand after its plus sign, while the definition before it is
    // valid.
    d_.IndexDefs().Add("ZLY", "PRIEZVISKO +", {});
    EXPECT_ANY_THROW(d_.CreateTable());
    // Checking the whole directory catches a leftover table, memo or index file under any name.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path("")));
}

}  // namespace
}  // namespace lodgera::storage
