// A read-only text showing one field of the current record (nothing while closed).
#pragma once

#include <QLabel>

#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

class TDBText : public TFieldControl<QLabel> {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

private:
};

}  // namespace lodgera::ui
