#include "maintenance/DeleteOldData.h"

#include <algorithm>
#include <climits>

#include "datamodule/LodgeraDM.h"
#include "platform/convert.h"

namespace lodgera::ui {

namespace {

// Exclusive use of one table for the length of a scope: closed, filtering off and
// opened exclusively at the start; closed and exclusive access cleared at the end, also
// when a step fails (the table at hand is then left closed).
class TExclusiveUse {
public:
    TExclusiveUse(storage::TDbf& table, bool filteringOff) : table_(table) {
        table_.Close();
        if (filteringOff) table_.SetFiltered(false);
        table_.Exclusive = true;
        try {
            table_.Open();
        } catch (...) {
            table_.Exclusive = false;
            throw;
        }
    }
    ~TExclusiveUse() {
        try {
            table_.Close();
        } catch (...) {  // closing after a failure: the failure is what the user sees
        }
        table_.Exclusive = false;
    }
    TExclusiveUse(const TExclusiveUse&) = delete;
    TExclusiveUse& operator=(const TExclusiveUse&) = delete;

private:
    storage::TDbf& table_;
};

}  // namespace

platform::TDateTime OldDataLimit(const std::string& years, platform::TDateTime today) {
    const long long months = -12LL * platform::StrToInt(years);
    return platform::IncMonth(today, static_cast<int>(std::clamp<long long>(months, INT_MIN, INT_MAX)));
}

void DeleteDeparturesBefore(storage::TDbf& table, platform::TDateTime limit) {
    db::TField& departure = table.FieldByName("D_DO");
    table.First();
    while (!table.Eof()) {
        if (departure.AsDateTime() < limit) table.Delete();  // the next record becomes current
        else table.Next();
    }
}

void DeleteOldData(TDM& dm, platform::IDialogs& dialogs) {
    const platform::TDateTime today = dm.Clock().Today();
    // One table: the question, then on OK the deletion and the pack.
    const auto step = [&](storage::TDbf& table, const char* caption, const char* prompt, const char* initial,
                          bool rebuildIndexes) {
        const std::optional<std::string> years = dialogs.InputQuery(caption, prompt, initial);
        if (!years) return;
        const platform::TDateTime limit = OldDataLimit(*years, today);
        TExclusiveUse use(table, true);
        DeleteDeparturesBefore(table, limit);
        table.Pack();
        if (rebuildIndexes) table.RegenerateIndexes();
    };
    step(dm.THostia, "Mazanie starých dát HOSTIA", "Zmazať z knihy hostí data staršie ako ? rokov", "3", false);
    step(dm.TReserve, "Mazanie starých dát RESERVE", "Zmazať z rezervácií data staršie ako ? rokov", "1", true);

    TExclusiveUse use(dm.TIzby, false);
    dm.TIzby.Pack();
}

}  // namespace lodgera::ui
