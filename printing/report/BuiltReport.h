// A built report: its pages as lists of drawing items in millimetres from the sheet's
// top-left corner, ready to be drawn on any canvas. No page images are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace lodgera::printing::report {

struct TPageItem {
    enum class TKind : std::uint8_t { Text, Line, Box };
    TKind Kind = TKind::Text;
    std::uint16_t Font = 0;     // Text: index into the report's fonts
    std::uint16_t Align = 0;    // Text: platform::TTextAlign flags
    float X = 0, Y = 0;         // mm; Line: start
    float W = 0, H = 0;         // mm; Text: its one line's box; Line: end - start; Box: size
    float PenWidth = 0;         // Line: mm
    platform::TColor Color = platform::clBlack;  // Box: its fill
    std::string Text;           // one line
};

struct TBuiltPage {
    std::vector<TPageItem> Items;
};

struct TBuiltReport {
    std::string Title;
    double PaperWidthMm = 210, PaperHeightMm = 297;
    platform::TPrinterOrientation Orientation = platform::TPrinterOrientation::poPortrait;
    std::vector<platform::TFont> Fonts;
    std::vector<TBuiltPage> Pages;

    // The index of a font in Fonts, added when new.
    std::uint16_t FontIndex(const platform::TFont& font);
};

// Draws one page on a canvas of `dpi` pixels per inch whose origin lies at (originX,
// originY) device pixels from the sheet's top-left corner (a printer's printable area).
void DrawPage(const TBuiltReport& report, const TBuiltPage& page, platform::TCanvas& canvas, double dpiX,
              double dpiY, int originX = 0, int originY = 0);

// Prints the pages (all of them, one copy) as one document on the printer, on the
// report's paper and orientation; a failure aborts the document and is raised again.
void PrintReport(const TBuiltReport& report, platform::IPrinter& printer);

// A built report in a file of its own format, and back. Loading raises EReportError
// "Súbor \"%s\" nie je uložená zostava." for anything that is not such a file.
void SaveReport(const TBuiltReport& report, const std::string& path);
TBuiltReport LoadReport(const std::string& path);

}  // namespace lodgera::printing::report
