/*
 * Sets the label to the bound field's text at each data change.
 */
#include "dbctrls/DBText.h"

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

TDBText::TDBText(QWidget* parent) : TFieldControl<QLabel>(parent) {
    // Markup in the data is shown as typed.
    setTextFormat(Qt::PlainText);
    link_.OnDataChange = [this] { setText(FieldText(link_.Field())); };
}

}  // namespace lodgera::ui
