// Data sources and data links: what bound controls are told, the rows of the buffer
// window they see, and DisableControls.
#include <gtest/gtest.h>

#include "fixture.h"

namespace lodgera::db::test {
namespace {

using Log = std::vector<std::string>;

class DataSourceTest : public testing::Test {
protected:
    std::vector<std::string> Take() {
        auto out = std::move(link.Log);
        // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
        // before the next events are recorded.
        link.Log.clear();
        return out;
    }

    std::unique_ptr<TMemDataSet> ds = NewGuests(10);
    TDataSource source{ds.get()};
    // Declared last, so it is destroyed first, then the source, then the dataset it points to.
    TRecordingLink link;
};

TEST_F(DataSourceTest, LinksHearOfOpeningEditingFieldChangesScrollingAndClosing) {
    link.SetDataSource(&source);
    EXPECT_FALSE(link.Active());
    ds->Open();
    EXPECT_EQ(Take(), (Log{"active"}));
    ds->Edit();
    // The change of state is told before the record, since Edit reads the record again and its
    // values may differ.
    EXPECT_EQ(Take(), (Log{"editing", "record"}));
    ds->FieldByName("MENO").SetAsString("Eva");
    EXPECT_EQ(Take(), (Log{"record MENO"}));
    ds->Post();
    // Controls are asked for pending input first, while the dataset can still accept it. The
    // change of state and the new content follow once the record is written.
    EXPECT_EQ(Take(), (Log{"update data", "not editing", "changed"}));
    ds->Next();
    EXPECT_EQ(Take(), (Log{"scrolled 1"}));
    ds->Prior();
    EXPECT_EQ(Take(), (Log{"scrolled -1"}));
    ds->Close();
    EXPECT_EQ(Take(), (Log{"inactive"}));
}

TEST_F(DataSourceTest, PostTakesTheControlsPendingValueWithoutEchoingItBack) {
    link.SetDataSource(&source);
    ds->Open();
    // The link holds text that has not reached the field yet. It gets there during "update data",
    // and no "record MENO" entry follows, so the control is not told of its own value.
    link.Target = &ds->FieldByName("MENO");
    link.Pending = "Pavol";
    EXPECT_TRUE(link.Edit());  // typing into a control starts editing
    Take();
    ds->Post();
    EXPECT_EQ(Take(), (Log{"update data", "not editing", "changed"}));
    EXPECT_EQ(ds->StoredText(1, 1), "Pavol");
}

TEST_F(DataSourceTest, AutoEditDecidesWhetherTypingStartsEditing) {
    link.SetDataSource(&source);
    ds->Open();
    source.AutoEdit = false;
    // Refusing is not an error: the call returns false and the dataset stays in browse.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(ds->State(), dsBrowse);
    source.AutoEdit = true;
    int stateChanges = 0, dataChanges = 0;
    source.OnStateChange = [&](TDataSource& s) { ++stateChanges; };
    source.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(source.State(), dsEdit);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(dataChanges, 1);
    // A read-only link refuses although AutoEdit is on. The edit is cancelled first so that the
    // call would have to start a new one.
    link.ReadOnly = true;
    ds->Cancel();
    EXPECT_FALSE(link.Edit());
    // The handlers count into this function's variables: the closing dataset must not call them.
    source.OnStateChange = nullptr;
    source.OnDataChange = nullptr;
}

TEST_F(DataSourceTest, DisabledControlsHearNothingUntilEnabledAgain) {
    link.SetDataSource(&source);
    ds->Open();
    Take();
    ds->DisableControls();
    // Disabling nests: two calls need two EnableControls, so the first one below leaves the
    // controls disabled and the log empty.
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    ds->FieldByName("MENO").SetAsString("Eva");
    ds->Post();
    ds->Last();
    ds->EnableControls();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->EnableControls();
    // Two moves, an edit and a post collapse into one notice. The dataset was browsing before and
    // after, so no change of state is reported.
    EXPECT_EQ(Take(), (Log{"changed"}));
    EXPECT_EQ(ds->StoredText(2, 1), "Eva");  // the work itself was done

    ds->DisableControls();
    ds->Edit();
    ds->EnableControls();
    EXPECT_EQ(Take(), (Log{"editing", "changed"}));  // the state changed meanwhile
    ds->Cancel();
    Take();
    ds->DisableControls();
    ds->Close();  // closing is told at once
    EXPECT_EQ(Take(), (Log{"inactive"}));
    ds->EnableControls();
    EXPECT_TRUE(Take().empty());
}

TEST_F(DataSourceTest, ALinkSeesItsRowsOfTheWindowWithoutRefetching) {
    link.SetBufferCount(3);
    link.SetDataSource(&source);
    ds->Open();
    // Collects N1 for the rows this link sees. SetActiveRecord redirects field reads to another
    // buffered row, so the active row is saved and put back; otherwise later reads through the
    // dataset would use the last row visited.
    const auto rows = [&] {
        std::vector<std::int64_t> out;
        const int active = link.ActiveRecord();
        for (int r = 0; r < link.RecordCount(); ++r) {
            link.SetActiveRecord(r);
            out.push_back(ds->FieldByName("N1").AsInteger());
        }
        link.SetActiveRecord(active);
        return out;
    };
    EXPECT_EQ(rows(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(link.ActiveRecord(), 0);
    Take();
    // Taken with records 1 to 3 in the window. The next two moves go from row 0 to row 2 and must
    // be served from the buffers, hence the distance 0 in the log.
    const int fetches = ds->Fetches;
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->Fetches, fetches);  // both within the window
    EXPECT_EQ(link.ActiveRecord(), 2);
    EXPECT_EQ(Take(), (Log{"scrolled 0", "scrolled 0"}));
    // Record 4 lies just below the window, so the rows shift by one and the current record stays
    // on the bottom row.
    ds->Next();
    EXPECT_EQ(rows(), (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(Take(), (Log{"scrolled 1"}));
    ds->Last();
    EXPECT_EQ(rows(), (std::vector<std::int64_t>{8, 9, 10}));
    EXPECT_EQ(link.ActiveRecord(), 2);
    // Goes from record 10 to record 6, above the window of 8 to 10. The rows shift just far enough
    // to put record 6 at the top.
    ds->MoveBy(-4);
    EXPECT_EQ(rows(), (std::vector<std::int64_t>{6, 7, 8}));
    EXPECT_EQ(link.ActiveRecord(), 0);
    EXPECT_EQ(ds->RecNo(), 6);
    EXPECT_EQ(ds->FieldByName("N1").AsInteger(), 6);

    // A second control showing more rows widens the window; the first keeps its three.
    TRecordingLink wide;
    wide.SetBufferCount(5);
    wide.SetDataSource(&source);
    EXPECT_EQ(wide.RecordCount(), 5);
    EXPECT_EQ(link.RecordCount(), 3);
    EXPECT_EQ(ds->RecNo(), 6);
    // Detaching the wider link must not disturb the rows or the position seen by the first.
    wide.SetDataSource(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::int64_t>{6, 7, 8}));
}

TEST_F(DataSourceTest, EachRowKeepsItsOwnCalculatedValues) {
    ds->CreateField<TIntegerField>("N1");
    ds->CreateField<TIntegerField>("DOUBLE", fkCalculated);
    ds->OnCalcFields = [](TDataSet& d) { d.FieldByName("DOUBLE").SetAsInteger(2 * d.FieldByName("N1").AsInteger()); };
    link.SetBufferCount(4);
    link.SetDataSource(&source);
    ds->Open();
    ds->MoveBy(5);
    // A value shared between rows would be right for one row and wrong for its neighbours: a row
    // with N1 = 4 has to show 8 while the one after it shows 10.
    for (int r = 0; r < link.RecordCount(); ++r) {
        link.SetActiveRecord(r);
        EXPECT_EQ(ds->FieldByName("DOUBLE").AsInteger(), 2 * ds->FieldByName("N1").AsInteger());
    }
}

TEST_F(DataSourceTest, InsertingIntoTheWindowAndCancellingRestoresIt) {
    link.SetBufferCount(3);
    link.SetDataSource(&source);
    ds->Open();
    ds->Next();
    // The blank record takes row 1, where record 2 was. Record 2 moves to row 2 and record 3 drops
    // out of the three-row window.
    ds->Insert();
    EXPECT_EQ(link.RecordCount(), 3);
    EXPECT_EQ(link.ActiveRecord(), 1);
    EXPECT_TRUE(ds->FieldByName("N1").IsNull());
    link.SetActiveRecord(2);
    EXPECT_EQ(ds->FieldByName("N1").AsInteger(), 2);  // the rows moved down one
    // Puts the active row back on the new record after looking at its neighbour, before the
    // insertion is cancelled.
    link.SetActiveRecord(1);
    ds->Cancel();
    EXPECT_EQ(ds->RecNo(), 2);
    link.SetActiveRecord(2);
    // Record 3 is back on the bottom row, so cancelling restored the row that the insertion had
    // pushed out.
    EXPECT_EQ(ds->FieldByName("N1").AsInteger(), 3);
}

TEST_F(DataSourceTest, LinksLetGoOfAFreedDatasetOrSource) {
    link.SetDataSource(&source);
    ds->Open();
    Take();
    // Frees the dataset while the source and link still refer to it. The link hears that it is
    // inactive, and its dataset pointer becomes null instead of dangling.
    ds.reset();
    EXPECT_EQ(Take(), (Log{"inactive"}));
    EXPECT_EQ(link.DataSet(), nullptr);
    {
        auto other = NewGuests();
        TDataSource second(other.get());
        TRecordingLink l;
        l.SetDataSource(&second);
        other->Open();
        EXPECT_TRUE(l.Active());
        // Disabling the source makes the link inactive although the dataset stays open, and
        // enabling it again needs no new Open.
        second.SetEnabled(false);
        EXPECT_FALSE(l.Active());
        second.SetEnabled(true);
        EXPECT_TRUE(l.Active());
    }
}

}  // namespace
}  // namespace lodgera::db::test
