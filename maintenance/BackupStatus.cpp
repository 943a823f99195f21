/*
 * Shows the stored date of the last backup and turns red when it is too old.
 */
#include "maintenance/BackupStatus.h"

#include <QGuiApplication>

#include "maintenance/LastBackup.h"
#include "platform/convert.h"

namespace lodgera::ui {

namespace {
constexpr double MaxAgeDays = 7;
}

TBackupStatus::TBackupStatus(platform::IClock& clock, QWidget* parent) : QLabel(parent), clock_(clock) {
    setObjectName("BackupStatus");
    Refresh();
}

void TBackupStatus::Refresh() {
    const std::optional<platform::TDateTime> last = LastBackupDate();
    const std::string when = last ? platform::DateToStr(*last) : "žiadna";
    setText(QString::fromStdString("Posledná záloha: " + when));
    // Exactly 7 days is still in time, 8 is overdue.
    overdue_ = !last || clock_.Today() - *last > MaxAgeDays;
    QPalette p = palette();
    // The normal colour comes from the application, as the label's own palette may still hold red.
    p.setColor(QPalette::WindowText, overdue_ ? QColor(Qt::red) : QGuiApplication::palette().color(QPalette::WindowText));
    setPalette(p);
}

}  // namespace lodgera::ui
