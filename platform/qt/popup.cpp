/*
 * Puts one event filter on the application object, which closes an open popup at Esc and consumes
 * the key before any shortcut is matched. EscapeClicks makes sure of the filter first and then
 * binds the window's Esc to a button, so the button is clicked when no popup took the key.
 */
#include "platform/qt/popup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace lodgera::ui {

namespace {

class TPopupEscapeFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // The shortcut-override event comes before any shortcut is looked up; consuming it
    // (accepted) keeps every shortcut from seeing the key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The test itself closes the popup, so the key must be compared first; otherwise any key
        // would close it.
        if (key->key() != Qt::Key_Escape || !CloseActivePopup()) return QObject::eventFilter(watched, event);
        key->accept();
        return true;
    }
};

}  // namespace

bool CloseActivePopup() {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget())) combo->hidePopup();
    else popup->close();
    return true;
}

void KeepEscapeForPopups() {
    static QPointer<TPopupEscapeFilter> filter;
    // The QPointer turns null when the application deletes the filter, so a later application
    // object gets a new one.
    if (filter || !qApp) return;
    filter = new TPopupEscapeFilter(qApp);  // lives as long as the application
    qApp->installEventFilter(filter);
}

void EscapeClicks(QWidget& window, QAbstractButton& button) {
    KeepEscapeForPopups();
    // Owned by the window; the context leaves out other top-level windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, &button, &QAbstractButton::click);
}

}  // namespace lodgera::ui
