// The reservation window: a month calendar of rooms and days over the reservations table,
// the list of the period's reservations with an editor of the current one, and the commands
// that make, save, discard and delete reservations. Docked into the main window and shown
// non-modally.
//
// The calendar grid is the occupancy model itself: each day cell holds the character of
// the reservation that claims it (the surname letter by letter, "." after its end), later
// reservations in index order overwriting earlier ones. Besides, the window remembers
// which reservation each day cell shows, so that a press selects that one, and the day
// cells that two stays of one room claim at once, to mark them and name both guests.
//
// Columns: 0 the rooms; column n stands for PeriodStart + n - 5, so the four days before
// the month come first and the five days after it last. Rows: 0 month numbers, 1 day
// numbers, 2 onwards one room each in the order of the rooms table.
#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/PendingEdit.h"
#include "dbctrls/StringGrid.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "reservations/Overlaps.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace lodgera::ui {

class TDM;
class TDBGrid;

class TReserveForm final : public QWidget {
    Q_OBJECT
public:
    TReserveForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);
    ~TReserveForm() override;

    // The chosen period: its month, year, first and last day.
    int PeriodMonth() const { return periodMonth_; }
    int PeriodYear() const { return periodYear_; }
    platform::TDateTime PeriodStart() const { return periodStart_; }
    platform::TDateTime PeriodEnd() const { return periodEnd_; }

    // Calendar coordinates.
    platform::TDateTime ColToDate(int col) const;
    int DateToCol(platform::TDateTime date) const;
    // The text of column 0 of the row (empty outside the grid).
    std::string RoomOfRow(int row) const;
    // The first room row whose text equals the room exactly; -1 when no row carries it
    // (an empty room, or one removed from the rooms table).
    int RowOfRoom(std::string_view room) const;

    // Clears the day cells and writes every reservation of the period into them; the
    // reservations table's controls hear nothing meanwhile and it keeps its position.
    void FillCalendar();
    // Selects the current reservation's days in its room's row (nothing at the table's end
    // or for a room that no row carries).
    void SelectCurrentReservation();

    // The reservation being edited or inserted and not saved yet, and the question that
    // settles it (true: nothing pending any more; false: the user stays).
    bool EditPending() const { return pendingEdit_.Pending(); }
    bool SettleEdit() { return pendingEdit_.Settle(); }
    // The window built again from the tables as they are now: the rooms column, the chosen
    // period's reservations, the calendar; the current reservation stays current while the
    // period still lists it (else the first one is), and its days are selected. Nothing
    // while an edit is pending.
    void ShowCurrentData();
    // The reservation of the record shown in the calendar of the month of `day` (a month
    // the period box lacks is added to it): it becomes the current reservation and its
    // days are selected. A pending edit is settled first; when the user stays in it,
    // nothing changes.
    void ShowReservation(std::int64_t recNo, platform::TDateTime day);

protected:
    void showEvent(QShowEvent* event) override;
    // Closing ("K&oniec", Esc) asks about a pending edit first; Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form and layout (Reserve.cpp).
    void CreateTop();
    void CreateGrid();
    void CreateBottom();
    // The reservation list and the editor (ReserveEditor.cpp).
    QWidget* CreateReserveList();
    void CreateEditor(QGroupBox* box);
    void FormShow();
    void BitBtnKoniecClick();

    // Period (ReservePeriod.cpp).
    void FillPeriodBox();
    void cbObdobieChange();
    void WriteDayHeaders();
    // Chooses the period box's item of the month of `date`, added in its place when missing.
    void ChoosePeriodOf(platform::TDateTime date);

    // Drawing (ReserveDraw.cpp).
    void GridDrawCell(int col, int row, const QRect& rect, TGridDrawState state, QPainter& canvas);
    void ShowCellHint(QPoint pos, QPoint globalPos);

    // Mouse (ReserveMouse.cpp).
    std::int64_t DrawnBy(int col, int row) const;  // ReserveCalendar.cpp
    void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void DBGridReserveDblClick();

    // Commands (ReserveCommands.cpp).
    void BitBtnNovaClick();
    void BitBtnZapisClick();
    void BitBtnNezapisClick();
    void BitBtnZmazClick();
    void DalsiaIzba1Click();
    void DoKnihyhosti1Click();
    void DBeCENAMouseMove(QPoint globalPos);
    void DBeCENAMouseDown(Qt::MouseButton button);
    bool Writing() const;
    bool ClashesAccepted();
    QWidget* EditorControl(std::string_view field) const;

    TDM& dm_;
    platform::IDialogs& dialogs_;
    TPendingEdit pendingEdit_;

    // Period state, kept for the whole run.
    int periodMonth_ = 0;
    int periodYear_ = 0;
    platform::TDateTime periodStart_ = 0;
    platform::TDateTime periodEnd_ = 0;

    // Day cells claimed by two clashing stays of one room, with the hint naming them.
    QHash<QPoint, QString> overbooked_;
    // For each cell (row by row, ColCount() to a row) the physical record number of the
    // reservation whose character it shows since the last filling; 0 for none.
    std::vector<std::int64_t> drawnBy_;

    // Components (owned by this window).
    QLabel* label1_ = nullptr;
    QComboBox* cbObdobie_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* labelOD_ = nullptr;
    QLabel* labelDO_ = nullptr;
    QLabel* labelIZBA_ = nullptr;
    QLabel* labelKapacita_ = nullptr;
    TStringGrid* grid_ = nullptr;
    QPushButton* bitBtnKoniec_ = nullptr;
    QWidget* dbGridReserve_ = nullptr;
    QGroupBox* groupBox1_ = nullptr;
    QPushButton* bitBtnNova_ = nullptr;
    QPushButton* bitBtnZmaz_ = nullptr;
    QPushButton* bitBtnTlac_ = nullptr;
    QPushButton* bitBtnZapis_ = nullptr;
    QPushButton* bitBtnNezapis_ = nullptr;
    QMenu* popupReserve_ = nullptr;
    QWidget* dbeD_OD_ = nullptr;
    QWidget* dbeD_DO_ = nullptr;
    QWidget* dblcIZBA_ = nullptr;
    QWidget* dbePRIEZVISKO_ = nullptr;
    QWidget* dbeCENA_ = nullptr;
};

}  // namespace lodgera::ui
