// How much room a line of text takes: widths and line heights in millimetres, measured
// with the fonts that will draw it (Qt's font metrics, without hinting, so that sizes
// scale with the resolution of the printer or the preview).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/printer.h"

class QFontMetricsF;

namespace lodgera::printing::report {

class TTextMeasurer {
public:
    TTextMeasurer();
    ~TTextMeasurer();
    TTextMeasurer(const TTextMeasurer&) = delete;
    TTextMeasurer& operator=(const TTextMeasurer&) = delete;

    // A handle for the font's measures (the same font gives the same handle).
    int Prepare(const platform::TFont& font);
    double TextWidth(int handle, std::string_view text) const;
    double LineHeight(int handle) const;

private:
    std::vector<platform::TFont> fonts_;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics_;
};

}  // namespace lodgera::printing::report
