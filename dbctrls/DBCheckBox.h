// A check box bound to one field: checked when the field's text is ValueChecked ("True"),
// unchecked when it is ValueUnchecked ("False"), letter case ignored; partly checked
// (grey) when the field has no value or another one, and unchecked without a record.
// Clicking (or Space) starts editing through the data source (refused when that cannot
// be done) and writes the other value to the field at once: checked from unchecked or
// grey, unchecked from checked.
#pragma once

#include <QCheckBox>
#include <string>

#include "db/datasource.h"
#include "dbctrls/FieldDataLink.h"

namespace lodgera::ui {

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    explicit TDBCheckBox(const QString& caption, QWidget* parent = nullptr);

    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::TDataSource* source) { link_.SetDataSource(source); }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(std::string name) { link_.SetFieldName(std::move(name)); }
    db::TField* Field() const { return link_.Field(); }

    const QString& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& value);
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& value);

    bool ReadOnly() const { return link_.ReadOnly; }
    void SetReadOnly(bool readOnly) { link_.ReadOnly = readOnly; }

protected:
    void nextCheckState() override;

private:
    void ShowField();

    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    TFieldDataLink link_;
};

}  // namespace lodgera::ui
