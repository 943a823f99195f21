#include "guestbook/QuickLookup.h"

#include "datamodule/LodgeraDM.h"

namespace lodgera::ui {

namespace {
constexpr const char* StayDates = "D_OD;D_DO";

// Closes the spare dataset at the end of a press, whatever happened.
class TCloseAtEnd {
public:
    explicit TCloseAtEnd(db::TDataSet& ds) : ds_(ds) {}
    ~TCloseAtEnd() {
        try {
            ds_.Close();
        } catch (...) {
            // closing a read-only walk has nothing to save; an error here must not hide
            // the press's own error
        }
    }
    TCloseAtEnd(const TCloseAtEnd&) = delete;
    TCloseAtEnd& operator=(const TCloseAtEnd&) = delete;

private:
    db::TDataSet& ds_;
};

}  // namespace

void TQuickLookup::Press(const std::string& expression) {
    storage::TDbf& query = dm_.Query;
    storage::TDbf& guests = dm_.THostia;
    if (query.TableName() == guests.TableName() && query.Filter() == expression) {
        ++counter_;
    } else {
        query.SetTableName(guests.TableName());
        query.SetFilePath(guests.FilePath());
        query.SetFilter(expression);
        query.SetFiltered(true);
        counter_ = 1;
    }
    query.Open();
    TCloseAtEnd closing(query);
    if (query.IsEmpty()) return;
    if (query.RecordCount() < counter_) counter_ = 1;
    query.SetRecNo(counter_);
    dm_.CopyRecord(query, guests, StayDates);
}

}  // namespace lodgera::ui
