// The guest book window: docked into the main window and shown non-modally.
#pragma once

#include <QWidget>

#include "platform/dialogs.h"

namespace lodgera::ui {

class TDM;

class THostiaForm final : public QWidget {
    Q_OBJECT
public:
    THostiaForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);

private:
    TDM& dm_;
    platform::IDialogs& dialogs_;
};

}  // namespace lodgera::ui
