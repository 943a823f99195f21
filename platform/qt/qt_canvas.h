// The canvas on Qt: drawing calls of a TCanvas on a QPainter whose coordinates are the
// canvas's device pixels. Used by the Qt printer and by previews painting on widgets.
#pragma once

#include <QFont>
#include <QPainter>

#include "platform/printer.h"

namespace lodgera::platform {

class TQtCanvas final : public TCanvas {
public:
    // dpi: the canvas's pixels per inch, which sizes fonts given in points.
    TQtCanvas(QPainter& painter, double dpi);

    void TextOut(int x, int y, std::string_view text) override;
    void TextRect(const TRect& rect, std::string_view text, unsigned align) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;

    // The Qt font of a canvas font, at a point size of the caller's choice.
    static QFont ToQFont(const TFont& font, double pointSize);
    static QColor ToQColor(TColor color);

private:
    void ApplyFont();

    QPainter& painter_;
    double dpi_;
};

}  // namespace lodgera::platform
