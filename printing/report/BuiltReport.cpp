/*
 * Draws built pages on a canvas and sends them to a printer. PrintReport sets paper and
 * orientation before the document begins, then has DrawPage convert each item from millimetres to
 * the printer's pixels. Text items refer to the report's shared font list by index, so that list
 * must keep its order once items exist.
 */
#include "printing/report/BuiltReport.h"

#include <algorithm>
#include <cmath>

namespace lodgera::printing::report {

namespace {
int ToPixels(double mm, double dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }
}  // namespace

std::uint16_t TBuiltReport::FontIndex(const platform::TFont& font) {
    for (std::size_t i = 0; i < Fonts.size(); ++i)
        if (Fonts[i] == font) return static_cast<std::uint16_t>(i);
    Fonts.push_back(font);
    return static_cast<std::uint16_t>(Fonts.size() - 1);
}

void DrawPage(const TBuiltReport& report, const TBuiltPage& page, platform::TCanvas& canvas, double dpiX,
              double dpiY, int originX, int originY) {
    canvas.Brush.Style = platform::TBrushStyle::bsClear;
    for (const TPageItem& item : page.Items) {
        // Each edge is rounded from its own position, not from a rounded size, so items that share
        // an edge in millimetres also share it in pixels.
        const int left = ToPixels(item.X, dpiX) - originX;
        const int top = ToPixels(item.Y, dpiY) - originY;
        const int right = ToPixels(item.X + item.W, dpiX) - originX;
        const int bottom = ToPixels(item.Y + item.H, dpiY) - originY;
        if (item.Kind == TPageItem::TKind::Line) {
            canvas.Pen.Color = platform::clBlack;
            // At least one pixel: 0.1 mm at 96 dpi would round to 0.
            canvas.Pen.Width = std::max(1, ToPixels(item.PenWidth, dpiY));
            canvas.Line(left, top, right, bottom);
        } else if (item.Kind == TPageItem::TKind::Box) {
            canvas.Brush.Style = platform::TBrushStyle::bsSolid;
            canvas.Brush.Color = item.Color;
            canvas.FillRect({left, top, right, bottom});
            canvas.Brush.Style = platform::TBrushStyle::bsClear;
        } else if (item.Font < report.Fonts.size()) {
            canvas.Font = report.Fonts[item.Font];
            canvas.TextRect({left, top, right, bottom}, item.Text, item.Align);
        }
    }
}

void PrintReport(const TBuiltReport& report, platform::IPrinter& printer) {
    printer.SetTitle(report.Title);
    // The report's own paper, not the printer's default one: on another size the footer
    // and the last rows would fall off the sheet.
    printer.SetPaperSize({std::min(report.PaperWidthMm, report.PaperHeightMm),
                          std::max(report.PaperWidthMm, report.PaperHeightMm)});
    // The paper is given short side first and the orientation turns it: a landscape 297 x 210
    // report is set as 210 x 297.
    printer.SetOrientation(report.Orientation);
    printer.BeginDoc();
    try {
        // The canvas begins at the printable area, not the sheet's corner: at 300 dpi an item at
        // 10 mm is pixel 118, drawn at 68 when the area starts at 50.
        const platform::TRect work = printer.WorkRect();
        for (std::size_t i = 0; i < report.Pages.size(); ++i) {
            if (i > 0) printer.NewPage();
            DrawPage(report, report.Pages[i], printer.Canvas(), printer.XDpi(), printer.YDpi(), work.Left, work.Top);
        }
    } catch (...) {
        if (printer.Printing()) printer.Abort();
        throw;
    }
    printer.EndDoc();
}

}  // namespace lodgera::printing::report
