// The box of the day shown in "Dnes": the day in the short date format ("5.7.2026"), typed
// over as free text and read when the typing is finished (Enter, or leaving the box), or
// picked in the calendar that its button, Alt+Down or F4 opens.
#pragma once

#include <QLineEdit>

#include "platform/datetime.h"
#include "platform/dialogs.h"

class QCalendarWidget;

namespace lodgera::ui {

class TDayEdit final : public QLineEdit {
    Q_OBJECT
public:
    TDayEdit(platform::IDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the day (the text typed so far is dropped).
    void ShowDay(platform::TDateTime day);
    // The text read as a day in the short date format; a short text ("5.7", "5") is
    // completed from the day shown, an empty one is that day. Raises EConvertError with
    // the conversion's message when the text is no day.
    platform::TDateTime TypedDay() const;

signals:
    // A day picked in the calendar (already shown).
    void DayPicked(double day);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenCalendar();
    void CalendarPicked(QDate date);

    platform::IDialogs& dialogs_;
    platform::TDateTime day_ = 0;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace lodgera::ui
