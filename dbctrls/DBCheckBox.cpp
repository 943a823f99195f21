#include "dbctrls/DBCheckBox.h"

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

TDBCheckBox::TDBCheckBox(QWidget* parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent) : TFieldControl<QCheckBox>(caption, parent) {
    link_.OnDataChange = [this] { ShowField(); };
    ShowField();
}

void TDBCheckBox::SetValueChecked(const QString& value) {
    valueChecked_ = value;
    ShowField();
}

void TDBCheckBox::SetValueUnchecked(const QString& value) {
    valueUnchecked_ = value;
    ShowField();
}

void TDBCheckBox::ShowField() {
    const db::TField* field = link_.Field();
    Qt::CheckState state = Qt::Unchecked;
    if (field) {
        const QString text = field->IsNull() ? QString() : FieldText(field);
        // Grey remains for null or empty text, even when one of the two values is itself empty.
        state = Qt::PartiallyChecked;
        if (!text.isEmpty() && text.compare(valueChecked_, Qt::CaseInsensitive) == 0) state = Qt::Checked;
        else if (!text.isEmpty() && text.compare(valueUnchecked_, Qt::CaseInsensitive) == 0) state = Qt::Unchecked;
    }
    setCheckState(state);
}

void TDBCheckBox::nextCheckState() {
    db::TField* field = link_.Field();
    if (!field || !BeginEdit()) return;
    const bool check = checkState() != Qt::Checked;
    Change([&] { field->SetAsString((check ? valueChecked_ : valueUnchecked_).toStdString()); });
}

}  // namespace lodgera::ui
