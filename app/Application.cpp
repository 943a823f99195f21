#include "app/Application.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/qt/translation.h"

namespace lodgera::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: the platform would append it to every window's title ("O aplikácií
    // — Lodgera"); the main window's title is "Lodgera" itself.
    setApplicationName("Lodgera");
    installEventFilter(this);
}

TApplication::~TApplication() = default;

TApplication* App() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::Terminate() {
    terminated_ = true;
    closeAllWindows();
    quit();
}

void TApplication::ShowException(const std::exception& e) {
    if (dialogs_) dialogs_->MessageBox(TranslatedMessage(e.what()), {}, platform::TMsgDlgType::Error, platform::mbOK);
    else qWarning("%s", e.what());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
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
