// "Obsadenosť": how full the rooms were in a chosen year, month by month, with the price of
// the reservations falling in each month, and a bar chart of the occupancy above the table.
#pragma once

#include "statistics/Occupancy.h"
#include "statistics/StatementWindow.h"

namespace lodgera::ui {

class TOccupancyChartView;

class TObsadenostForm final : public TStatementWindow {
    Q_OBJECT
public:
    TObsadenostForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);

    const statistics::TOccupancy& Occupancy() const { return occupancy_; }

protected:
    void Compute(int year) override;
    std::vector<std::vector<std::string>> Rows() const override;
    printing::report::TBuiltReport BuildReport() const override;

private:
    statistics::TOccupancy occupancy_;
    TOccupancyChartView* chart_ = nullptr;
};

}  // namespace lodgera::ui
