#include "dbctrls/DBEdit.h"

#include <QFocusEvent>
#include <QTimer>

#include "dbctrls/FieldText.h"

namespace lodgera::ui {

TDBEdit::TDBEdit(QWidget* parent) : TMaskEdit(parent) {
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] { UpdateField(); };
    SetEditGuard([this] { return link_.Edit(); });
    connect(this, &QLineEdit::textEdited, this, [this] { link_.Modified(); });
}

TDBEdit::~TDBEdit() {
    link_.OnDataChange = nullptr;
    link_.SetDataSource(nullptr);
}

void TDBEdit::ShowField() {
    const db::TField* field = link_.Field();
    // QLineEdit sets its text again on every setMaxLength, which would move the cursor.
    const int width = field && IsTextField(*field) ? field->Size() : 32767;
    if (!IsMasked() && maxLength() != width) setMaxLength(width);
    SetText(FieldText(field));
}

void TDBEdit::SetEditMask(const QString& mask) {
    TMaskEdit::SetEditMask(mask);
    ShowField();
}

void TDBEdit::UpdateField() {
    // A masked input with no position filled in stands for no value.
    const QString text = IsMasked() && !HasInput() ? QString() : Text();
    link_.Field()->SetAsString(text.toStdString());
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    TMaskEdit::focusOutEvent(event);
    // A menu or another window taking the focus does not leave the input.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (!link_.IsModified()) return;
    try {
        link_.UpdateRecord();
    } catch (...) {
        selectAll();
        QTimer::singleShot(0, this, [this] { setFocus(); });
        throw;
    }
    link_.Reset();
}

}  // namespace lodgera::ui
