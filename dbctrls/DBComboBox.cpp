#include "dbctrls/DBComboBox.h"

#include <QSignalBlocker>

#include "dbctrls/AccessibleCombo.h"
#include "dbctrls/FieldControl.h"
#include "dbctrls/MaskEdit.h"

namespace lodgera::ui {

TDBComboBox::TDBComboBox(QWidget* parent) : TFieldControl<QComboBox>(parent), edit_(new TMaskEdit) {
    InstallComboAccessibility();
    setEditable(true);
    setLineEdit(edit_);  // keeps the default completer: inline, letter case ignored
    setInsertPolicy(QComboBox::NoInsert);
    edit_->SetEditGuard([this] { return BeginEdit(); });
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] { link_.Field()->SetAsString(currentText().toStdString()); };
    connect(edit_, &QLineEdit::textEdited, this, Guarded(dialogs_, [this] { link_.Modified(); }));
    connect(this, &QComboBox::activated, this, Guarded(dialogs_, this, &TDBComboBox::ItemChosen));
}

void TDBComboBox::SetItems(const QStringList& items) {
    const QString text = currentText();
    {
        const QSignalBlocker block(this);
        clear();
        addItems(items);
    }
    ShowText(text);
}

bool TDBComboBox::UpperCase() const { return edit_->UpperCase(); }

void TDBComboBox::SetUpperCase(bool upperCase) { edit_->SetUpperCase(upperCase); }

void TDBComboBox::ShowField() {
    const db::TField* field = link_.Field();
    const int width = field && IsTextField(*field) ? field->Size() : 32767;
    if (edit_->maxLength() != width) edit_->setMaxLength(width);
    ShowText(FieldText(field));
}

// The item of that text becomes current, or none; the same text shown again changes nothing.
void TDBComboBox::ShowText(const QString& text) {
    if (text == currentText() && currentIndex() == findText(text, Qt::MatchExactly)) return;
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text, Qt::MatchExactly));
    edit_->SetText(text);
}

// An item chosen from the list (with the mouse or the arrow keys) has already replaced
// the text; it is kept only when editing can start.
void TDBComboBox::ItemChosen(int index) {
    const QString chosen = itemText(index);
    if (!BeginEdit()) {
        ShowField();
        return;
    }
    ShowText(chosen);
    link_.Modified();
}

void TDBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    UpdateOnExit(link_, *this, *event, dialogs_);
}

}  // namespace lodgera::ui
