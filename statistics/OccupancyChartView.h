// The occupancy chart on the screen: the chart's page items (statistics/OccupancyChart)
// drawn to the widget's size.
#pragma once

#include <QWidget>

#include "statistics/Occupancy.h"

namespace lodgera::ui {

class TOccupancyChartView final : public QWidget {
    Q_OBJECT
public:
    explicit TOccupancyChartView(QWidget* parent = nullptr);
    void SetOccupancy(const statistics::TOccupancy& occupancy);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    statistics::TOccupancy occupancy_;
};

}  // namespace lodgera::ui
