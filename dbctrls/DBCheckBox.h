// A check box bound to one field: checked when the field's text is ValueChecked ("True"),
// unchecked when it is ValueUnchecked ("False"), letter case ignored; partly checked
// (grey) when the field has no value or another one, and unchecked without a record.
// Clicking (or Space) starts editing through the data source (refused when that cannot
// be done) and writes the other value to the field at once: checked from unchecked or
// grey, unchecked from checked.
#pragma once

#include <QCheckBox>

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

class TDBCheckBox : public TFieldControl<QCheckBox> {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    explicit TDBCheckBox(const QString& caption, QWidget* parent = nullptr);

    const QString& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& value);
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& value);

protected:
    void nextCheckState() override;

private:
    void ShowField();

    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

}  // namespace lodgera::ui
