#include "dbctrls/FieldControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "dbctrls/FieldDataLink.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

QString FieldText(const db::TField* field) {
    return field ? QString::fromStdString(field->AsString()) : QString();
}

bool IsTextField(const db::TField& field) {
    const db::TFieldType type = field.DataType();
    return type == db::ftString || type == db::ftFixedChar || type == db::ftWideString;
}

void UpdateOnExit(TFieldDataLink& link, QWidget& control, const QFocusEvent& event, platform::IDialogs* dialogs) {
    if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason) return;
    // A press on a button leaves the typed value to the button's command: saving hands it
    // over (and reports a refusal), discarding drops it. Checked here, the refusal's box
    // would come up in the middle of the press and swallow the click.
    if (event.reason() == Qt::MouseFocusReason && qobject_cast<QAbstractButton*>(QApplication::focusWidget())) return;
    if (!link.IsModified()) return;
    const auto focusBack = [&control] {
        QTimer::singleShot(0, &control, [c = QPointer<QWidget>(&control)] {
            if (!c) return;
            c->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(c.data())) edit->selectAll();
            else if (auto* combo = qobject_cast<QComboBox*>(c.data()); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
        });
    };
    if (!RunGuarded(dialogs, [&link] { link.UpdateRecord(); })) {
        focusBack();
        return;
    }
    link.Reset();
}

}  // namespace lodgera::ui
