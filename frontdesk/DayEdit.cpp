/*
 * A line edit that shows one day as text and lets it be replaced by typing or from a popup
 * calendar. day_ holds the day last shown; typed text becomes a day only when TypedDay is asked,
 * and that leaves day_ as it was. A pick in the calendar goes through ShowDay first and is
 * signalled afterwards.
 */
#include "frontdesk/DayEdit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

#include "platform/convert.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

TDayEdit::TDayEdit(platform::IDialogs& dialogs, QWidget* parent) : QLineEdit(parent), dialogs_(dialogs) {
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName("actKalendar");
    open->setToolTip(QStringLiteral("Kalendár (Alt+šípka dole)"));
    // addAction returns only the action, so the button made for it has to be found among the
    // children.
    for (QToolButton* button : findChildren<QToolButton*>())  // the box's button for the action
        if (button->defaultAction() == open) button->setAccessibleName(open->toolTip());
    connect(open, &QAction::triggered, this, Guarded(dialogs_, this, &TDayEdit::OpenCalendar));
}

void TDayEdit::ShowDay(platform::TDateTime day) {
    day_ = platform::DateOf(day);
    setText(QString::fromStdString(platform::DateToStr(day_)));
}

platform::TDateTime TDayEdit::TypedDay() const {
    // Trimmed first, so that a text of blanks counts as empty.
    const std::string typed = text().trimmed().toStdString();
    if (typed.empty()) return day_;
    return platform::StrToDate(typed, day_);
}

void TDayEdit::keyPressEvent(QKeyEvent* event) {
    // Alt+Down may come with further modifiers, but F4 must be alone, so Alt+F4 still goes to the
    // base class.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        RunGuarded(dialogs_, [this] { OpenCalendar(); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDayEdit::OpenCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName("Kalendar");
        // A popup is a window of its own, so it is placed in global coordinates below.
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));  // month and day names
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // A mouse click arrives as clicked, the Enter key as activated.
        connect(calendar_, &QCalendarWidget::clicked, this, Guarded(dialogs_, this, &TDayEdit::CalendarPicked));
        connect(calendar_, &QCalendarWidget::activated, this, Guarded(dialogs_, this, &TDayEdit::CalendarPicked));
    }
    // The calendar opens at the day last shown, not at text typed since.
    const platform::TDateParts shown = platform::DecodeDate(day_);
    calendar_->setSelectedDate(QDate(shown.Year, shown.Month, shown.Day));
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(rect().bottomLeft()));
    calendar_->show();
    calendar_->setFocus();
}

void TDayEdit::CalendarPicked(QDate date) {
    calendar_->hide();
    setFocus();
    ShowDay(platform::EncodeDate(date.year(), date.month(), date.day()));
    emit DayPicked(day_);
}

}  // namespace lodgera::ui
