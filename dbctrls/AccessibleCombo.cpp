#include "dbctrls/AccessibleCombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include <mutex>

namespace lodgera::ui {

namespace {

class TComboAccessible final : public QAccessibleWidget {
public:
    explicit TComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        const QComboBox* combo = Combo();
        return combo->isEditable() && combo->lineEdit() ? combo->lineEdit()->text() : combo->currentText();
    }

    // The list first, then the text box of an editable combo box.
    int childCount() const override { return Editor() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Editor()) return QAccessible::queryAccessibleInterface(Editor());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == Combo()->view()) return 0;
        if (Editor() && child->object() == Editor()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* editor = Editor();
        if (editor && editor->isVisible() && QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()).contains(x, y))
            return child(1);
        return nullptr;
    }
    // The combo box keeps the keyboard focus for its text box.
    QAccessibleInterface* focusChild() const override { return Editor() ? child(1) : nullptr; }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QComboBox* combo = Combo();
        if (combo->view()->isVisible()) combo->hidePopup();
        else combo->showPopup();
    }

private:
    QLineEdit* Editor() const { return Combo()->isEditable() ? Combo()->lineEdit() : nullptr; }
};

QAccessibleInterface* ComboAccessibleFactory(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo ? new TComboAccessible(combo) : nullptr;
}

}  // namespace

void InstallComboAccessibility() {
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&ComboAccessibleFactory); });
}

}  // namespace lodgera::ui
