#include "dbctrls/DBEdit.h"

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

TDBEdit::TDBEdit(QWidget* parent) : TFieldControl<TMaskEdit>(parent) {
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] { UpdateField(); };
    SetEditGuard([this] { return BeginEdit(); });
    SetCharFilter([this](QChar c) { return !Field() || IsValidChar(*Field(), c); });
    connect(this, &QLineEdit::textEdited, this, Guarded(dialogs_, [this] { link_.Modified(); }));
}

void TDBEdit::ShowField() {
    const db::TField* field = link_.Field();
    const QString text = FieldText(field);
    // QLineEdit sets its text again on every setMaxLength, which would move the cursor.
    const int width = field ? InputWidth(*field, static_cast<int>(text.size())) : 32767;
    if (!IsMasked() && maxLength() != width) setMaxLength(width);
    SetText(text);
}

void TDBEdit::SetEditMask(const QString& mask) {
    TMaskEdit::SetEditMask(mask);
    ShowField();
}

void TDBEdit::UpdateField() {
    // A masked input with no position filled in stands for no value.
    const QString text = IsMasked() && !HasInput() ? QString() : Text();
    db::TField& field = *link_.Field();
    const QString caption = accessibleName().isEmpty() ? QString::fromStdString(field.FieldName()) : accessibleName();
    WriteInput(field, text, caption);
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    TMaskEdit::focusOutEvent(event);
    UpdateOnExit(link_, *this, *event, dialogs_);
}

}  // namespace lodgera::ui
