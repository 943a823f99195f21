// Field texts as the controls show them.
#pragma once

#include <QString>

#include "db/field.h"

namespace lodgera::ui {

// The field's text; empty for no field.
QString FieldText(const db::TField* field);
// A text field, whose Size() is its width in characters.
bool IsTextField(const db::TField& field);

}  // namespace lodgera::ui
