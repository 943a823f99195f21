// What the field controls share: the binding to a field, the field's text as shown, and
// handing a pending value over when a control is left.
#pragma once

#include <QString>
#include <string>
#include <utility>

#include "db/datasource.h"
#include "db/field.h"
#include "dbctrls/ControlErrors.h"
#include "dbctrls/FieldDataLink.h"
#include "dbctrls/FieldInput.h"
#include "platform/dialogs.h"
#include "platform/qt/guarded.h"

class QFocusEvent;
class QWidget;

namespace lodgera::ui {

// A field control: the Qt widget Base bound through its link to one field of the current
// record of a data source. Its errors are reported as TControlErrors says.
template <class Base>
class TFieldControl : public Base, public TControlErrors {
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

protected:
    // Runs a change the user asked for (f); an error it raises is reported and the field's
    // value shown again. True when f ran to its end.
    template <class F>
    bool Change(F&& f) noexcept {
        if (RunGuarded(dialogs_, std::forward<F>(f))) return true;
        RunGuarded(dialogs_, [this] { link_.Reset(); });
        return false;
    }
    // Starts editing before a change (the edit guard of typing); false when editing cannot
    // start, or failed (reported).
    bool BeginEdit() noexcept {
        bool editing = false;
        Change([&] { editing = link_.Edit(); });
        return editing;
    }

    TFieldDataLink link_;
};

// The field's text; empty for no field.
QString FieldText(const db::TField* field);
// A text field, whose Size() is its width in characters.
bool IsTextField(const db::TField& field);

// Called from a control's focusOutEvent: a modified control hands its value to the field
// when the focus goes to another control of the program (not to a menu or another
// window, nor to a button pressed with the mouse, whose command settles the value), and
// then shows the field's value as stored. A value the field refuses is shown through
// `dialogs` (without one: logged), the typed text stays, and the focus is given back to
// the control (its text selected).
void UpdateOnExit(TFieldDataLink& link, QWidget& control, const QFocusEvent& event, platform::IDialogs* dialogs);

}  // namespace lodgera::ui
