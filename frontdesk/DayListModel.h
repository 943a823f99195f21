// One of the day's lists as a table model: a row per reservation with its room, guest,
// nights, adults, children, board, whether it is paid, and its price. A list may mark its
// unpaid reservations (the departures: the guest leaves today and has not paid): their
// rows get a warning background and say so in their hint.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "frontdesk/DayReservations.h"

namespace lodgera::ui {

class TDayListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colIzba, colHost, colNoci, colDospeli, colDeti, colStrava, colZaplatena, colCena, colCount };

    explicit TDayListModel(bool markUnpaid, QObject* parent = nullptr);

    void SetRows(std::vector<TDayReservation> rows);
    const std::vector<TDayReservation>& Rows() const { return rows_; }
    // The row of the record; -1 when the list lacks it.
    int RowOf(std::int64_t recNo) const;

    // The background of a marked (unpaid) row.
    static QColor UnpaidColour();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool markUnpaid_;
    std::vector<TDayReservation> rows_;
};

}  // namespace lodgera::ui
