// An input bound to one field of the current record (TMaskEdit with a field data link).
//
// It shows the field's text whenever the record, or that field, changes, and nothing while
// the dataset is closed. Typing starts editing through the data source (AutoEdit); a key
// that cannot start it (dataset closed or read-only, AutoEdit off, field read-only) is
// refused, and so is a character that the field's kind does not take (a letter in a
// number). The typed text goes to the field when the record is posted (or earlier, when
// the input loses the focus); a text that the field cannot take (an invalid date) raises
// its conversion error from there and the record stays in editing.
//
// Without a mask the input takes at most the field's width of characters (text fields, and
// numbers of a table file); a number takes a decimal comma as well as a point. A refused
// value's message names the input's accessible name (its label's caption).
// With a mask the field's text is shown fitted to the mask: a date 4.3.2016 in the mask
// "90/90/0099;1;_" shows as "_4._3.2016" and reads " 4. 3.2016", which converts back to
// the same date; a masked input with nothing filled in clears the field.
#pragma once

#include "dbctrls/FieldControl.h"
#include "dbctrls/MaskEdit.h"

namespace lodgera::ui {

class TDBEdit : public TFieldControl<TMaskEdit> {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetEditMask(const QString& mask) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowField();
    void UpdateField();
};

}  // namespace lodgera::ui
