/*
 * Draws the occupancy chart into a widget: SetOccupancy stores a copy of the figures and asks for
 * a repaint, and paintEvent builds the chart's items afresh for the current size.
 */
#include "statistics/OccupancyChartView.h"

#include <QPainter>

#include "platform/qt/qt_canvas.h"
#include "statistics/OccupancyChart.h"

namespace lodgera::ui {

TOccupancyChartView::TOccupancyChartView(QWidget* parent) : QWidget(parent) {
    setObjectName("Chart");
    setMinimumHeight(180);
    setAccessibleName(QStringLiteral("Obsadenosť podľa mesiacov"));
}

void TOccupancyChartView::SetOccupancy(const statistics::TOccupancy& occupancy) {
    occupancy_ = occupancy;
    update();
}

void TOccupancyChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double dpi = logicalDpiX();
    // Millimetres per pixel: at 96 dpi a widget 800 pixels wide is about 211.7 mm, so the chart
    // gets 205.7 mm.
    const double mm = 25.4 / dpi;
    printing::report::TBuiltReport chart;
    printing::report::TBuiltPage page;
    statistics::AddOccupancyChart(chart, page.Items, 2, 2, width() * mm - 6, height() * mm - 4, occupancy_);
    platform::TQtCanvas canvas(painter, dpi);
    printing::report::DrawPage(chart, page, canvas, dpi, dpi);
}

}  // namespace lodgera::ui
