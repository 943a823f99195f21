// Walking a dataset allocates nothing: the record buffers are made at open and reused,
// calculated fields and the filter event read straight from them.
#include <gtest/gtest.h>

#include "fixture.h"
#include "tests/common/allocation_counter.h"

namespace lodgera::db::test {
namespace {

class TCountingLink : public TDataLink {
public:
    int Scrolls = 0;

protected:
    void DataSetScrolled(int) override { ++Scrolls; }
};

TEST(DataSetAllocation, BrowsingAFilteredCalculatedDatasetWithBoundControlsAllocatesNothing) {
    auto ds = NewGuests(0);
    for (int i = 0; i < 1000; ++i) ds->AddRecord({"GUEST", "Jan", TVariant::DateTime(42000 + i), TVariant::DateTime(42003 + i), i});
    ds->CreateField<TStringField>("PRIEZVISKO", fkData, 20);
    TField& from = ds->CreateField<TDateField>("D_OD");
    TField& to = ds->CreateField<TDateField>("D_DO");
    TField& beds = ds->CreateField<TIntegerField>("N1");
    TField& nights = ds->CreateField<TIntegerField>("NOCI", fkCalculated);
    // Arrival is day 42000 + i and departure 42003 + i, so this gives 3 nights for record i.
    ds->OnCalcFields = [&](TDataSet&) { nights.SetAsInteger(static_cast<int>(to.AsDateTime() - from.AsDateTime())); };
    // Rejects the multiples of 3 among 0 to 999: 334 records go and 666 remain.
    ds->OnFilterRecord = [&](TDataSet&, bool& accept) { accept = beds.AsInteger() % 3 != 0; };
    ds->SetFiltered(true);
    TDataSource source(ds.get());
    TCountingLink grid;
    grid.SetBufferCount(20);
    grid.SetDataSource(&source);
    ds->Open();

    long total = 0;
    // Taken after Open, so the cost of fields, buffers and the link is left out. The closing count
    // is read before the EXPECT lines for the same reason.
    const long before = lodgera::test::AllocationCount();
    for (ds->First(); !ds->Eof(); ds->Next()) total += nights.AsInteger() + beds.AsInteger();
    // Subtracts what the forward walk added, so a total of 0 means both directions saw matching
    // values.
    for (ds->Last(); !ds->Bof(); ds->Prior()) total -= nights.AsInteger() + beds.AsInteger();
    const long allocations = lodgera::test::AllocationCount() - before;
    EXPECT_EQ(total, 0);
    EXPECT_EQ(allocations, 0);
    // Two walks over 666 records make roughly 1,330 moves, so this shows the link was being
    // notified while allocations were counted.
    EXPECT_GT(grid.Scrolls, 1000);
}

}  // namespace
}  // namespace lodgera::db::test
