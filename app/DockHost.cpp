#include "app/DockHost.h"

#include <QResizeEvent>

namespace lodgera::ui {

TDockHost::TDockHost(QWidget* parent) : QWidget(parent) { setObjectName("ClientArea"); }

void TDockHost::Anchor(QWidget* child, QRect designRect) {
    child->setParent(this);
    anchored_.push_back({child, designRect.height(),
                         QMargins(designRect.left(), 0, kDesignSize.width() - designRect.right() - 1,
                                  kDesignSize.height() - designRect.bottom() - 1)});
    Layout();
}

void TDockHost::Dock(QWidget* window) {
    if (!docked_.contains(window)) {
        // Client alignment: the window becomes a plain child filling the area.
        window->setParent(this, Qt::Widget);
        docked_.push_back(window);
        window->installEventFilter(this);
    }
    window->setGeometry(rect());
    window->show();
    window->raise();
}

// Qt keeps the children in stacking order, the top one last.
QWidget* TDockHost::Front() const {
    const QObjectList& order = children();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (w && w->isVisible() && docked_.contains(w)) return w;
    }
    return nullptr;
}

// A window hidden with the main window (closing, minimizing) is not hidden by itself.
bool TDockHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isHidden() && docked_.contains(w)) emit WindowHidden(w);
    }
    return QWidget::eventFilter(watched, event);
}

void TDockHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void TDockHost::Layout() {
    for (const TAnchored& a : anchored_) {
        if (!a.Child) continue;
        const int width = qMax(0, this->width() - a.Margins.left() - a.Margins.right());
        a.Child->setGeometry(a.Margins.left(), this->height() - a.Margins.bottom() - a.Height, width, a.Height);
    }
    for (const auto& w : docked_)
        if (w) w->setGeometry(rect());
}

}  // namespace lodgera::ui
