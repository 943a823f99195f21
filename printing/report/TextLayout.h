// The layout of one report object in its band: a text broken into lines by its flags
// (wrap at words, break long words, size to the text, grow downward) and aligned in its
// box; a line as it is drawn. Positions in mm, from the band's top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/report/BuiltReport.h"
#include "printing/report/ReportTemplate.h"
#include "printing/report/TextMeasurer.h"

namespace lodgera::printing::report {

class TTextLayout {
public:
    TTextLayout(const TReportTemplate& tmpl, const TTextMeasurer& measurer) : tmpl_(tmpl), measurer_(measurer) {}

    // Adds one item per line of the text; returns the bottom of the object (mm from the
    // band's top), grown when the object stretches and its lines need more room.
    double AddText(const TReportObject& obj, std::string_view text, std::uint16_t font, int measure,
                   std::vector<TPageItem>& out);
    void AddLine(const TReportObject& obj, std::vector<TPageItem>& out) const;

    // The lines of a text in a width (mm): paragraphs split at line feeds; with wrap,
    // words go to the next line when they do not fit; with break, a word wider than the
    // width is cut between letters.
    std::vector<std::string> Lines(std::string_view text, int measure, double width, bool wrap, bool breakWords) const;

private:
    void BreakWord(std::string_view word, int measure, double width, std::vector<std::string>& lines,
                   std::string& line) const;

    const TReportTemplate& tmpl_;
    const TTextMeasurer& measurer_;
};

}  // namespace lodgera::printing::report
