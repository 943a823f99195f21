// Browsing a table dataset allocates nothing once its buffers exist: a filtered walk in both
// directions, with a calculated field and field values read as a bound control reads them,
// over a table whose text is translated from its code page. (A program of its own: it
// replaces the global operator new and ICU's allocator to count.)
#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include "db/fields.h"
#include "storage/dataset/dbf.h"
#include "storage/lang/dbfglobals.h"
#include "tests/common/allocation_counter.h"
#include "dbf_testtable.h"

namespace lodgera::storage::test {
namespace {

// A compound filter goes through the evaluation chain; a lone surname prefix is decided
// by the table shortcut.
class DbfFetch : public ::testing::TestWithParam<const char*> {};

TEST_P(DbfFetch, AFilteredWalkAllocatesNothing) {
    DbfGlobals() = TDbfGlobals::ForLocale("sk_SK");
    TTempDir dir;
    TTestTable table(GuestFields());
    const char* names[] = {"NOV\xB5K", "KR\xB5L", "NOVOTN\xEC", "HORV\xB5TH"};  // code page 852
    for (int i = 0; i < 400; ++i)
        table.Add({names[i % 4], "Jozef", i % 3 ? "20160301" : "20150101", std::to_string(i)}, i % 7 == 0);
    table.Write(dir.Path("H.DBF"), 0x87);

    TDbf t("THostia");
    t.SetTableName(dir.Path("H.DBF"));
    t.CreateField<db::TStringField>("PRIEZVISKO", db::fkData, 20);
    t.CreateField<db::TDateField>("D_OD");
    auto& noci = t.CreateField<db::TIntegerField>("NOCI", db::fkCalculated);
    t.OnCalcFields = [&](db::TDataSet& ds) { noci.SetAsInteger(static_cast<int>(ds.RecNo() % 5)); };
    t.SetFilter(GetParam());
    t.SetFiltered(true);
    t.Open();
    db::TField& surname = t.FieldByName("PRIEZVISKO");
    db::TField& arrival = t.FieldByName("D_OD");
    auto walk = [&] {
        long seen = 0;
        for (t.First(); !t.Eof(); t.Next()) seen += static_cast<long>(surname.Value().String().size()) + noci.AsInteger();
        for (t.Last(); !t.Bof(); t.Prior()) seen += arrival.IsNull() ? 0 : 1;
        return seen;
    };
    const long expected = walk();  // the buffers and the texts reach their sizes
    const long before = lodgera::test::AllocationCount();
    long seen = 0;
    for (int i = 0; i < 3; ++i) seen += walk();
    EXPECT_EQ(lodgera::test::AllocationCount() - before, 0);
    EXPECT_EQ(seen, 3 * expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, DbfFetch,
                         ::testing::Values("priezvisko='NOV*' and dtos(d_od)>='20160301'", "priezvisko='NOV*'"));

}  // namespace
}  // namespace lodgera::storage::test

int main(int argc, char** argv) {
    // ICU's allocator can only be replaced before ICU allocates anything.
    if (!lodgera::test::CountIcuAllocations()) return 3;
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("sk_SK", &status);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
