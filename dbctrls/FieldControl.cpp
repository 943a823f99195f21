#include "dbctrls/FieldControl.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "dbctrls/FieldDataLink.h"
#include "platform/formatsettings.h"

namespace lodgera::ui {

QString FieldText(const db::TField* field) {
    return field ? QString::fromStdString(field->AsString()) : QString();
}

bool IsTextField(const db::TField& field) {
    const db::TFieldType type = field.DataType();
    return type == db::ftString || type == db::ftFixedChar || type == db::ftWideString;
}

bool IsValidChar(const db::TField& field, QChar c) {
    const bool sign = c == u'+' || c == u'-';
    switch (field.ValueType()) {
        case db::TVarType::Integer: return c.isDigit() || sign;
        case db::TVarType::Float:
            return c.isDigit() || sign || c == u'E' || c == u'e' ||
                   c == QChar::fromLatin1(platform::FormatSettings().DecimalSeparator);
        default: return true;
    }
}

void UpdateOnExit(TFieldDataLink& link, QWidget& control, const QFocusEvent& event, platform::IDialogs* dialogs) {
    if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason) return;
    if (!link.IsModified()) return;
    if (RunGuarded(dialogs, [&] {
            link.UpdateRecord();
            link.Reset();
        }))
        return;
    QTimer::singleShot(0, &control, [c = QPointer<QWidget>(&control)] {
        if (!c) return;
        c->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(c.data())) edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(c.data()); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    });
}

}  // namespace lodgera::ui
