// Drawing the calendar's day cells over the grid's standard look: today's column yellow,
// Sundays light sky blue, unless selected; clashing stays of a room light red; the text
// bold when it has no letter a to z (paid reservations, "." and empty cells).
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "datamodule/LodgeraDM.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

// A colour given as red in the low byte, green in the middle one, blue in the high one.
QColor LowRedColour(unsigned value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

const QColor kToday = LowRedColour(65535);       // yellow
const QColor kSunday = LowRedColour(15780518);   // light sky blue
const QColor kOverbooked(255, 168, 168);         // light red

bool IsSunday(platform::TDateTime date) {
    // Day 1 (31 December 1899) was a Sunday.
    const long long day = static_cast<long long>(std::trunc(date)) - 1;
    return ((day % 7) + 7) % 7 == 0;
}

bool HasSmallBasicLetter(const QString& text) {
    for (QChar c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return true;
    }
    return false;
}

}  // namespace

void TReserveForm::GridDrawCell(int col, int row, const QRect& rect, TGridDrawState state, QPainter& canvas) {
    if (state.Fixed) return;
    const platform::TDateTime date = ColToDate(col);
    if (!state.Selected) {
        if (std::trunc(date) == dm_.Clock().Today()) {
            canvas.fillRect(rect, kToday);
        } else if (IsSunday(date)) {
            canvas.fillRect(rect, kSunday);
        }
        if (calendar_.OverbookedHint(col, row)) canvas.fillRect(rect, kOverbooked);
    }
    const QString text = grid_->Cells(col, row);
    QFont font = canvas.font();
    font.setBold(!HasSmallBasicLetter(text));
    canvas.setFont(font);
    canvas.setClipRect(rect);
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The hint of a day cell that two stays claim at once names them.
void TReserveForm::ShowCellHint(QPoint pos, QPoint globalPos) {
    int col = -1, row = -1;
    const std::string* hint = grid_->MouseToCell(pos, col, row) ? calendar_.OverbookedHint(col, row) : nullptr;
    if (!hint) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, QString::fromStdString(*hint), grid_->viewport(), grid_->CellRect(col, row));
}

}  // namespace lodgera::ui
