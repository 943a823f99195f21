// What the field controls share: the field's text as shown, and handing a pending value
// over when a control is left.
#pragma once

#include <QString>

#include "db/field.h"

class QFocusEvent;
class QWidget;

namespace lodgera::ui {

class TFieldDataLink;

// The field's text; empty for no field.
QString FieldText(const db::TField* field);
// A text field, whose Size() is its width in characters.
bool IsTextField(const db::TField& field);

// Called from a control's focusOutEvent: a modified control hands its value to the field
// when the focus goes to another control of the program (not to a menu or another
// window), and then shows the field's value as stored. A value the field refuses raises
// its error from here, and the focus is given back to the control (its text selected).
void UpdateOnExit(TFieldDataLink& link, QWidget& control, const QFocusEvent& event);

}  // namespace lodgera::ui
