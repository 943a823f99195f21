// The dataset's state machine, its events in order, the editing rules and their messages.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"

namespace lodgera::db::test {
namespace {

using Events = std::vector<std::string>;

// Moves the dataset's own cursor and leaves it at the end, so a caller that needs the old position
// must restore it.
std::vector<std::int64_t> WalkForward(TDataSet& ds) {
    std::vector<std::int64_t> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.RecNo());
    return out;
}

std::vector<std::int64_t> WalkBackward(TDataSet& ds) {
    std::vector<std::int64_t> out;
    for (ds.Last(); !ds.Bof(); ds.Prior()) out.push_back(ds.RecNo());
    return out;
}

// Returns the text of an E, or of a class derived from it, thrown by the action. Another exception
// type passes through and fails the test. When nothing is thrown the marker text comes back, so a
// comparison with an expected message fails readably.
template <class E>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

class DataSetTest : public testing::Test {
protected:
    std::unique_ptr<TMemDataSet> ds = NewGuests();
    // Declared after ds because it is built from *ds; members are initialised in this order and
    // destroyed in reverse, so the log goes before the dataset.
    TEventLog log{*ds};
};

TEST_F(DataSetTest, OpenAndCloseRaiseTheirEventsAroundTheStateChange) {
    ds->Open();
    EXPECT_EQ(log.Take(), (Events{"BeforeOpen/inactive", "AfterOpen/browse"}));
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldCount(), 7);  // default fields from the definitions
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName("priezvisko").AsString(), "NOVAK");
    ds->Open();  // already open: nothing
    EXPECT_TRUE(log.Take().empty());
    ds->Close();
    EXPECT_EQ(log.Take(), (Events{"BeforeClose/browse", "AfterClose/inactive"}));
    EXPECT_EQ(ds->FieldCount(), 0);  // default fields go with the open
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Next(); }), msg::DataSetClosed);
}

TEST_F(DataSetTest, PersistentAndCalculatedFieldsMadeBeforeOpenSurviveClosing) {
    int creations = 0;
    ds->BeforeOpen = [&](TDataSet& d) {
        // The second open finds the eight fields from the first one and returns here, which is why
        // creations stays at 1. Without this check the handler would create the same fields again
        // on reopening.
        if (d.FieldCount() > 0) return;
        ++creations;
        d.FieldDefs().Update();
        for (int i = 0; i < d.FieldDefs().Count(); ++i) d.FieldDefs()[i].CreateField(d);
        d.CreateField<TIntegerField>("NOCI", fkCalculated);
    };
    ds->Open();
    ds->Close();
    ds->Open();
    EXPECT_EQ(creations, 1);
    // Seven fields come from the definitions and one is calculated, so NOCI has index 7.
    ASSERT_EQ(ds->FieldCount(), 8);
    EXPECT_EQ(ds->Fields(7).FieldName(), "NOCI");
    EXPECT_TRUE(ds->Fields(7).Calculated());
    // FieldNo counts from 1 while the columns given to StoredText count from 0: N1 is number 5
    // here and column 4 there.
    EXPECT_EQ(ds->FieldByName("N1").FieldNo(), 5);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->CreateField<TIntegerField>("X"); }), msg::DataSetOpen);
}

TEST_F(DataSetTest, AFieldTheStorageLacksFailsTheOpenAndLeavesItClosed) {
    ds->CreateField<TStringField>("PRIEZVISKO", fkData, 20);
    // The first field exists in the storage and this one does not, so the open fails partway
    // through the list. Both fields were made by the caller and must still be there afterwards.
    ds->CreateField<TStringField>("ULICA", fkData, 20);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Open(); }), "Field \"ULICA\" not found");
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->FieldByName("XYZ"); }), "Field \"XYZ\" not found");
}

TEST_F(DataSetTest, DeletedRecordsAreHiddenButCounted) {
    auto table = NewGuests(0);
    // The second argument marks record 2 as deleted. The walks skip it, yet it keeps its number,
    // so the visible records are 1, 3, 4 and 5 and the count stays 5.
    for (int i = 1; i <= 5; ++i) table->AddRecord({"R" + std::to_string(i)}, i == 2);
    table->Open();
    EXPECT_EQ(WalkForward(*table), (std::vector<std::int64_t>{1, 3, 4, 5}));
    EXPECT_EQ(WalkBackward(*table), (std::vector<std::int64_t>{5, 4, 3, 1}));
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(DataSetTest, MovingReportsHowFarItWent) {
    ds->Open();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->MoveBy(3), 3);
    EXPECT_EQ(ds->RecNo(), 4);
    log.Take();
    // From record 4 of 5 just one of the five requested steps is possible. The result is the
    // distance really moved, and Eof is set although the cursor rests on a real record.
    EXPECT_EQ(ds->MoveBy(5), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(log.Take(), (Events{"BeforeScroll/browse", "AfterScroll/browse"}));
    EXPECT_EQ(ds->MoveBy(1), 0);  // at the end: only BeforeScroll
    EXPECT_EQ(log.Take(), (Events{"BeforeScroll/browse"}));
    // Four steps lead from record 5 back to record 1, so the request for -10 yields -4.
    EXPECT_EQ(ds->MoveBy(-10), -4);
    EXPECT_TRUE(ds->Bof());
}

TEST_F(DataSetTest, EditLocksRereadsAndPostWritesBack) {
    ds->Open();
    ds->Next();
    // Record numbers start at 1 and columns at 0, so this changes MENO of record 2 in the storage.
    // The row already read still holds the old name until Edit fetches it again.
    ds->Overwrite(2, 1, "Jozef");  // another user changed the record since it was read
    log.Take();
    ds->Edit();
    EXPECT_EQ(log.Take(), (Events{"BeforeEdit/browse", "AfterEdit/edit"}));
    EXPECT_EQ(ds->FieldByName("MENO").AsString(), "Jozef");
    EXPECT_FALSE(ds->Modified());
    ds->FieldByName("MENO").SetAsString("Juraj");
    EXPECT_TRUE(ds->Modified());
    ds->Edit();  // already editing: nothing
    ds->Post();
    EXPECT_EQ(log.Take(), (Events{"BeforePost/edit", "AfterPost/browse"}));
    EXPECT_EQ(ds->StoredText(2, 1), "Juraj");
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->Modified());
}

TEST_F(DataSetTest, AppendPreparesABlankRecordAndPostAddsItAtTheEnd) {
    ds->Open();
    ds->Next();
    bool blankInNewRecord = false;
    // Takes the place of the log's own handler for this event, so it has to add the entry itself
    // or the expected sequence below would lack it.
    ds->OnNewRecord = [&](TDataSet& d) {
        log.events_.push_back(std::string("OnNewRecord/") + StateName(d.State()));
        blankInNewRecord = d.FieldByName("PRIEZVISKO").IsNull() && d.FieldByName("N1").IsNull();
        // Set inside the handler, so it must not raise Modified. The value is still stored with
        // the record, as the last check of the test shows.
        d.FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 12, 31));
    };
    log.Take();
    ds->Append();
    EXPECT_EQ(log.Take(), (Events{"BeforeInsert/browse", "BeforeScroll/browse", "OnNewRecord/insert",
                                  "AfterInsert/insert", "AfterScroll/insert"}));
    EXPECT_TRUE(blankInNewRecord);
    EXPECT_FALSE(ds->Modified());  // the defaults alone do not count as a change
    ds->FieldByName("PRIEZVISKO").SetAsString("NEW");
    ds->Post();
    EXPECT_EQ(ds->StoredCount(), 6);
    // Five records were stored before, so the appended one becomes number 6 and the cursor stays
    // on it after the post.
    EXPECT_EQ(ds->RecNo(), 6);
    EXPECT_EQ(ds->FieldByName("PRIEZVISKO").AsString(), "NEW");
    EXPECT_EQ(ds->FieldByName("D_OD").AsString(), "31.12.2016");
}

TEST_F(DataSetTest, InsertThenCancelReturnsToTheRecordItStartedOn) {
    ds->Open();
    ds->MoveBy(2);
    ds->Insert();
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_FALSE(ds->GetBookmark());  // a new record has no position yet
    log.Take();
    // The insertion began on record 3, two steps from the first, and cancelling it has to come
    // back there without scroll events.
    ds->Cancel();
    EXPECT_EQ(log.Take(), (Events{"BeforeCancel/insert", "AfterCancel/browse"}));
    EXPECT_EQ(ds->RecNo(), 3);
    ds->Insert();
    ds->FieldByName("PRIEZVISKO").SetAsString("INSERTED");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 6);  // added at the end, whatever the position
    EXPECT_EQ(ds->StoredText(6, 0), "INSERTED");
}

TEST_F(DataSetTest, EditOnAnEmptyDatasetAppendsAndCancelLeavesItEmpty) {
    auto empty = NewGuests(0);
    TEventLog events(*empty);
    empty->Open();
    events.Take();
    // There is no record to edit, so the call takes the path of an append: same events, same
    // insert state.
    empty->Edit();
    EXPECT_EQ(empty->State(), dsInsert);
    EXPECT_EQ(events.Take(), (Events{"BeforeInsert/browse", "BeforeScroll/browse", "OnNewRecord/insert",
                                     "AfterInsert/insert", "AfterScroll/insert"}));
    empty->Cancel();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Bof() && empty->Eof());
    EXPECT_EQ(empty->StoredCount(), 0);
    // Delete has no such fallback on an empty dataset and raises an error instead.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { empty->Delete(); }), "The dataset is empty");
}

TEST_F(DataSetTest, PostOutsideEditNamesTheDatasetAndCancelDoesNothing) {
    ds->Open();
    log.Take();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Post(); }),
              "Operation not allowed, dataset \"THostia\" is not in an edit or insert state.");
    ds->Cancel();
    EXPECT_TRUE(log.Take().empty());
    // Writing a field and calling UpdateRecord outside editing share a shorter message that does
    // not name the dataset, unlike Post above.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->FieldByName("MENO").SetAsString("x"); }),
              "Dataset not in edit or insert mode");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->UpdateRecord(); }), "Dataset not in edit or insert mode");
}

TEST_F(DataSetTest, ADatasetThatMayNotBeModifiedRefusesEveryChange) {
    ds->ReadOnly = true;
    ds->Open();
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"edit", [&] { ds->Edit(); }},
        {"append", [&] { ds->Append(); }},
        {"insert", [&] { ds->Insert(); }},
        {"delete", [&] { ds->Delete(); }},
    };
    for (const auto& [name, op] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf<EDatabaseError>(op), "Dataset is read-only.");
        // A refusal must leave the dataset browsing, or the next operation in the table would
        // start from another state and test something else.
        EXPECT_EQ(ds->State(), dsBrowse);
    }
    EXPECT_FALSE(ds->StoredDeleted(1));
}

TEST_F(DataSetTest, DeleteWhileInsertingDiscardsTheInsertion) {
    ds->Open();
    ds->Append();
    log.Take();
    // With an unsaved insertion pending, Delete acts as Cancel: the cancel events fire, no delete
    // events do, and the five stored records keep their marks unset.
    ds->Delete();
    EXPECT_EQ(log.Take(), (Events{"BeforeCancel/insert", "AfterCancel/browse"}));
    EXPECT_EQ(ds->StoredCount(), 5);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(ds->StoredDeleted(i));
}

TEST_F(DataSetTest, DeleteMovesToTheNextVisibleRecordOrThePreviousAtTheEnd) {
    ds->Open();
    ds->MoveBy(2);
    log.Take();
    // Deletes record 3, and the cursor moves on to record 4. The scroll events are nested with the
    // delete events, so a handler of AfterDelete runs before AfterScroll.
    ds->Delete();
    EXPECT_EQ(log.Take(), (Events{"BeforeDelete/browse", "BeforeScroll/browse", "AfterDelete/browse",
                                  "AfterScroll/browse"}));
    EXPECT_TRUE(ds->StoredDeleted(3));
    EXPECT_EQ(ds->RecNo(), 4);
    ds->Last();
    ds->Delete();
    // Record 5 was the last one, so no record follows and the cursor falls back to record 4.
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(WalkForward(*ds), (std::vector<std::int64_t>{1, 2, 4}));

    auto shown = NewGuests();
    // With deleted records shown, a deletion changes the mark but not the set of visible records,
    // so the cursor has no reason to move.
    shown->ShowDeleted = true;
    shown->Open();
    shown->Next();
    shown->Delete();
    EXPECT_EQ(shown->RecNo(), 2);  // stays in view, marked
    EXPECT_TRUE(shown->StoredDeleted(2));
}

TEST_F(DataSetTest, TheBrowseCheckPostsAChangedRecordAndCancelsAnUnchangedOne) {
    ds->Open();
    ds->Edit();
    ds->FieldByName("N1").SetAsInteger(42);
    log.Take();
    // Moving away first settles the edit. The field was changed, so the record is posted, and the
    // scroll events come after the post has returned the dataset to browsing.
    ds->Next();
    EXPECT_EQ(log.Take(), (Events{"BeforePost/edit", "AfterPost/browse", "BeforeScroll/browse",
                                  "AfterScroll/browse"}));
    EXPECT_EQ(ds->StoredText(1, 4), "42");
    ds->Edit();
    log.Take();
    // Nothing was assigned since Edit, so the same check cancels instead of posting and no write
    // takes place.
    ds->Prior();
    EXPECT_EQ(log.Take(), (Events{"BeforeCancel/edit", "AfterCancel/browse", "BeforeScroll/browse",
                                  "AfterScroll/browse"}));
    EXPECT_EQ(ds->RecNo(), 1);
}

TEST_F(DataSetTest, ALockedRecordCannotBeEditedOrDeletedUnlessTheHandlerRetries) {
    ds->LockedByOthers = {2};
    ds->Open();
    ds->Next();
    log.Take();
    // Without an error handler the lock failure reaches the caller as it is, and the dataset
    // remains in browse for both Edit and Delete.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Edit(); }), "Record locked.");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Delete(); }), "Record locked.");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_FALSE(ds->StoredDeleted(2));

    int asked = 0;
    ds->OnEditError = [&](TDataSet&, const EDatabaseError& e, TDataAction& action) {
        ++asked;
        EXPECT_STREQ(e.what(), "Record locked.");
        // Must happen before the retry is requested: the second attempt then finds the record
        // free, so the handler is asked once.
        ds->LockedByOthers.clear();  // the other user let go
        action = daRetry;
    };
    ds->Edit();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Cancel();

    ds->LockedByOthers = {2};
    // Aborting replaces the lock error with EAbort, so a caller can tell a deliberate stop from a
    // database failure.
    ds->OnEditError = [](TDataSet&, const EDatabaseError&, TDataAction& action) { action = daAbort; };
    EXPECT_THROW(ds->Edit(), EAbort);
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(DataSetTest, AFailedPostKeepsTheRecordInEditing) {
    ds->Open();
    ds->Edit();
    ds->FieldByName("MENO").SetAsString("Peter");
    // Makes a single post fail. The error comes after BeforePost and before AfterPost, and the
    // typed value stays in the buffer, so the second Post can write it without being typed again.
    ds->FailNextPost = true;
    log.Take();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds->Post(); }), "Write failed.");
    EXPECT_EQ(log.Take(), (Events{"BeforePost/edit"}));
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("MENO").AsString(), "Peter");
    EXPECT_EQ(ds->StoredText(1, 1), "Jan");
    ds->Post();
    EXPECT_EQ(ds->StoredText(1, 1), "Peter");
}

TEST_F(DataSetTest, AFailingNewRecordHandlerGivesTheNewRecordUp) {
    ds->Open();
    ds->MoveBy(3);
    ds->OnNewRecord = [](TDataSet&) { throw EDatabaseError("no defaults"); };
    // An append has already moved to the end when the handler throws, so giving up the record
    // leaves the cursor on record 5 rather than on record 4, where it started.
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecNo(), 5);  // where the new record would have been
    ds->MoveBy(-1);
    EXPECT_THROW(ds->Insert(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecNo(), 4);  // an insertion goes back to the record it started on
    EXPECT_EQ(ds->StoredCount(), 5);
}

TEST_F(DataSetTest, ClosingWhileEditingDropsTheChanges) {
    ds->Open();
    ds->Edit();
    ds->FieldByName("MENO").SetAsString("Lost");
    // Closing does not go through the post that a move would make: the changed name is dropped and
    // the storage keeps "Jan".
    ds->Close();
    EXPECT_EQ(ds->StoredText(1, 1), "Jan");
}

TEST_F(DataSetTest, RecordNumbersCountRejectedRecordsAndSettingOneLandsOnAnAcceptedRecord) {
    ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("N1").AsInteger() % 2 == 0;  // records 2 and 4
    };
    ds->Open();
    ds->SetFiltered(true);  // an open dataset refreshes: record 1 is rejected now
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(WalkForward(*ds), (std::vector<std::int64_t>{2, 4}));
    // The count includes the records the filter rejects: 5, although the walk visits two.
    EXPECT_EQ(ds->RecordCount(), 5);
    // Record 3 is rejected, so the search goes forward and lands on record 4.
    ds->SetRecNo(3);
    EXPECT_EQ(ds->RecNo(), 4);
    ds->SetRecNo(5);
    EXPECT_EQ(ds->RecNo(), 4);  // none follows: the previous accepted one
    ds->SetFiltered(false);
    EXPECT_EQ(WalkForward(*ds).size(), 5u);
}

TEST_F(DataSetTest, FindAppliesTheFilterEvenWhenFilteringIsOff) {
    ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
        // The handler is asked in a state of its own, in which reading a field yields the record
        // being judged and not the one the cursor was on.
        EXPECT_EQ(d.State(), dsFilter);
        accept = d.FieldByName("ZAPLATENE").AsBoolean();  // records 1, 3, 5
    };
    ds->Open();
    ds->MoveBy(1);
    log.Take();
    // Starts from record 2 and lands on record 3, the next one marked as paid. A successful find
    // raises the same two scroll events as an ordinary move.
    EXPECT_TRUE(ds->FindNext());
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(log.Take(), (Events{"BeforeScroll/browse", "AfterScroll/browse"}));
    EXPECT_TRUE(ds->FindLast());
    EXPECT_EQ(ds->RecNo(), 5);
    // Nothing matches after record 5, so the result is false and the cursor keeps its place
    // instead of running to the end.
    EXPECT_FALSE(ds->FindNext());
    EXPECT_FALSE(ds->Found());
    EXPECT_EQ(ds->RecNo(), 5);
    // Steps over record 4, which the filter rejects, to reach record 3.
    EXPECT_TRUE(ds->FindPrior());
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_TRUE(ds->FindFirst());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 2);  // browsing itself is not filtered
}

TEST_F(DataSetTest, BookmarksReturnToARecord) {
    ds->Open();
    ds->MoveBy(3);
    const TBookmark mark = ds->GetBookmark();
    // Stops the test here if there is no bookmark, since the jump and the comparison below would
    // mean nothing.
    ASSERT_TRUE(mark);
    ds->First();
    log.Take();
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(log.Take(), (Events{"BeforeScroll/browse", "AfterScroll/browse"}));
    // A bookmark taken afresh on record 4 compares as 0 with the saved one, so equality depends on
    // the record and not on the bookmark object.
    EXPECT_EQ(ds->CompareBookmarks(mark, ds->GetBookmark()), 0);
}

}  // namespace
}  // namespace lodgera::db::test
