// A drop-down list bound to one field (the key), whose items come from a second data
// source: for each record of the list dataset its ListField text, standing for its
// KeyField value (e.g. the rooms' IZBA, both key and shown field).
//
// The list is read again from the list dataset each time it drops down (or the keyboard
// chooses in it), never kept: the list dataset's current record is restored afterwards,
// and a list dataset in editing is not moved (its current record is the only item).
// Choosing an item starts editing through the data source (refused when that cannot be
// done) and writes the item's key to the field at once. Closed, it shows the list text
// of the field's key: the key itself when ListField is KeyField or empty, else the text
// found by reading the list dataset (the key when no record has it).
#pragma once

#include <QComboBox>

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

class TDBLookupComboBox : public TFieldControl<QComboBox> {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // REQUIRES: the list source outlives this control, or is set to null first.
    db::TDataSource* ListSource() const { return listSource_; }
    void SetListSource(db::TDataSource* source);
    const std::string& KeyField() const { return keyField_; }
    void SetKeyField(std::string name);
    const std::string& ListField() const { return listField_; }
    void SetListField(std::string name);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct TItem {
        QString Text, Key;
    };
    // The list dataset's records as items (nothing while it is closed or lacks the fields).
    std::vector<TItem> ReadList();
    QString ShownTextOf(const QString& key);
    void ShowItems(const std::vector<TItem>& items, const QString& key);
    void ShowField();
    void ItemChosen(int index);

    db::TDataSource* listSource_ = nullptr;
    std::string keyField_;
    std::string listField_;
};

}  // namespace lodgera::ui
