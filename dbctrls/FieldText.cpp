/*
 * Converts a field's value to a QString for display and tells the three string field types from
 * all others.
 */
#include "dbctrls/FieldText.h"

namespace lodgera::ui {

QString FieldText(const db::TField* field) {
    return field ? QString::fromStdString(field->AsString()) : QString();
}

bool IsTextField(const db::TField& field) {
    const db::TFieldType type = field.DataType();
    return type == db::ftString || type == db::ftFixedChar || type == db::ftWideString;
}

}  // namespace lodgera::ui
