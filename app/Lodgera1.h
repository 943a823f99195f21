// The main window: menu, tool bar, the client area that hosts the guest book and the
// reservation calendar, the close confirmation and the About box.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QVector>

#include <memory>

#include "app/Pictures.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/filedialogs.h"

class QAction;
class QLabel;
class QToolBar;
class QToolButton;

namespace lodgera::ui {

class TBackupStatus;
class TDanZaUbytovanieForm;
class TObsadenostForm;
class TDM;
class TDnesForm;
class TDockHost;
class THostiaForm;
class TIzbyForm;
class TReserveForm;

class TLodgera1Form final : public QMainWindow {
    Q_OBJECT
public:
    TLodgera1Form(TDM& dm, platform::IDialogs& dialogs, platform::IDrives& drives, QWidget* parent = nullptr);
    ~TLodgera1Form() override;

    // The windows the commands show; created after the main window, in start-up order.
    void SetWindows(THostiaForm* hostia, TReserveForm* reserve, TIzbyForm* izby);
    // The folder dialogs of the backups to a folder (Qt's own unless a test gives others).
    void SetFileDialogs(platform::IFileDialogs& fileDialogs) { fileDialogs_ = &fileDialogs; }
    // The day's window ("Dnes"), created after the reservation window.
    void SetDnesForm(TDnesForm* dnes);

    TDockHost* ClientArea() const { return client_; }

    // Places the window before it is first shown: where it was when the program last
    // closed (the setting "MainWindow/Geometry"), else centred at the size at which the
    // docked windows' layouts fit whole, maximised when the screen is smaller than that.
    void PlaceAtStart();
    // Centred in the screen's available area at the size at which the docked windows fit
    // whole; maximised when the area is smaller.
    void PlaceOn(QRect available);
    // The window's frame size at which the client area has the docked windows' preferred
    // size (the design size at least).
    QSize WholeSize() const;
    const TImageList& ImageList1() const { return imageList1_; }
    const TImageList& ImageList2() const { return imageList2_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateToolBar();
    void CreateMenu();
    void CreateClientArea();
    // Grows the window, within its screen, until the docked window's layout fits whole
    // (the calendar's every room); never while maximised, never shrinks.
    void GrowToFit(QWidget* window);
    void SaveGeometry();
    QAction* AddAction(QWidget* owner, const char* name, const QString& caption, void (TLodgera1Form::*handler)());
    QToolButton* AddToolButton(const char* name, const QString& hint, int picture, void (TLodgera1Form::*handler)());

    // Whether the window may close: asks "Skutočne ukončiť program?" unless the
    // application is already terminating.
    bool FormCloseQuery();
    // Settles the pending edits of the guest book and the reservations ("Uložiť zmeny?"),
    // each window brought to the front before its question when it is shown; false as
    // soon as the user stays in one.
    bool SettleEdits();
    // Settles the pending edit of a docked window; true for any other widget.
    bool SettleEditOf(QWidget* window);
    // Brings a docked window to the front after the one in front gave way (its pending
    // edit settled); a window shown already is filled again with the tables' current data.
    template <class TForm>
    void ChooseWindow(TForm* window);
    // Every shown docked window filled again from its tables (after the maintenance
    // commands closed them); an error of one window is shown and the others go on.
    void ShowCurrentData();
    // Today's arrivals, departures and stays under the picture, read again from the table.
    void RefreshTodayCounts();
    // A docked window closed itself: the one in front now is filled again (another window
    // may have changed its data meanwhile), or with none docked today's counts.
    void DockedWindowHidden();
    // The reservation window in front on a reservation of the day's lists.
    void ShowInCalendar(qint64 recNo, double day);
    void Koniec1Click();
    void Knihahost1Click();
    void Rezervcie1Click();
    void Dnes1Click();
    void Izby1Click();
    void Zalohovanie1Click();
    void Obnovenie1Click();
    void Zalohovaniedopriecinka1Click();
    void Obnoveniezpriecinka1Click();
    void Ponukatzalohu1Click(bool checked);
    void Mazaniestarychdat1Click();
    void Kalibraciatlaciarne1Click();
    void Kalibracnastrana1Click();
    void Oaplikaci1Click();
    // The statement windows, made at their first use.
    void Danzaubytovanie1Click();
    void Obsadenost1Click();

    TDM& dm_;
    platform::IDialogs& dialogs_;
    platform::IDrives& drives_;
    std::unique_ptr<platform::IFileDialogs> ownFileDialogs_;
    platform::IFileDialogs* fileDialogs_;
    TImageList imageList1_;
    TImageList imageList2_;
    QToolBar* toolBar_ = nullptr;
    TDockHost* client_ = nullptr;
    TBackupStatus* backupStatus_ = nullptr;  // the status bar: date of the last backup
    QLabel* labelDnes_ = nullptr;            // today's counts under the picture
    QPointer<THostiaForm> hostia_;
    QPointer<TReserveForm> reserve_;
    QPointer<TIzbyForm> izby_;
    QVector<QPointer<QWidget>> grown_;  // docked windows the window grew for once
    QPointer<TDnesForm> dnes_;
    QPointer<TDanZaUbytovanieForm> danZaUbytovanie_;
    QPointer<TObsadenostForm> obsadenost_;
};

}  // namespace lodgera::ui
