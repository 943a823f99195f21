// The guest book window: the registered stays of the guest table (DM.THostia through
// DM.DSHostia), with editing commands, the filter panel and the quick look-up of a
// returning guest, the tax summary, copying a guest and the address to the clipboard.
// Docked into the main window and shown non-modally; closing only hides it.
//
// The window keeps no guest data of its own: every command works on DM.THostia and its
// current record. Showing it (FormShow) sets the default filter from the clock and opens
// the table. Failures of the commands are shown in the error box of the dialogs service.
#pragma once

#include <array>

#include <QWidget>

#include <memory>
#include <string>

#include "app/PendingEdit.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "printing/report/ReportCalc.h"

class QAbstractButton;
class QFrame;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace lodgera::ui {

class TDM;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TImageList;
class TMaskEdit;
class TQuickLookup;
enum class TLookupField;

class THostiaForm final : public QWidget {
    Q_OBJECT
public:
    // `images`: the main window's ImageList1 (tool bar and popup menu pictures).
    THostiaForm(TDM& dm, platform::IDialogs& dialogs, platform::IClipboard& clipboard, const TImageList& images,
                QWidget* parent = nullptr);
    ~THostiaForm() override;

    // The file dialogs through which the preview and the PDF commands ask for files (not
    // owned); the platform's own dialogs until one is set.
    void SetFileDialogs(platform::IFileDialogs& fileDialogs) { fileDialogs_ = &fileDialogs; }

    // The filter expression computed when the window was last shown; the filter panel
    // falls back to it when all its inputs are empty.
    const std::string& DefaultFilter() const { return DefaultFilter_; }

    // Puts the keyboard focus into the surname input, where a new guest is typed first.
    void FocusSurname();

    // The guest record being edited or inserted and not saved yet, and the question that
    // settles it (true: nothing pending any more; false: the user stays).
    bool EditPending() const { return pendingEdit_.Pending(); }
    bool SettleEdit() { return pendingEdit_.Settle(); }
    // The guest table opened again with the filter it had (after the maintenance commands
    // closed it, or to show what other users changed); nothing while an edit is pending.
    void ShowCurrentData();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing asks about a pending edit first; Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- Layout (HostiaLayout.cpp, HostiaEditBox.cpp, HostiaFilterPanel.cpp).
    void CreateToolBar(const TImageList& images);
    void CreateGrid();
    void CreatePopupMenu(const TImageList& images);
    void CreateEditBox();
    void CreateButtonColumn();
    void CreateFilterPanel();
    void PlaceFilterPanel();
    QToolButton* AddToolButton(const char* name, const QString& hint, const QIcon& icon, void (THostiaForm::*handler)());
    QPushButton* AddButton(QWidget* owner, const char* name, const QString& caption, void (THostiaForm::*handler)());
    TDBEdit* AddDBEdit(const char* name, const char* field, bool upperCase);

    // ---- Showing and editing (Hostia.cpp).
    void FormShow();
    void tbNovyClick();
    void tbOpravClick();
    void tbZmazClick();
    void tbKoniecClick();
    void BitBtnZapisClick();
    void BitBtnNezapisClick();

    // ---- Filter panel and quick look-up (HostiaFilter.cpp).
    void BitBtnFilterClick();
    void btnFilterClick();
    void spPRIEZVISKOClick();  // the one handler of spPRIEZVISKO, spD_NAR and spOP

    // ---- Summary, copy and clipboard (HostiaCommands.cpp).
    void BitBtnSumClick();
    void mnuCopyClick();
    void mnuToClipboardClick();

    // ---- Printing (Hostia.cpp): the guest book report ("Tlač", "&Tlač": print or preview),
    // the registration-of-stay form of the current guest ("Hlásenie pobytu", and as PDF),
    // and the report's user function FNPLATIDAN (the tax rule).
    void tbTlacClick();
    void mnuTlacHlaseniePobytuClick();
    void mnuHlaseniePobytuPdfClick();
    void frHostiaUserFunction(const std::string& name, const std::array<std::string, 3>& args,
                              printing::report::TReportCalc& calc, printing::report::TRValue& result);

    // Opens the guest table with its filter when it is closed (the printing commands).
    void OpenGuests();

    TDM& dm_;
    platform::IDialogs& dialogs_;
    platform::IClipboard& clipboard_;
    std::unique_ptr<platform::IFileDialogs> ownFileDialogs_;
    platform::IFileDialogs* fileDialogs_;
    std::string DefaultFilter_;
    // The look-up counter, kept beside the spare dataset Query.
    std::unique_ptr<TQuickLookup> lookup_;
    TPendingEdit pendingEdit_;

    QToolBar* toolBar_ = nullptr;
    TDBGrid* DBgHostia = nullptr;
    QMenu* popupHostia = nullptr;
    QGroupBox* gbHostia = nullptr;
    TDBEdit* DBePRIEZVISKO = nullptr;
    TDBEdit* DBeD_NAR = nullptr;
    TDBEdit* DBeOP = nullptr;
    TDBComboBox* DBcbSTAT = nullptr;
    QPushButton* BitBtnNezapis = nullptr;
    QWidget* buttonColumn_ = nullptr;
    QFrame* FilterPanel1 = nullptr;
    TMaskEdit* fePRIEZVISKO = nullptr;
    TMaskEdit* feD_NAR = nullptr;
    TMaskEdit* feOP = nullptr;
    TMaskEdit* feMESTO = nullptr;
    TMaskEdit* feD_OD = nullptr;
    TMaskEdit* feD_DO = nullptr;
};

}  // namespace lodgera::ui
