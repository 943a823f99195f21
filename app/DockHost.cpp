#include "app/DockHost.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QResizeEvent>

#include <mutex>

namespace lodgera::ui {

namespace {

// A docked window to accessibility tools: named by its caption, and while it is covered by
// the window in front, not showing and without children (a reader would otherwise read
// the controls under the window the user sees).
class TDockedAccessible final : public QAccessibleWidget {
public:
    TDockedAccessible(QWidget* window, const TDockHost* host) : QAccessibleWidget(window), host_(host) {}

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) s = widget()->windowTitle();
        return s;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Covered()) s.invisible = true;
        return s;
    }
    int childCount() const override { return Covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return Covered() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return Covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return Covered() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

private:
    bool Covered() const { return host_ && host_->Behind(widget()); }
    QPointer<const TDockHost> host_;
};

QAccessibleInterface* DockedAccessibleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* window = static_cast<QWidget*>(object);
    const auto* host = qobject_cast<const TDockHost*>(window->parentWidget());
    return host && host->Docked().contains(window) ? new TDockedAccessible(window, host) : nullptr;
}

}  // namespace

TDockHost::TDockHost(QWidget* parent) : QWidget(parent) {
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&DockedAccessibleFactory); });
    setObjectName("ClientArea");
}

TDockHost::~TDockHost() {
    for (const auto& w : docked_)
        if (w) w->removeEventFilter(this);
}

void TDockHost::Anchor(QWidget* child, QRect designRect) {
    child->setParent(this);
    // QRect::right() is left + width - 1, hence the extra -1: left 224 and width 227 give right
    // 450 and a margin of 676 - 450 - 1 = 225.
    anchored_.push_back({child, designRect.height(),
                         QMargins(designRect.left(), 0, kDesignSize.width() - designRect.right() - 1,
                                  kDesignSize.height() - designRect.bottom() - 1)});
    Layout();
}

void TDockHost::AddDockable(QWidget* window) {
    if (!dockable_.contains(window)) dockable_.push_back(window);
    updateGeometry();
}

QSize TDockHost::minimumSizeHint() const {
    QSize least(0, 0);
    for (const auto& w : dockable_)
        if (w) least = least.expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    return least;
}

QSize TDockHost::sizeHint() const {
    QSize whole = kDesignSize;
    for (const auto& w : dockable_)
        if (w) whole = whole.expandedTo(w->sizeHint());
    return whole.expandedTo(minimumSizeHint());
}

bool TDockHost::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void TDockHost::Dock(QWidget* window) {
    if (!docked_.contains(window)) {
        // Client alignment: the window becomes a plain child filling the area.
        window->setParent(this, Qt::Widget);
        docked_.push_back(window);
        window->installEventFilter(this);
        // An interface made while the window stood alone is dropped, so that the next
        // query makes the docked window's own.
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
            iface && !dynamic_cast<TDockedAccessible*>(iface)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
    window->setGeometry(rect());
    // Raised before it is shown, so that it is in front (and enabled) when its show
    // handler runs.
    window->raise();
    window->show();
    UpdateBehind();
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

bool TDockHost::Behind(const QWidget* window) const {
    return window && window->isVisible() && docked_.contains(const_cast<QWidget*>(window)) && window != Front();
}

void TDockHost::UpdateBehind() {
    for (const auto& w : docked_) {
        if (!w) continue;
        const bool behind = Behind(w);
        if (w->testAttribute(Qt::WA_ForceDisabled) == behind) continue;
        w->setEnabled(!behind);
        QAccessibleEvent event(w.data(), behind ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

bool TDockHost::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !docked_.contains(w)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Hide:
        UpdateBehind();
        // A window hidden with the main window (closing, minimizing) is not hidden by itself.
        if (w->isHidden()) emit WindowHidden(w);
        break;
    case QEvent::Show:
    case QEvent::ZOrderChange:
        UpdateBehind();
        break;
    default:
        break;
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
        // An area narrower than both margins would otherwise give a negative width.
        const int width = qMax(0, this->width() - a.Margins.left() - a.Margins.right());
        a.Child->setGeometry(a.Margins.left(), this->height() - a.Margins.bottom() - a.Height, width, a.Height);
    }
    for (const auto& w : docked_)
        if (w) w->setGeometry(rect());
}

}  // namespace lodgera::ui
