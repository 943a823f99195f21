// The data module: owns the table datasets and sets the program's date format.
#pragma once

#include <QObject>

#include "platform/clock.h"

namespace lodgera::ui {

class TDM final : public QObject {
    Q_OBJECT
public:
    // Creation runs DataModuleCreate. No table is opened here.
    explicit TDM(platform::IClock& clock, QObject* parent = nullptr);

    platform::IClock& Clock() const { return clock_; }

private:
    // Sets, for the whole process, the short date format "d.m.yyyy" and the date
    // separator ".": every date shown, typed or converted uses them from now on.
    void DataModuleCreate();

    platform::IClock& clock_;
};

}  // namespace lodgera::ui
