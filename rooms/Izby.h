// The rooms dialog: the rooms table in an editable grid with a vertical navigator,
// shown modally from the main window. It opens the table when shown and leaves it open.
#pragma once

#include <QDialog>

#include "platform/dialogs.h"

namespace lodgera::ui {

class TDBGrid;
class TDBNavigator;
class TDM;

class TIzbyForm final : public QDialog {
    Q_OBJECT
public:
    TIzbyForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);
    ~TIzbyForm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens the rooms table (DM.TIzby) unless it is open; run each time the dialog shows.
    void FormShow();
    void FitGrid();

    TDM& dm_;
    platform::IDialogs& dialogs_;
    TDBGrid* DBGrid1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
};

}  // namespace lodgera::ui
