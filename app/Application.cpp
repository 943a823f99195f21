#include "app/Application.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "dbctrls/AccessibleCombo.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: the platform would append it to every window's title ("O aplikácií
    // — Lodgera"); the main window's title is "Lodgera" itself.
    setApplicationName("Lodgera");
    installEventFilter(this);
    InstallComboAccessibility();  // every combo box, the plain ones too, named by its caption
}

TApplication::~TApplication() = default;

TApplication* App() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::Terminate() {
    terminated_ = true;
    closeAllWindows();
    quit();
}

void TApplication::ShowException(const std::exception& e) {
    ReportError(dialogs_, e);
}

// The last resort: commands and handlers report their own errors (platform/qt/guarded.h),
// so an error that gets here escaped them, through Qt's own frames. It is logged as such
// and shown; the event counts as not handled.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical("An error escaped its handler (event %d): %s", static_cast<int>(event->type()), e.what());
        ShowException(e);
    } catch (...) {
        qCritical("An unknown error escaped its handler (event %d)", static_cast<int>(event->type()));
        ReportUnknownError(dialogs_);
    }
    return false;
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    // Qt's own tool tips vanish after a time derived from the text length; show them
    // ourselves so that every hint stays up for the hint hide pause.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->toolTip().isEmpty()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, hintHidePause_);
            return true;
        }
    }
    return QApplication::eventFilter(watched, event);
}

}  // namespace lodgera::ui
