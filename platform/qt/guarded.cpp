/*
 * Turns a caught error into an error box, or into a log line when there is no dialogs service or
 * showing the box throws. The functions run inside the catch blocks of RunGuarded, which is
 * noexcept, so a second exception leaving them would end the program.
 */
#include "platform/qt/guarded.h"

#include <QtGlobal>

#include "platform/qt/translation.h"

namespace lodgera::ui {

namespace {
constexpr const char* kUnknownError = "Neočakávaná chyba.";
}

void ReportError(platform::IDialogs& dialogs, const std::exception& e) noexcept {
    try {
        // Translating stands inside the try as well: if it throws, the untranslated text is
        // logged.
        dialogs.MessageBox(TranslatedMessage(e.what()), {}, platform::TMsgDlgType::Error, platform::mbOK);
    } catch (...) {
        // The error box itself failed (out of memory): the message is at least logged.
        qWarning("%s", e.what());
    }
}

void ReportUnknownError(platform::IDialogs& dialogs) noexcept {
    try {
        dialogs.MessageBox(kUnknownError, {}, platform::TMsgDlgType::Error, platform::mbOK);
    } catch (...) {
        qWarning("%s", kUnknownError);
    }
}

void ReportError(platform::IDialogs* dialogs, const std::exception& e) noexcept {
    if (dialogs) ReportError(*dialogs, e);
    else qWarning("%s", e.what());
}

void ReportUnknownError(platform::IDialogs* dialogs) noexcept {
    if (dialogs) ReportUnknownError(*dialogs);
    else qWarning("%s", kUnknownError);
}

}  // namespace lodgera::ui
