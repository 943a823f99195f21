/*
 * Feeds a table view from a vector of reservations that is replaced as a whole. The row number is
 * the position in the vector and the column number a TColumn value; data answers for such a pair
 * by role with text, alignment, background or hint. Background and hint depend on the same flag,
 * so a coloured row also has its explanation.
 */
#include "frontdesk/DayListModel.h"

#include <QColor>

#include "platform/convert.h"

namespace lodgera::ui {

TDayListModel::TDayListModel(bool markUnpaid, QObject* parent) : QAbstractTableModel(parent), markUnpaid_(markUnpaid) {}

void TDayListModel::SetRows(std::vector<TDayReservation> rows) {
    // The reset makes views drop their indexes and selection. To find a record again afterwards,
    // keep its RecNo and ask RowOf; a row number from before may mean another reservation.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TDayListModel::RowOf(std::int64_t recNo) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].RecNo == recNo) return static_cast<int>(i);
    return -1;
}

QColor TDayListModel::UnpaidColour() { return QColor(0xF4, 0xC2, 0xC2); }

int TDayListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children; the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDayListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TDayListModel::data(const QModelIndex& index, int role) const {
    // isValid already excludes negative rows; an unknown column falls to the default branches
    // below.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const TDayReservation& r = rows_[static_cast<std::size_t>(index.row())];
    const bool marked = markUnpaid_ && !r.Paid;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case colIzba: return QString::fromStdString(r.Room);
        case colHost: return QString::fromStdString(r.Guest);
        case colNoci: return r.Nights;
        case colDospeli: return r.Adults;
        case colDeti: return r.Children;
        case colStrava: return QString::fromStdString(BoardText(r.Board));
        case colZaplatena: return r.Paid ? QStringLiteral("áno") : QStringLiteral("nie");
        // Text, unlike the counts above, so sorting by this role would put a price of 100 before
        // one of 20.
        case colCena: return QString::fromStdString(platform::FormatFixed(r.Price, 2));
        default: return {};
        }
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case colNoci:
        case colDospeli:
        case colDeti:
        case colCena: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole:
        if (marked) return UnpaidColour();
        // An empty value leaves the view's own background.
        return {};
    case Qt::ToolTipRole:
        if (marked) return QStringLiteral("Nezaplatená rezervácia");
        return {};
    default: return {};
    }
}

QVariant TDayListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row numbers start at 1, and are answered before the range check, which is for columns only.
    if (orientation == Qt::Vertical) return section + 1;
    // The captions stand in the order of TColumn. A column added there without a caption here
    // still compiles and leaves a null entry.
    static const char* const kCaptions[colCount] = {"Izba", "Hosť", "Noci", "Dospelí", "Deti", "Strava", "Zaplatená", "Cena"};
    if (section < 0 || section >= colCount) return {};
    return QString::fromUtf8(kCaptions[section]);
}

}  // namespace lodgera::ui
