// The reservation calendar window: docked into the main window and shown non-modally.
#pragma once

#include <QWidget>

#include "platform/clock.h"
#include "platform/dialogs.h"

namespace lodgera::ui {

class TDM;

class TReserveForm final : public QWidget {
    Q_OBJECT
public:
    TReserveForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);

private:
    TDM& dm_;
    platform::IDialogs& dialogs_;
};

}  // namespace lodgera::ui
