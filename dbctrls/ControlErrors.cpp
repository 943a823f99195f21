#include "dbctrls/ControlErrors.h"

#include <QWidget>

namespace lodgera::ui {

void SetControlDialogs(QWidget& window, platform::IDialogs& dialogs) {
    if (auto* control = dynamic_cast<TControlErrors*>(&window)) control->SetDialogs(&dialogs);
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<TControlErrors*>(child)) control->SetDialogs(&dialogs);
}

}  // namespace lodgera::ui
