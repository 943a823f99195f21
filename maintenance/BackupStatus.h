// The main window's status-bar text with the date of the last complete backup: red when
// there has been none or it is more than 7 days old.
#pragma once

#include <QLabel>

#include "platform/clock.h"

namespace lodgera::ui {

class TBackupStatus final : public QLabel {
    Q_OBJECT
public:
    explicit TBackupStatus(platform::IClock& clock, QWidget* parent = nullptr);

    // Reads the date again (after a backup).
    void Refresh();
    // Whether the text warns (red).
    bool Overdue() const { return overdue_; }

private:
    platform::IClock& clock_;
    bool overdue_ = true;
};

}  // namespace lodgera::ui
