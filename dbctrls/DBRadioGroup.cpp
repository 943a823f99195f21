/*
 * Maps a field's text to one checked radio button, and a clicked button back to the field. Both
 * directions go through ValueOf, and the button ids in the group equal the item indexes. Field
 * changes and new items, values or columns end in ShowField, which does not write to the field:
 * setChecked does not fire idClicked, so ButtonChosen runs for clicks alone.
 */
#include "dbctrls/DBRadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

TDBRadioGroup::TDBRadioGroup(QWidget* parent) : TFieldControl<QGroupBox>(parent), grid_(new QGridLayout(this)) {
    link_.OnDataChange = [this] { ShowField(); };
    connect(&buttons_, &QButtonGroup::idClicked, this, Guarded(dialogs_, this, &TDBRadioGroup::ButtonChosen));
}

void TDBRadioGroup::SetItems(const QStringList& captions) {
    items_ = captions;
    Rebuild();
}

void TDBRadioGroup::SetValues(const QStringList& values) {
    values_ = values;
    ShowField();
}

void TDBRadioGroup::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    Rebuild();
}

QString TDBRadioGroup::ValueOf(int index) const {
    if (index < 0) return {};
    // With items "Yes", "No" and the single value "1", index 0 gives "1" and index 1 falls back to
    // its caption "No".
    return index < values_.size() ? values_[index] : items_.value(index);
}

QString TDBRadioGroup::Value() const { return ValueOf(ItemIndex()); }

void TDBRadioGroup::Rebuild() {
    for (QAbstractButton* b : buttons_.buttons()) delete b;
    const int count = static_cast<int>(items_.size());
    // Rounded up: 5 items in 2 columns give 3 rows, so item 4 lands in row 1, column 1. Without
    // items rows is 0, but the loop that divides by it does not run.
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(items_[i], this);
        buttons_.addButton(button, i);
        grid_->addWidget(button, i % rows, i / rows);
    }
    ShowField();
}

void TDBRadioGroup::Check(int index) {
    if (index == ItemIndex()) return;
    // Index -1 has no button and falls through to the unchecking below.
    if (QAbstractButton* b = buttons_.button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is checked only this way.
    buttons_.setExclusive(false);
    if (QAbstractButton* b = buttons_.checkedButton()) b->setChecked(false);
    buttons_.setExclusive(true);
}

void TDBRadioGroup::ShowField() {
    const db::TField* field = link_.Field();
    int index = -1;
    // A null field checks nothing, even when some item's value is empty. Among equal values the
    // first item wins.
    if (field && !field->IsNull()) {
        const QString text = FieldText(field);
        for (int i = 0; i < items_.size() && index < 0; ++i)
            if (ValueOf(i) == text) index = i;
    }
    Check(index);
}

// The button is checked already; its value is kept only when editing can start.
void TDBRadioGroup::ButtonChosen(int index) {
    db::TField* field = link_.Field();
    const QString value = ValueOf(index);
    Change([&] {
        // Clicking the value the field already has starts no edit.
        if (field && FieldText(field) != value && link_.Edit()) field->SetAsString(value.toStdString());
        else ShowField();
    });
}

}  // namespace lodgera::ui
