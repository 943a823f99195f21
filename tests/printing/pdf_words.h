// The words of a PDF with their boxes, as pdftotext -bbox (poppler-utils) reads them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lodgera::printing::test {

struct TPdfWord {
    int Page = 0;  // 1-based
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // points from the page's top-left corner
    std::string Text;
};

struct TPdfText {
    int Pages = 0;
    std::vector<TPdfWord> Words;
    std::vector<std::pair<double, double>> PageSizes;  // width, height in points, by page
    // The words of a page joined by blanks, in reading order.
    std::string PageText(int page) const;
};

// Runs pdftotext -bbox on the file; fails the test when it cannot.
TPdfText ReadPdf(const std::string& path);

inline double PtToMm(double pt) { return pt * 25.4 / 72.0; }

}  // namespace lodgera::printing::test
