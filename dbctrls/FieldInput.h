// Text typed into an input, on its way to the input's field.
//
// Number inputs take at most as many characters as the field's stored text holds, and a
// decimal comma as well as a point (the table file always stores the point). A value that
// the field refuses is reported with the caption the user sees beside the input (its
// label, a grid column's title), not with the field's internal name.
#pragma once

#include <QChar>
#include <QString>

#include "db/field.h"

namespace lodgera::ui {

// Characters an input of the field takes: a text field's size, a stored number's width,
// but never fewer than `shown` (the field's text as shown now); 32767 for no limit.
int InputWidth(const db::TField& field, int shown);

// Whether a character may be typed into the field: whole numbers take digits and signs,
// other numbers also a decimal comma or point and an exponent; other kinds take anything.
bool IsValidChar(const db::TField& field, QChar c);

// The typed text as the field reads it: in a number with decimals a comma and a point
// both stand for the decimal separator.
std::string InputText(const db::TField& field, const QString& text);

// Hands a typed text to the field. A text the field refuses (not a number or not a date,
// wider than the field or out of its range) raises db::EDatabaseError with a message that
// names `caption` and says what to do; the field keeps its value. Errors of the field's
// change handlers pass as they are.
void WriteInput(db::TField& field, const QString& text, const QString& caption);

}  // namespace lodgera::ui
