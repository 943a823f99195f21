/*
 * Shows one year's occupancy as a chart, a table and a report, all drawn from the same occupancy_.
 * Compute reads the figures and hands them to the chart; Rows and BuildReport use the stored
 * result and do not touch the tables again, so Compute has to run first.
 */
#include "statistics/Obsadenost.h"

#include <QBoxLayout>

#include "app/LodgeraDM.h"
#include "statistics/OccupancyChart.h"
#include "statistics/OccupancyChartView.h"
#include "statistics/StatisticsReports.h"
#include "statistics/StatisticsSettings.h"

namespace lodgera::ui {

TObsadenostForm::TObsadenostForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : TStatementWindow(dm, dialogs, "Obsadenosť", parent) {
    setObjectName("ObsadenostForm");
    chart_ = new TOccupancyChartView(this);
    // Position 1 keeps the base window's first layout item above the chart, and the stretch of 1
    // lets the chart grow with the window.
    Layout()->insertWidget(1, chart_, 1);
    SetColumns({QStringLiteral("Mesiac"), QStringLiteral("Izbonoci\nk dispozícii"), QStringLiteral("Izbonoci\npredané"),
                QStringLiteral("Obsadenosť\n(%)"), QStringLiteral("Cena rezervácií\n(€)")});
    resize(760, 700);
}

void TObsadenostForm::Compute(int year) {
    occupancy_ = statistics::ReadOccupancy(dm_.TIzby, dm_.TReserve, year);
    chart_->SetOccupancy(occupancy_);
}

std::vector<std::vector<std::string>> TObsadenostForm::Rows() const {
    const auto row = [](const std::string& caption, const statistics::TOccupancyFigures& f) {
        return std::vector<std::string>{caption, std::to_string(f.Available), std::to_string(f.Sold),
                                        statistics::FormatPercent(f.Percent()), statistics::FormatMoney(f.Price)};
    };
    std::vector<std::vector<std::string>> rows;
    for (int m = 0; m < 12; ++m)
        rows.push_back(row(statistics::MonthName(m), occupancy_.Months[static_cast<std::size_t>(m)]));
    // The total's percentage is its sold nights over its available ones, not the mean of the
    // months, which differ in length.
    rows.push_back(row("Spolu", occupancy_.Total));
    return rows;
}

printing::report::TBuiltReport TObsadenostForm::BuildReport() const {
    return statistics::BuildOccupancyReport(occupancy_, statistics::GuestHouseName(), dm_.Clock().Today());
}

}  // namespace lodgera::ui
