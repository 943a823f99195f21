// A titled group of radio buttons bound to one field: item i stores Values()[i] (its
// caption when it has no value). The button whose value equals the field's text is
// checked; none is when no value matches (no record, empty field). Choosing a button
// starts editing through the data source (refused, and the choice undone, when that
// cannot be done) and writes its value to the field at once. The buttons fill Columns()
// columns from top to bottom, then left to right.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

#include "dbctrls/FieldControl.h"

class QGridLayout;

namespace lodgera::ui {

class TDBRadioGroup : public TFieldControl<QGroupBox> {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& captions);
    const QStringList& Values() const { return values_; }
    void SetValues(const QStringList& values);
    int Columns() const { return columns_; }
    void SetColumns(int columns);  // at least 1

    // The checked button's index, -1 for none; the value it stores ("" for none).
    int ItemIndex() const { return buttons_.checkedId(); }
    QString Value() const;

private:
    QString ValueOf(int index) const;
    void Rebuild();
    void Check(int index);
    void ShowField();
    void ButtonChosen(int index);

    QStringList items_;
    QStringList values_;
    int columns_ = 1;
    QButtonGroup buttons_;
    QGridLayout* grid_;
};

}  // namespace lodgera::ui
