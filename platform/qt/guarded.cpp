#include "platform/qt/guarded.h"

#include <QtGlobal>

#include "platform/qt/translation.h"

namespace lodgera::ui {

void ReportError(platform::IDialogs& dialogs, const std::exception& e) noexcept {
    try {
        dialogs.MessageBox(TranslatedMessage(e.what()), {}, platform::TMsgDlgType::Error, platform::mbOK);
    } catch (...) {
        // The error box itself failed (out of memory): the message is at least logged.
        qWarning("%s", e.what());
    }
}

void ReportUnknownError(platform::IDialogs& dialogs) noexcept {
    try {
        dialogs.MessageBox("Neočakávaná chyba.", {}, platform::TMsgDlgType::Error, platform::mbOK);
    } catch (...) {
        qWarning("Neočakávaná chyba.");
    }
}

}  // namespace lodgera::ui
