/*
 * Draws the monthly occupancy as a bar chart made of plain boxes and texts, appended to a list of
 * page items. AddOccupancyChart sets aside margins for the labels, lays the scale lines, then
 * gives each month a twelfth of the remaining width. Vertical positions grow downwards, so a bar
 * starts at its top edge and reaches down to the zero line.
 */
#include "statistics/OccupancyChart.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lodgera::statistics {

namespace {

using printing::report::TPageItem;

constexpr platform::TColor kBar = 0xB07840;   // 0xBBGGRR: a mid blue
constexpr platform::TColor kGrid = 0xD0D0D0;

TPageItem Box(double x, double y, double w, double h, platform::TColor color) {
    TPageItem item;
    item.Kind = TPageItem::TKind::Box;
    item.X = static_cast<float>(x);
    item.Y = static_cast<float>(y);
    item.W = static_cast<float>(w);
    item.H = static_cast<float>(h);
    item.Color = color;
    return item;
}

TPageItem Text(double x, double y, double w, double h, std::string text, std::uint16_t font, unsigned align) {
    TPageItem item;
    item.Kind = TPageItem::TKind::Text;
    item.X = static_cast<float>(x);
    item.Y = static_cast<float>(y);
    item.W = static_cast<float>(w);
    item.H = static_cast<float>(h);
    item.Font = font;
    item.Align = static_cast<std::uint16_t>(align);
    item.Text = std::move(text);
    return item;
}

}  // namespace

std::string FormatPercent(double percent) {
    // Rounding to whole tenths before splitting lets a carry reach the integer part: 99.96 becomes
    // 1000 tenths and reads "100,0".
    const long tenths = std::lround(percent * 10);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

void AddOccupancyChart(printing::report::TBuiltReport& report, std::vector<TPageItem>& items, double x, double y,
                       double width, double height, const TOccupancy& occupancy) {
    const std::uint16_t small = report.FontIndex({"", 7, 0, platform::clBlack});
    // The margins hold the labels: the one over a full bar starts 4 above the plot, and the month
    // names end 4.6 below it.
    const double labelWidth = 11, top = 5, bottom = 5;
    const double px = x + labelWidth, pw = std::max(1.0, width - labelWidth);
    const double py = y + top, ph = std::max(1.0, height - top - bottom);
    for (int g = 0; g <= 100; g += 25) {
        const double gy = py + ph * (1 - g / 100.0);
        items.push_back(Box(px, gy - 0.1, pw, 0.2, g == 0 ? platform::clBlack : kGrid));
        items.push_back(Text(x, gy - 1.8, labelWidth - 1.5, 3.6, std::to_string(g) + " %", small,
                             platform::taRight | platform::taVCenter));
    }
    const double slot = pw / 12;
    for (int m = 0; m < 12; ++m) {
        const double percent = occupancy.Months[static_cast<std::size_t>(m)].Percent();
        // The bar stops at the top line even above 100 per cent, while its label gives the
        // unclamped figure. With ph at 50, 40 per cent makes a bar 20 high.
        const double bh = ph * std::clamp(percent, 0.0, 100.0) / 100;
        const double sx = px + slot * m;
        // The bar takes the middle 60 per cent of its slot; a month at zero gets no box but keeps
        // its label.
        if (bh > 0) items.push_back(Box(sx + slot * 0.2, py + ph - bh, slot * 0.6, bh, kBar));
        items.push_back(Text(sx, py + ph - bh - 4, slot, 3.6, std::to_string(std::lround(percent)) + " %", small,
                             platform::taHCenter | platform::taBottom));
        items.push_back(Text(sx, py + ph + 1, slot, 3.6, MonthShortName(m), small, platform::taHCenter | platform::taTop));
    }
}

}  // namespace lodgera::statistics
