// The data module: the one object that owns the program's table datasets and the data
// sources through which the windows' controls reach them, with the record rules of the
// reservations (nights, price, new-record defaults, what a saved one must hold, the
// missing index) and the operations the windows share (room look-up, reservation to
// guest book, another room, record copy).
//
// No table is opened here at creation: each window opens what it needs when it is shown,
// in shared mode; the datasets name their tables without a folder, so the engine finds
// them in the program's folder whatever the current directory is.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DateLiterals.h"
#include "db/datasource.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "storage/dataset/dbf.h"

namespace lodgera::ui {

// Capacity and the two bed prices of a room (zeros for a room the table lacks).
struct TRoomInfo {
    std::int32_t Kapacita = 0;
    double Cena1 = 0;
    double Cena2 = 0;
};

class TDM final : public QObject {
    Q_OBJECT
public:
    // Creation runs DataModuleCreate. `tablesFolder` empty: the tables lie in the program's
    // folder; tests and the screenshots tool give another folder.
    TDM(platform::IClock& clock, platform::IDialogs& dialogs, const std::string& tablesFolder = {},
        QObject* parent = nullptr);
    ~TDM() override;

    platform::IClock& Clock() const { return clock_; }

    // The components, in the order of their declaration.
    db::TDataSource DSHostia;
    storage::TDbf THostia;
    storage::TDbf Query;  // spare: pointed at the guest book by the quick look-up
    storage::TDbf TIzby;
    db::TDataSource DSIzby;
    db::TDataSource DSReserve;
    storage::TDbf TReserve;

    // One owned component: a dataset or a data source.
    struct TComponent {
        const char* Name;
        db::TDataSet* DataSet = nullptr;
        db::TDataSource* DataSource = nullptr;
    };
    std::vector<TComponent> Components();

    // Closes every owned dataset in component order (data sources are skipped).
    void CloseAllTables();

    // The room's capacity and bed prices from the rooms table (opened when closed; left
    // positioned on the room when found).
    TRoomInfo GetRoomInfo(std::string_view room);
    // Copies the current reservation into a new, unsaved guest book record, unless a
    // record with its arrival, surname and first name exists: the guest book then only
    // moves there. Surname, document number, town and state go in capitals, as the guest
    // book keeps them. ShowGuestBook runs first.
    void ReserveToGuestBook();
    // The same for the current record of another dataset of the reservations table.
    void ReserveToGuestBook(const db::TDataSet& reservation);
    // Set by the main window: brings the guest book window forward, so that the copy of a
    // reservation appears in its editing box; false when the question about the window in
    // front was answered Cancel (nothing is copied then). It runs before the copy: showing the window sets its filter
    // and refreshes the guest table, which would settle a copy made first.
    std::function<bool()> ShowGuestBook;
    // Starts a new, unsaved reservation with the current one's first eleven fields
    // (arrival ... identity document) where the new record left them empty, and no room.
    void ReserveAnotherRoom();
    // Copies the texts of `source`'s current record into `destination`'s fields of the
    // same name (any letter case), except those whose names occur in `except` (a plain
    // substring test). Appends to `destination` unless it is editing or inserting; posts
    // nothing. The texts are read first, so source and destination may be one dataset.
    void CopyRecord(db::TDataSet& source, db::TDataSet& destination, std::string_view except);

    // When the record shown in `table` was refused for editing or saving because another
    // user had deleted it (the message of the refusal says so): its values, as the editing
    // box shows them, become a new, unsaved record of the table (the refused edit is given
    // up) and true is answered. Otherwise nothing happens and false is answered.
    bool NewFromDeletedRecord(storage::TDbf& table);

    // The price rule, attached to the change of N1 and N2 at every open of TReserve:
    // CENA = (N1 * Cena1 + N2 * Cena2) * (D_DO - D_OD); empty while a date is empty.
    void RecalcPrice(db::TField& sender);

private:
    // Sets the process-wide short date format "d.m.yyyy" and the date separator ".".
    void DataModuleCreate();
    void THostiaNewRecord(db::TDataSet& dataSet);
    // The date of birth takes its typed text by the birth-date rule (app/BirthDate.h).
    void THostiaAfterOpen(db::TDataSet& dataSet);
    // Refuses a stay that breaks the rules of app/GuestStayRules.h; nothing is written.
    void THostiaBeforePost(db::TDataSet& dataSet);
    void TReserveBeforeOpen(db::TDataSet& dataSet);
    void TReserveAfterOpen(db::TDataSet& dataSet);
    void TReserveNewRecord(db::TDataSet& dataSet);
    void TReserveCalcFields(db::TDataSet& dataSet);
    // NOCI of the current record: D_DO - D_OD rounded to the nearest integer, a tie to the
    // even one; empty while either date is empty.
    void SetNights(db::TField& target, db::TDataSet& dataSet) const;
    // D_DO - D_OD of the current record, unrounded; none while either date is empty.
    std::optional<double> StayDays(db::TDataSet& dataSet) const;
    void TReserveIndexMissing(storage::TDbf& dbf, bool& deleteLink);
    // The edit and post errors of the edited tables: the engine's refusal of a record that
    // another user deleted becomes the message that says what happened and what to do.
    void RecordDeletedError(const db::TDataSet& dataSet, const db::EDatabaseError& e, bool saving) const;

    platform::IClock& clock_;
    platform::IDialogs& dialogs_;
    // The fields NOCI is computed from and into, found once per open (a calculation runs
    // for every record read); null where the table lacks one, which FieldByName reports.
    struct TNightsFields {
        db::TField* From = nullptr;
        db::TField* To = nullptr;
        db::TField* Nights = nullptr;
    } nights_;
};

}  // namespace lodgera::ui
