/*
 * Keeps a control in step with one named field: dataset events end in Show(), which drops the
 * pending mark and calls the control's display hook, and UpdateData() carries a pending value the
 * other way. The field pointer is cached per dataset, so events that may invalidate it clear
 * fieldDataSet_ before showing.
 */
#include "dbctrls/FieldDataLink.h"

#include "db/dataset.h"

namespace lodgera::ui {

void TFieldDataLink::SetFieldName(std::string name) {
    if (name == fieldName_) return;
    fieldName_ = std::move(name);
    fieldDataSet_ = nullptr;
    Show();
}

db::TField* TFieldDataLink::Field() const {
    db::TDataSet* ds = Active() ? DataSet() : nullptr;
    if (!ds) return nullptr;
    // A failed lookup is cached as well: field_ stays null until fieldDataSet_ is cleared.
    if (ds != fieldDataSet_) {
        fieldDataSet_ = ds;
        field_ = fieldName_.empty() ? nullptr : ds->FindField(fieldName_);
    }
    return field_;
}

bool TFieldDataLink::CanModify() const {
    const db::TField* field = Field();
    return !ReadOnly && field && !field->ReadOnly && !field->Calculated() && field->DataSet().CanModify();
}

bool TFieldDataLink::Edit() {
    if (CanModify()) db::TDataLink::Edit();
    return Editing();
}

void TFieldDataLink::Reset() { Show(); }

void TFieldDataLink::Show() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ActiveChanged() {
    fieldDataSet_ = nullptr;
    Show();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::DataSetChanged() {
    // Also heard when the data source is given another dataset in the same state.
    fieldDataSet_ = nullptr;
    Show();
}

void TFieldDataLink::LayoutChanged() {
    fieldDataSet_ = nullptr;
    Show();
}

void TFieldDataLink::RecordChanged(db::TField* field) {
    if (!field || field == Field()) Show();
}

void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    if (Field() && OnUpdateData) OnUpdateData();
    // Cleared after the hook returns, so a hook that throws leaves the value pending.
    modified_ = false;
}

}  // namespace lodgera::ui
