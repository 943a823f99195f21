#include "guestbook/Hostia.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QShowEvent>

#include "datamodule/GuestStayRules.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/ControlErrors.h"
#include "platform/qt/qt_filedialogs.h"
#include "printing/HostiaPrinting.h"
#include "dbctrls/DBEdit.h"
#include "guestbook/GuestFilters.h"
#include "guestbook/QuickLookup.h"
#include "platform/qt/guarded.h"
#include "ui/WindowFont.h"

namespace lodgera::ui {

namespace {

bool Editing(const db::TDataSet& ds) { return ds.State() == db::dsEdit || ds.State() == db::dsInsert; }

}  // namespace

THostiaForm::THostiaForm(TDM& dm, platform::IDialogs& dialogs, platform::IClipboard& clipboard,
                         const TImageList& images, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs), clipboard_(clipboard),
      ownFileDialogs_(std::make_unique<platform::TQtFileDialogs>()), fileDialogs_(ownFileDialogs_.get()),
      lookup_(std::make_unique<TQuickLookup>(dm)),
      pendingEdit_(dialogs, dm.THostia, [this] { BitBtnZapisClick(); }, "Kniha hostí") {
    setObjectName("HostiaForm");
    setWindowTitle(QStringLiteral("Kniha hostí"));
    setFont(WindowFont());
    // Docked, the window covers the main window's picture and labels.
    setAutoFillBackground(true);
    CreateToolBar(images);
    CreateGrid();
    CreatePopupMenu(images);
    CreateEditBox();
    CreateButtonColumn();
    CreateFilterPanel();
    resize(676, 444);
    setWindowState(Qt::WindowMaximized);
    SetControlDialogs(*this, dialogs_);
}

THostiaForm::~THostiaForm() = default;

void THostiaForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) RunGuarded(dialogs_, [this] { FormShow(); });
}

// The stays that arrived on or after the first day of the month that held the day ten
// days ago, in the order of the table file.
void THostiaForm::FormShow() {
    DefaultFilter_ = DefaultGuestFilter(dm_.Clock().Today());
    storage::TDbf& guests = dm_.THostia;
    guests.SetFilter(DefaultFilter_);
    guests.SetFiltered(true);
    if (!guests.Active()) guests.Open();
    guests.Refresh();
}

void THostiaForm::closeEvent(QCloseEvent* event) {
    if (pendingEdit_.Settle()) event->accept();
    else event->ignore();
}

// Filtering is switched on again: deleting old data leaves it off.
void THostiaForm::OpenGuests() {
    storage::TDbf& guests = dm_.THostia;
    if (guests.Filter().empty()) guests.SetFilter(DefaultGuestFilter(dm_.Clock().Today()));
    if (!guests.Filtered()) guests.SetFiltered(true);
    if (!guests.Active()) guests.Open();
}

void THostiaForm::ShowCurrentData() {
    if (EditPending()) return;
    const bool wasOpen = dm_.THostia.Active();
    OpenGuests();
    if (wasOpen) dm_.THostia.Refresh();
}

void THostiaForm::FocusSurname() { DBePRIEZVISKO->setFocus(Qt::OtherFocusReason); }

// After a guest that another user deleted was refused, its values make the new record.
void THostiaForm::tbNovyClick() {
    if (!dm_.NewFromDeletedRecord(dm_.THostia)) dm_.THostia.Append();
    FocusSurname();
}

// On an empty list the dataset starts a new record instead.
void THostiaForm::tbOpravClick() {
    dm_.THostia.Edit();
    FocusSurname();
}

// A refused stay stays in editing, with the focus in the input to correct.
void THostiaForm::BitBtnZapisClick() {
    if (!Editing(dm_.THostia)) return;
    try {
        dm_.THostia.Post();
    } catch (const EGuestStayRefused& refused) {
        for (TDBEdit* input : gbHostia->findChildren<TDBEdit*>()) {
            if (input->DataField() == refused.FieldName()) input->setFocus(Qt::OtherFocusReason);
        }
        throw;
    }
}

void THostiaForm::BitBtnNezapisClick() {
    if (Editing(dm_.THostia)) dm_.THostia.Cancel();
}

// A record being inserted is discarded; on an empty list the dataset reports it.
void THostiaForm::tbZmazClick() {
    const platform::TModalResult answer = dialogs_.MessageBox("Zmazať záznam ?", "Potvrď zmazanie",
                                                              platform::TMsgDlgType::Warning,
                                                              platform::mbYes | platform::mbNo);
    if (answer == platform::TModalResult::mrYes) dm_.THostia.Delete();
}

void THostiaForm::tbKoniecClick() { close(); }

void THostiaForm::tbTlacClick() {
    OpenGuests();
    const auto userFunction = [this](const std::string& name, const std::array<std::string, 3>& args,
                                     printing::report::TReportCalc& calc, printing::report::TRValue& result) {
        frHostiaUserFunction(name, args, calc, result);
    };
    printing::TlacKnihyHosti(dm_.THostia, {dialogs_, *fileDialogs_, dm_.Clock()}, this,
                             userFunction);
}

void THostiaForm::mnuTlacHlaseniePobytuClick() {
    OpenGuests();
    printing::TlacHlaseniePobytu(dm_.THostia);
}

void THostiaForm::mnuHlaseniePobytuPdfClick() {
    OpenGuests();
    printing::HlaseniePobytuDoPdf(dm_.THostia, *fileDialogs_);
}

void THostiaForm::frHostiaUserFunction(const std::string& name, const std::array<std::string, 3>& args,
                                       printing::report::TReportCalc& calc, printing::report::TRValue& result) {
    printing::HostiaUserFunction(name, args, calc, result);
}

}  // namespace lodgera::ui
