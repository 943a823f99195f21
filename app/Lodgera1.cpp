/*
 * Builds the program's main window: menu, tool bar, status bar and a client area where the guest
 * book, the reservations and the day view are docked over one another. The form is constructed
 * first and is then given those windows through SetWindows and SetDnesForm; a command whose window
 * is null does nothing. Bringing another docked window to the front first settles the edit in the
 * one being left, and is dropped if that fails. The maintenance commands settle edits, run, and
 * then refill the windows shown. Closing settles edits, asks, offers a backup and saves the
 * geometry.
 */
#include "app/Lodgera1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/Application.h"
#include "app/DockHost.h"
#include "datamodule/LodgeraDM.h"
#include "frontdesk/DayReservations.h"
#include "frontdesk/Dnes.h"
#include "guestbook/Hostia.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/BackupStatus.h"
#include "maintenance/DeleteOldData.h"
#include "maintenance/FolderCommands.h"
#include "maintenance/Restore.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_filedialogs.h"
#include "platform/qt/translation.h"
#include "printing/Calibration.h"
#include "printing/HostiaPrinting.h"
#include "reservations/Reserve.h"
#include "rooms/Izby.h"
#include "statistics/DanZaUbytovanie.h"
#include "statistics/Obsadenost.h"
#include "ui/WindowFont.h"

namespace lodgera::ui {

namespace {

constexpr char kGeometryKey[] = "MainWindow/Geometry";
// Counted twice in each direction by PlaceOn, for the two opposite borders.
constexpr int kBorder = 4;  // a window manager's border, about

// A new object for each access; the two names, organisation and application, decide where Qt keeps
// the values, so changing either loses the saved geometry.
QSettings Settings() { return QSettings(QStringLiteral("Lodgera"), QStringLiteral("Lodgera")); }

}  // namespace

// The order of the steps matters: the signal connection needs client_, and RefreshTodayCounts
// writes to labelDnes_, both made by CreateClientArea. WholeSize is asked for last, when all the
// bars exist and count towards it.
TLodgera1Form::TLodgera1Form(TDM& dm, platform::IDialogs& dialogs, platform::IDrives& drives, QWidget* parent)
    : QMainWindow(parent), dm_(dm), dialogs_(dialogs), drives_(drives),
      ownFileDialogs_(std::make_unique<platform::TQtFileDialogs>()), fileDialogs_(ownFileDialogs_.get()),
      imageList1_(MakeImageList1()), imageList2_(MakeImageList2()) {
    // The cast holds because the initializer list has just made this very type; fileDialogs_
    // points to the same object through its interface.
    static_cast<platform::TQtFileDialogs*>(ownFileDialogs_.get())->SetParent(this);
    setObjectName("Lodgera1Form");
    setWindowTitle("Lodgera");
    setFont(WindowFont());
    CreateMenu();
    CreateToolBar();
    CreateClientArea();
    backupStatus_ = new TBackupStatus(dm_.Clock(), this);
    statusBar()->addWidget(backupStatus_);
    connect(client_, &TDockHost::WindowHidden, this, Guarded(dialogs_, this, &TLodgera1Form::DockedWindowHidden));
    RefreshTodayCounts();
    resize(WholeSize());
}

// The callback set in SetWindows captures this form, while the data module is only referenced here
// and can outlive it, so the callback must not stay behind.
TLodgera1Form::~TLodgera1Form() { dm_.ShowGuestBook = nullptr; }

// Only the guest book and the reservations are announced to the client area, which then makes room
// for their layouts. The rooms window is run as a dialog by Izby1Click and is not docked. Any of
// the three may be null.
void TLodgera1Form::SetWindows(THostiaForm* hostia, TReserveForm* reserve, TIzbyForm* izby) {
    hostia_ = hostia;
    reserve_ = reserve;
    izby_ = izby;
    for (QWidget* window : {static_cast<QWidget*>(hostia), static_cast<QWidget*>(reserve)})
        if (window) client_->AddDockable(window);
    // Grows the window where the new hints need more room, but does not shrink it.
    resize(size().expandedTo(WholeSize()));
    // A reservation copied into the guest book is completed there; a question about the
    // window left that is answered Cancel keeps it in front, and nothing is copied.
    dm_.ShowGuestBook = [this] {
        // The command returns nothing, so whether it succeeded is read from the window in front:
        // if the user kept the other window, or there is no guest book, the caller gets false.
        Knihahost1Click();
        if (!hostia_ || client_->Front() != hostia_) return false;
        hostia_->FocusSurname();
        return true;
    };
}

// The client area's preferred size with the menu, tool and status bars.
QSize TLodgera1Form::WholeSize() const { return QMainWindow::sizeHint().expandedTo(minimumSizeHint()); }

// A geometry saved at an earlier close wins if Qt can restore it. Otherwise the window goes to the
// screen holding the mouse pointer, or to the primary one when the pointer is on none.
void TLodgera1Form::PlaceAtStart() {
    const QByteArray saved = Settings().value(kGeometryKey).toByteArray();
    if (!saved.isEmpty() && restoreGeometry(saved)) return;
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) PlaceOn(screen->availableGeometry());
    else resize(WholeSize());
}

// Centres the window with its title bar, or maximizes it when it does not fit. With a title bar of
// 30 the extra height is 30 + 2 * 4 = 38. A window of 700 x 560 then needs 708 x 598. On an
// available area of 1920 x 1040 starting at 0,0 the frame's top comes to 221 and the window's own
// top to 259.
void TLodgera1Form::PlaceOn(QRect available) {
    const QSize whole = WholeSize();
    // The window manager's title bar and borders lie outside the window's own size.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * kBorder;
    if (whole.width() + 2 * kBorder > available.width() || whole.height() + title > available.height()) {
        // Set before maximizing, so that the size the window returns to afterwards lies within the
        // screen too.
        setGeometry(available);
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // The frame includes the title's height but not the side borders; setGeometry takes the area
    // without decoration, hence the shift down by the title below.
    QRect frame(QPoint(0, 0), whole + QSize(0, title));
    frame.moveCenter(available.center());
    setGeometry(QRect(frame.topLeft() + QPoint(0, title), whole));
}

// Enlarges the main window so that a docked window's layout fits whole, once for each docked
// window: a size the user chooses later is not overridden when the same window is chosen again.
void TLodgera1Form::GrowToFit(QWidget* window) {
    if (!window || grown_.contains(window)) return;
    // Recorded before the checks below, so a window first chosen while the main window is
    // maximized uses up its one chance to enlarge it.
    grown_.push_back(window);
    if (isMaximized() || isFullScreen()) return;
    // Each direction is taken by itself, and a surplus counts as zero: a hint of 900 x 400 in an
    // area of 676 x 444 misses 224 x 0.
    const QSize missing = (window->sizeHint() - client_->size()).expandedTo(QSize(0, 0));
    if (missing.isNull()) return;
    const QScreen* s = screen();
    if (!s) return;
    const QRect available = s->availableGeometry();
    // The difference between the frame and the window's own size, that is the title bar and
    // borders; the screen's limit applies to the frame, so they are taken off it below.
    const QSize decoration = frameGeometry().size() - size();
    // The order of the limits matters: the size is first cut to what the screen can hold, then
    // raised to at least the present size, so a window already larger than the screen is not
    // shrunk.
    const QSize wanted = (size() + missing).boundedTo(available.size() - decoration).expandedTo(size());
    QRect frame(frameGeometry().topLeft(), wanted + decoration);
    // Kept on the screen: moved left and up as far as it grew beyond the edges.
    if (frame.right() > available.right()) frame.moveRight(available.right());
    if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
    // The left and top edges are corrected last, so they win when the frame is larger than the
    // screen and the title bar stays in reach.
    if (frame.left() < available.left()) frame.moveLeft(available.left());
    if (frame.top() < available.top()) frame.moveTop(available.top());
    move(frame.topLeft());
    resize(wanted);
}

// Called by closeEvent once the close is certain; a refused close leaves the stored geometry as it
// was.
void TLodgera1Form::SaveGeometry() { Settings().setValue(kGeometryKey, saveGeometry()); }

// Comes apart from SetWindows and adds the day view to the client area's size in the same way. The
// connection lets a reservation picked there open in the calendar through ShowInCalendar.
void TLodgera1Form::SetDnesForm(TDnesForm* dnes) {
    dnes_ = dnes;
    if (dnes) client_->AddDockable(dnes);
    resize(size().expandedTo(WholeSize()));
    connect(dnes, &TDnesForm::ShowInCalendar, this, Guarded(dialogs_, this, &TLodgera1Form::ShowInCalendar));
}

// The action belongs to the form, and the menu or bar named as owner only displays it. The handler
// is wrapped by Guarded, so that an error in a command is reported there and does not travel into
// Qt's event delivery.
QAction* TLodgera1Form::AddAction(QWidget* owner, const char* name, const QString& caption,
                                  void (TLodgera1Form::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, Guarded(dialogs_, this, handler));
    owner->addAction(action);
    return action;
}

// The actions appear in the order they are added here. An ampersand in a caption marks the letter
// after it as the access key.
void TLodgera1Form::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    AddAction(bar, "Knihahost1", QStringLiteral("Kniha &hostí"), &TLodgera1Form::Knihahost1Click);
    AddAction(bar, "Rezervcie1", QStringLiteral("&Rezervácie"), &TLodgera1Form::Rezervcie1Click);
    AddAction(bar, "Dnes1", QStringLiteral("&Dnes"), &TLodgera1Form::Dnes1Click);
    QMenu* system = bar->addMenu(QStringLiteral("&Systém"));
    system->setObjectName("System1Menu");
    // The menu and its entry in the bar are two objects, so each has its own name.
    system->menuAction()->setObjectName("System1");
    AddAction(system, "Izby1", QStringLiteral("&Izby"), &TLodgera1Form::Izby1Click);
    system->addSeparator()->setObjectName("N1");
    AddAction(system, "Zalohovanie1", QStringLiteral("&Zálohovanie na disk(etu)"), &TLodgera1Form::Zalohovanie1Click);
    AddAction(system, "Obnovenie1", QStringLiteral("Obnovenie zo zálohy"), &TLodgera1Form::Obnovenie1Click);
    AddAction(system, "Zalohovaniedopriecinka1", QStringLiteral("Zálohovanie do priečinka…"),
              &TLodgera1Form::Zalohovaniedopriecinka1Click);
    AddAction(system, "Obnoveniezpriecinka1", QStringLiteral("Obnovenie z priečinka…"),
              &TLodgera1Form::Obnoveniezpriecinka1Click);
    auto* offer = new QAction(QStringLiteral("Ponúkať zálohu pri ukončení"), this);
    offer->setObjectName("Ponukatzalohu1");
    offer->setCheckable(true);
    // Set before the signal is connected, so that showing the stored choice does not run the
    // handler and write it back.
    offer->setChecked(OfferBackupAtClose());
    connect(offer, &QAction::toggled, this, Guarded(dialogs_, this, &TLodgera1Form::Ponukatzalohu1Click));
    system->addAction(offer);
    AddAction(system, "Mazaniestarychdat1", QStringLiteral("Mazanie starých dát"),
              &TLodgera1Form::Mazaniestarychdat1Click);
    system->addSeparator()->setObjectName("N3");
    AddAction(system, "Kalibraciatlaciarne1", QStringLiteral("&Kalibrácia tlačiarne"),
              &TLodgera1Form::Kalibraciatlaciarne1Click);
    AddAction(system, "Kalibracnastrana1", QStringLiteral("&Tlač kalibračnej strany"),
              &TLodgera1Form::Kalibracnastrana1Click);
    system->addSeparator()->setObjectName("N4");
    AddAction(system, "Danzaubytovanie1", QStringLiteral("&Daň za ubytovanie"), &TLodgera1Form::Danzaubytovanie1Click);
    AddAction(system, "Obsadenost1", QStringLiteral("&Obsadenosť"), &TLodgera1Form::Obsadenost1Click);
    system->addSeparator()->setObjectName("N2");
    AddAction(system, "Oaplikaci1", QStringLiteral("O aplikácií"), &TLodgera1Form::Oaplikaci1Click);
    AddAction(bar, "Koniec1", QStringLiteral("&Koniec"), &TLodgera1Form::Koniec1Click);
}

// The picture is an index into imageList2_, so the numbers passed by CreateToolBar depend on the
// order of the pictures in that list. The button is returned for further settings.
QToolButton* TLodgera1Form::AddToolButton(const char* name, const QString& hint, int picture,
                                          void (TLodgera1Form::*handler)()) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);  // a picture only: the hint tells what it does
    button->setIcon(imageList2_.Icon(picture));
    button->setIconSize(QSize(imageList2_.Width(), imageList2_.Height()));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFixedSize(39, 38);
    connect(button, &QToolButton::clicked, this, Guarded(dialogs_, this, handler));
    toolBar_->addWidget(button);
    return button;
}

void TLodgera1Form::CreateToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // Qt offers this action in the main window's context menu; disabled, it cannot be used to hide
    // the tool bar.
    toolBar_->toggleViewAction()->setEnabled(false);
    toolBar_->setContentsMargins(1, 1, 1, 1);
    toolBar_->setStyleSheet("QToolBar#ToolBar1 { border-top: 1px solid palette(mid); "
                            "border-bottom: 1px solid palette(mid); spacing: 0px; }");
    addToolBar(Qt::TopToolBarArea, toolBar_);

    AddToolButton("tbHostia", QStringLiteral("Kniha hostí"), 0, &TLodgera1Form::Knihahost1Click);
    AddToolButton("tbRezervacie", QStringLiteral("Rezervácie"), 1, &TLodgera1Form::Rezervcie1Click);
    AddToolButton("tbDnes", QStringLiteral("Dnes"), 3, &TLodgera1Form::Dnes1Click);
    // A plain widget of fixed width serves as the gap between the window buttons and the exit
    // button.
    auto* separator = new QWidget(toolBar_);
    separator->setObjectName("ToolButton3");
    separator->setFixedSize(10, 38);
    toolBar_->addWidget(separator);
    // The text is not drawn, since the button style shows the icon alone.
    AddToolButton("tbKoniec", QStringLiteral("Koniec aplikácie"), 2, &TLodgera1Form::Koniec1Click)
        ->setText(QStringLiteral("Koniec"));
}

// Rectangles are given for an area of 676 x 444, and Anchor turns them into distances from the
// edges. The picture at 224 with width 227 keeps 676 - 451 = 225 on the right, so it stays centred
// as the area widens. The labels are made without a parent because Anchor gives them one.
void TLodgera1Form::CreateClientArea() {
    client_ = new TDockHost(this);
    setCentralWidget(client_);

    auto* image = new QLabel;
    image->setObjectName("Image1");
    image->setPixmap(MakeImage1());
    image->setAlignment(Qt::AlignCenter);
    client_->Anchor(image, QRect(224, 214, 227, 170));

    auto* label = new QLabel(QStringLiteral("Aplikácia  Lodgera"));
    label->setObjectName("Label1");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    client_->Anchor(label, QRect(256, 392, 163, 16));

    labelDnes_ = new QLabel;
    labelDnes_->setObjectName("LabelDnes");
    labelDnes_->setAlignment(Qt::AlignCenter);
    // The text holds a link, so it is read as HTML; whatever is put into it from outside must be
    // escaped, as RefreshTodayCounts does with error messages.
    labelDnes_->setTextFormat(Qt::RichText);
    // Both flags are needed for the link to work by mouse and by keyboard.
    labelDnes_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(labelDnes_, &QLabel::linkActivated, this, Guarded(dialogs_, this, &TLodgera1Form::Dnes1Click));
    client_->Anchor(labelDnes_, QRect(88, 414, 500, 16));
}

// An error reading the table stands in the label in place of the counts: at start-up,
// before any window is shown, it needs no box of its own.
void TLodgera1Form::RefreshTodayCounts() {
    // Stays empty unless the reading or the handler below fills it; the link is written in either
    // case, so the day view can be opened even when the counts failed.
    QString counts;
    try {
        counts = QString::fromStdString(DayCountsText(ReadDayLists(dm_.TReserve, dm_.Clock().Today())));
    } catch (const std::exception& e) {
        // The message is escaped because the label reads HTML: a "<" in it would otherwise be
        // taken for a tag.
        counts = QStringLiteral("rezervácie sa nedajú prečítať (%1)").arg(QString::fromStdString(TranslatedMessage(e.what())).toHtmlEscaped());
    }
    labelDnes_->setText(QStringLiteral("<a href=\"dnes\">Dnes</a> ") + counts);
}

// A pending edit is settled before the close question; a backup is offered after it.
void TLodgera1Form::closeEvent(QCloseEvent* event) {
    // Stays false if an error interrupts the settling or the question, so the window then remains
    // open.
    bool close = false;
    RunGuarded(dialogs_, [&] {
        const TApplication* app = App();
        // After Terminate() the window closes at once: no edit is settled, nothing is asked and no
        // backup is offered.
        if (app && app->Terminated()) {
            close = true;
            return;
        }
        // The question is asked only when the edits are settled. The result is stored before the
        // backup is offered, so an error raised by the offer does not keep the window open.
        close = SettleEdits() && FormCloseQuery();
        if (close) OfferBackupAtClosing(dm_, dialogs_, *fileDialogs_);
    });
    if (close) {
        SaveGeometry();
        event->accept();
    } else {
        event->ignore();
    }
}

// Returns true when the window may be left. The null check comes first because hostia_ or reserve_
// may be null as well, and a null window would then match and be called through. Windows other
// than these two have no edit to settle here.
bool TLodgera1Form::SettleEditOf(QWidget* window) {
    if (window && window == hostia_) return hostia_->SettleEdit();
    if (window && window == reserve_) return reserve_->SettleEdit();
    return true;
}

// The window in front first; a hidden window's edit (a guest copied from a reservation
// while the guest book was closed) is asked about without showing it, since showing the
// guest book sets its filter again.
bool TLodgera1Form::SettleEdits() {
    // Taken once, since docking a window in the loop changes which one is in front; the window
    // already settled must still be skipped.
    QWidget* front = client_->Front();
    if (!SettleEditOf(front)) return false;
    for (QWidget* window : {static_cast<QWidget*>(hostia_.data()), static_cast<QWidget*>(reserve_.data())}) {
        if (!window || window == front) continue;
        const bool pending = window == hostia_ ? hostia_->EditPending() : reserve_->EditPending();
        if (!pending) continue;
        // A shown but covered window is brought forward first, so that the user sees the record
        // the question is about. If the answer stops the command, that window stays in front.
        if (window->isVisible()) client_->Dock(window);
        if (!SettleEditOf(window)) return false;
    }
    return true;
}

// The common path for choosing a docked window: settle the one in front, dock the chosen one,
// refresh it, make room for it. Returning early leaves everything as it was, and callers that need
// the outcome compare Front() with their window.
template <class TForm>
void TLodgera1Form::ChooseWindow(TForm* window) {
    if (!window) return;
    QWidget* front = client_->Front();
    if (front != window && !SettleEditOf(front)) return;
    // Read before docking, because Dock makes the window visible. Only a window that was already
    // shown is refreshed explicitly here.
    const bool shown = window->isVisible();
    client_->Dock(window);
    if (shown) window->ShowCurrentData();
    GrowToFit(window);
}

// Each window is refreshed under its own guard, so an error in one is reported and the others, and
// the counts, are still brought up to date. Covered windows are refreshed too, since they count as
// visible.
void TLodgera1Form::ShowCurrentData() {
    if (hostia_ && hostia_->isVisible()) RunGuarded(dialogs_, [&] { hostia_->ShowCurrentData(); });
    if (reserve_ && reserve_->isVisible()) RunGuarded(dialogs_, [&] { reserve_->ShowCurrentData(); });
    if (dnes_ && dnes_->isVisible()) RunGuarded(dialogs_, [&] { dnes_->ShowCurrentData(); });
    RefreshTodayCounts();
}

// Whatever comes to light when a docked window is hidden may show data that was changed in it, so
// the window now in front is refreshed. The counts are read again only when no docked window is
// left, which is when their label can be seen.
void TLodgera1Form::DockedWindowHidden() {
    QWidget* front = client_->Front();
    if (!front) RefreshTodayCounts();
    else if (front == dnes_) dnes_->ShowCurrentData();
    else if (front == reserve_) reserve_->ShowCurrentData();
    else if (front == hostia_) hostia_->ShowCurrentData();
}

// True when the program may end. Any answer other than Yes, closing the box included, keeps it
// running.
bool TLodgera1Form::FormCloseQuery() {
    if (const TApplication* app = App(); app && app->Terminated()) return true;
    return dialogs_.MessageBox("Skutočne ukončiť program?", {}, platform::TMsgDlgType::Information,
                               platform::mbYes | platform::mbNo) == platform::TModalResult::mrYes;
}

// Goes through closeEvent, so the menu and tool bar commands ask the same questions as the title
// bar's button.
void TLodgera1Form::Koniec1Click() { close(); }

void TLodgera1Form::Knihahost1Click() { ChooseWindow(hostia_.data()); }

void TLodgera1Form::Rezervcie1Click() { ChooseWindow(reserve_.data()); }

// The command shows today, also when the window shows another day.
void TLodgera1Form::Dnes1Click() {
    // Follows the same steps as ChooseWindow, but ends with SetDay in place of ShowCurrentData,
    // because the day may have to change.
    if (!dnes_) return;
    QWidget* front = client_->Front();
    if (front != dnes_ && !SettleEditOf(front)) return;
    const bool shown = dnes_->isVisible();
    client_->Dock(dnes_);
    if (shown) dnes_->SetDay(dm_.Clock().Today());
    GrowToFit(dnes_);
}

void TLodgera1Form::ShowInCalendar(qint64 recNo, double day) {
    ChooseWindow(reserve_.data());
    // The reservations may not have come to the front, when the edit in the window left was not
    // settled; the calendar is then left where it was.
    if (reserve_ && client_->Front() == reserve_) reserve_->ShowReservation(recNo, day);
}

void TLodgera1Form::Izby1Click() {
    // Runs as a modal dialog, so the main window takes no input until it is closed.
    if (izby_) izby_->exec();
}

// The maintenance commands close the tables: pending edits are settled first, and the
// shown windows are filled again afterwards, also when the command failed.
void TLodgera1Form::Zalohovanie1Click() {
    if (!SettleEdits()) return;
    RunGuarded(dialogs_, [&] { Backup(dm_, drives_, dialogs_); });
    // Outside the guard, so the status line is read again after a failed backup as well.
    backupStatus_->Refresh();
    ShowCurrentData();
}

void TLodgera1Form::Obnovenie1Click() {
    if (!SettleEdits()) return;
    RunGuarded(dialogs_, [&] { Restore(dm_, drives_, dialogs_); });
    ShowCurrentData();
}

void TLodgera1Form::Zalohovaniedopriecinka1Click() {
    if (!SettleEdits()) return;
    RunGuarded(dialogs_, [&] { BackupToFolderCommand(dm_, dialogs_, *fileDialogs_); });
    backupStatus_->Refresh();
    ShowCurrentData();
}

void TLodgera1Form::Obnoveniezpriecinka1Click() {
    if (!SettleEdits()) return;
    RunGuarded(dialogs_, [&] { RestoreFromFolderCommand(dm_, drives_, dialogs_, *fileDialogs_); });
    ShowCurrentData();
}

// Receives the new state from the toggled signal and stores it; CreateMenu reads it back at the
// next start.
void TLodgera1Form::Ponukatzalohu1Click(bool checked) { SetOfferBackupAtClose(checked); }

void TLodgera1Form::Mazaniestarychdat1Click() {
    if (!SettleEdits()) return;
    RunGuarded(dialogs_, [&] { DeleteOldData(dm_, dialogs_); });
    ShowCurrentData();
}

// The printer's calibration for the registration form, and its millimetre test page.
void TLodgera1Form::Kalibraciatlaciarne1Click() {
    RunGuarded(dialogs_, [this] { printing::EditCalibration(dialogs_); });
}

void TLodgera1Form::Kalibracnastrana1Click() {
    RunGuarded(dialogs_, [] { printing::TlacKalibracnejStrany(); });
}

void TLodgera1Form::Oaplikaci1Click() {
    dialogs_.MessageBox("Aplikácia Lodgera\r\nVerzia: 1.2", "O aplikácií", platform::TMsgDlgType::Information,
                        platform::mbOK);
}

// Shows a statement window of its own beside the main window, making it at the first call. The
// QPointer becomes null if the window is deleted, and the next call then makes a new one.
template <class TForm>
static void ShowStatement(QPointer<TForm>& window, TDM& dm, platform::IDialogs& dialogs, QWidget* parent) {
    if (!window) {
        window = new TForm(dm, dialogs, parent);
        QRect frame(QPoint(0, 0), window->size());
        // Centred over the main window only when made; later calls leave it where the user moved
        // it.
        frame.moveCenter(parent->geometry().center());
        window->move(frame.topLeft());
    }
    // Must come before show(), after which the window would count as visible in any case: only one
    // that was already open is refreshed here.
    if (window->isVisible()) window->Refresh();
    window->show();
    // A window already open may lie under others, and show() alone would not bring it up or give
    // it the keyboard.
    window->raise();
    window->activateWindow();
}

void TLodgera1Form::Danzaubytovanie1Click() { ShowStatement(danZaUbytovanie_, dm_, dialogs_, this); }

void TLodgera1Form::Obsadenost1Click() { ShowStatement(obsadenost_, dm_, dialogs_, this); }

}  // namespace lodgera::ui
