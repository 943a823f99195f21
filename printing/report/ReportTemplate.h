// A report template: page, bands and their objects, variables; read from a data file.
//
// Positions and sizes are in the template's units: horizontally UnitsPerInch / XScale
// per inch, vertically UnitsPerInch / YScale; an object's top is measured from the top
// of its band.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"
#include "printing/report/ReportCalc.h"

namespace lodgera::printing::report {

enum class TBandType { ReportTitle, PageHeader, MasterData, PageFooter, ReportSummary };

// Text flags: S grows downward when the text needs room, W wraps at word boundaries,
// B breaks words longer than the width, A sizes the object to its text. A line's S: it
// follows its band when the band grows (a horizontal line keeps its distance from the
// band's foot, a vertical one grows by as much).
enum TTextFlag : unsigned { tfStretch = 1u << 0, tfWordWrap = 1u << 1, tfWordBreak = 1u << 2, tfAutoSize = 1u << 3 };

struct TReportObject {
    enum class TKind { Text, Line };
    TKind Kind = TKind::Text;
    std::string Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;  // template units
    // Text
    std::string Text;
    platform::TFont Font;
    unsigned Align = platform::taLeft | platform::taTop;
    unsigned Flags = 0;  // text and line
    std::string DatePattern;  // "dd/mm/yyyy"; empty: the short date format
    // Line
    double PenWidth = 1;  // template units
};

struct TReportBand {
    std::string Name;
    TBandType Type = TBandType::MasterData;
    double Height = 0;  // template units
    bool Stretch = false;
    std::vector<TReportObject> Objects;
};

struct TReportTemplate {
    std::string Name;
    std::string Title;
    int Passes = 2;
    double PaperWidthMm = 210, PaperHeightMm = 297;
    platform::TPrinterOrientation Orientation = platform::TPrinterOrientation::poPortrait;
    double MarginLeftMm = 0, MarginTopMm = 0, MarginRightMm = 0, MarginBottomMm = 0;
    double UnitsPerInch = 93, XScale = 1.022, YScale = 1.015;
    double GapX = 2, GapY = 1;  // a text's inner gap, template units
    std::vector<TVariableDef> Variables;
    std::vector<TReportBand> Bands;

    double XToMm(double units) const { return units * 25.4 * XScale / UnitsPerInch; }
    double YToMm(double units) const { return units * 25.4 * YScale / UnitsPerInch; }
    const TReportBand* FindBand(TBandType type) const;
};

// Reads a template from its JSON text; raises EReportError naming what is wrong.
TReportTemplate ParseTemplate(const std::string& json);
TReportTemplate LoadTemplate(const std::string& path);
// The guest book's template, kept as a resource of the program.
const TReportTemplate& GuestBookTemplate();

}  // namespace lodgera::printing::report
