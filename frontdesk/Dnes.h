// The front desk's day ("Dnes"): for a chosen day (today at each showing and at the menu
// command, a day before or after with the arrows, any day in the date box) three lists of the reservations: arrivals, departures (the unpaid
// ones marked) and those staying. Commands on the chosen row copy the reservation into the
// guest book, mark it paid, or ask for the reservation window on it. Docked into the main
// window and shown non-modally; F5 reads the lists again.
//
// The lists are computed by frontdesk/DayReservations from the table file; the window keeps
// only what it shows. They are read again at every showing, change of day, command, and
// whenever the shell tells the window that it is in front again (ShowCurrentData).
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "frontdesk/DayReservations.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace lodgera::ui {

class TDM;
class TDayListModel;

class TDnesForm final : public QWidget {
    Q_OBJECT
public:
    TDnesForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);
    ~TDnesForm() override;

    // The day shown.
    platform::TDateTime Day() const { return day_; }
    // Shows the day's lists.
    void SetDay(platform::TDateTime day);
    // The lists of the day shown read again from the table (the chosen row kept where it
    // still is in its list).
    void ShowCurrentData();

signals:
    // "V kalendári": the reservation (its record number) is to be shown in the reservation
    // window, in the month of `day`.
    void ShowInCalendar(qint64 recNo, double day);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum TList { lsPrichody, lsOdchody, lsUbytovani, lsCount };

    void CreateTop();
    void CreateLists();
    void CreateCommands();
    QTableView* CreateList(TList list, const char* name, TDayListModel* model);

    void FormShow();
    void BitBtnPredClick();
    void BitBtnDalsiClick();
    void deDenChange();
    void BitBtnKoniecClick();
    void DoKnihyhosti1Click();
    void Zaplatena1Click();
    void Vkalendari1Click();

    // The rows chosen in a list; the others' choice is cleared.
    void ListChosen(TList list);
    // The reservation of the chosen row; null when none is chosen.
    const TDayReservation* Chosen() const;
    void UpdateCommands();
    void ShowLists(const TDayLists& lists);

    TDM& dm_;
    platform::IDialogs& dialogs_;
    platform::TDateTime day_ = 0;
    bool settingDay_ = false;  // the date box follows the day: its change is not a choice
    int chosenList_ = -1;
    std::int64_t chosenRecNo_ = 0;

    QToolButton* bitBtnPred_ = nullptr;
    QDateEdit* deDen_ = nullptr;
    QToolButton* bitBtnDalsi_ = nullptr;
    QLabel* labelDen_ = nullptr;
    QPushButton* bitBtnKoniec_ = nullptr;
    std::array<QLabel*, lsCount> titles_{};
    std::array<TDayListModel*, lsCount> models_{};
    std::array<QTableView*, lsCount> views_{};
    QPushButton* bitBtnDoKnihy_ = nullptr;
    QPushButton* bitBtnZaplatena_ = nullptr;
    QPushButton* bitBtnVKalendari_ = nullptr;
    QMenu* popupDnes_ = nullptr;
    QAction* doKnihyhosti1_ = nullptr;
    QAction* zaplatena1_ = nullptr;
    QAction* vkalendari1_ = nullptr;
};

}  // namespace lodgera::ui
