// The rooms dialog, shown modally from the main window.
#pragma once

#include <QDialog>

#include "platform/dialogs.h"

namespace lodgera::ui {

class TDM;

class TIzbyForm final : public QDialog {
    Q_OBJECT
public:
    TIzbyForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);

private:
    TDM& dm_;
    platform::IDialogs& dialogs_;
};

}  // namespace lodgera::ui
