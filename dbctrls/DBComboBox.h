// An editable combo box bound to one field: free text, or an item chosen from its list;
// typed text is completed from the items (letter case ignored). It shows the field's text
// of the current record. Typing or choosing starts editing through the data source (and
// is refused when that cannot be done); the text goes to the field when the record is
// posted or the combo box is left, as with TDBEdit. The upper-case option turns typed
// letters into capitals; the input takes at most the width of a text field.
#pragma once

#include <QComboBox>
#include <QStringList>

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

class TMaskEdit;

class TDBComboBox : public TFieldControl<QComboBox> {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    // The list. Use this rather than QComboBox::addItems, which would change the text shown.
    void SetItems(const QStringList& items);

    bool UpperCase() const;
    void SetUpperCase(bool upperCase);
protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowField();
    void ShowText(const QString& text);
    void ItemChosen(int index);

    TMaskEdit* edit_;
};

}  // namespace lodgera::ui
