// What the field controls share: the binding to a field, the field's text as shown, and
// handing a pending value over when a control is left.
#pragma once

#include <QString>
#include <string>

#include "db/datasource.h"
#include "db/field.h"
#include "dbctrls/FieldDataLink.h"
#include "dbctrls/FieldInput.h"
#include "platform/dialogs.h"

class QFocusEvent;
class QWidget;

namespace lodgera::ui {

// A field control: the Qt widget Base bound through its link to one field of the current
// record of a data source.
template <class Base>
class TFieldControl : public Base {
public:
    using Base::Base;

    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::TDataSource* source) { link_.SetDataSource(source); }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(std::string name) { link_.SetFieldName(std::move(name)); }
    // The bound field; null while the dataset is closed or has no such field.
    db::TField* Field() const { return link_.Field(); }

    // The control takes no changes even while the dataset could edit.
    bool ReadOnly() const { return link_.ReadOnly; }
    void SetReadOnly(bool readOnly) { link_.ReadOnly = readOnly; }

    // The service that shows a value refused when the control is left; not owned. Without
    // one the refusal is raised to the application's last resort.
    void SetDialogs(platform::IDialogs* dialogs) { dialogs_ = dialogs; }

protected:
    TFieldDataLink link_;
    platform::IDialogs* dialogs_ = nullptr;
};

// The field's text; empty for no field.
QString FieldText(const db::TField* field);
// A text field, whose Size() is its width in characters.
bool IsTextField(const db::TField& field);

// Called from a control's focusOutEvent: a modified control hands its value to the field
// when the focus goes to another control of the program (not to a menu or another
// window, nor to a button pressed with the mouse, whose command settles the value), and
// then shows the field's value as stored. A value the field refuses is shown through
// `dialogs` (without one: raised from here), the typed text stays, and the focus is given
// back to the control (its text selected).
void UpdateOnExit(TFieldDataLink& link, QWidget& control, const QFocusEvent& event, platform::IDialogs* dialogs);

}  // namespace lodgera::ui
