// A data link bound to one field of its data source's dataset, by name: the link through
// which a field control shows the current record's value and hands its own back.
//
// The control fills the hooks: OnDataChange (show Field()'s value, or nothing when Field()
// is null), OnEditingChange, OnUpdateData (write the pending value into Field()). A control
// calls Edit() before it changes its value (false: refuse the change) and Modified() after;
// only a modified control is asked for its value when the dataset posts (or when the
// control hands it over itself through UpdateRecord()). A link that is destroyed calls no
// hook (the base class detaches it after the hooks are gone), so a control may own its link.
#pragma once

#include <functional>
#include <string>

#include "db/datalink.h"
#include "db/field.h"

namespace lodgera::ui {

class TFieldDataLink final : public db::TDataLink {
public:
    TFieldDataLink() = default;

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name);
    // The bound field of the open dataset; null while closed or when it has no such field.
    db::TField* Field() const;

    // The field may be written: the link, the field and the dataset allow it.
    bool CanModify() const;
    // Starts editing through the data source when the field may be written (AutoEdit);
    // true when the dataset is then editing or inserting. May raise the dataset's errors
    // (e.g. a record locked by another user).
    bool Edit();
    // The control's value differs from the field's.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Drops the control's pending value: the field's value is shown again.
    void Reset();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void DataSetChanged() override;
    void LayoutChanged() override;
    void RecordChanged(db::TField* field) override;
    void UpdateData() override;

private:
    void Show();

    std::string fieldName_;
    // The field found for fieldDataSet_; looked up again whenever the link's dataset is
    // another one, it opens or closes, or its fields change.
    mutable db::TField* field_ = nullptr;
    mutable db::TDataSet* fieldDataSet_ = nullptr;
    bool modified_ = false;
};

}  // namespace lodgera::ui
