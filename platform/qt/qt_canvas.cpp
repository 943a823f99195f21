/*
 * Draws text, lines and filled rectangles through a painter that the caller owns and must keep
 * alive. Each call sets the font or pen it needs from the canvas's public fields just before
 * drawing, so changes to those fields take effect at the next call. The painter's own font and pen
 * are overwritten and not restored.
 */
#include "platform/qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QPen>

namespace lodgera::platform {

namespace {
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QRectF ToQRect(const TRect& r) { return QRectF(r.Left, r.Top, r.Width(), r.Height()); }
}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, double dpi) : painter_(painter), dpi_(dpi) {}

QFont TQtCanvas::ToQFont(const TFont& font, double pointSize) {
    QFont f;
    if (!font.Name.empty()) f.setFamily(QString::fromStdString(font.Name));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor TQtCanvas::ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

void TQtCanvas::ApplyFont() {
    // The painter's device turns points into pixels at its own resolution: scale the
    // size so that the text has the canvas's size in pixels.
    const double deviceDpi = painter_.device() ? painter_.device()->logicalDpiY() : 72.0;
    // Size 10 on a 600 dpi canvas is 10 * 600 / 72, about 83 pixels. On a device of 1200 dpi the
    // font is set to 5 points, which again makes 83 pixels.
    painter_.setFont(ToQFont(Font, Font.Size * dpi_ / deviceDpi));
    // Text is drawn in the pen's colour, so the font's colour goes there; the canvas's Pen is left
    // alone.
    painter_.setPen(ToQColor(Font.Color));
}

void TQtCanvas::TextOut(int x, int y, std::string_view text) {
    ApplyFont();
    const QString s = ToQString(text);
    // Measured for the painter's device, so that the filled box matches the text drawn there.
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    if (Brush.Style == TBrushStyle::bsSolid)
        painter_.fillRect(QRectF(x, y, metrics.horizontalAdvance(s), metrics.height()), ToQColor(Brush.Color));
    // Qt places text by its baseline, while y is the top of the line box; the ascent is the
    // distance between them.
    painter_.drawText(QPointF(x, y + metrics.ascent()), s);
}

void TQtCanvas::TextRect(const TRect& rect, std::string_view text, unsigned align) {
    ApplyFont();
    int flags = Qt::TextSingleLine;
    // When flags conflict, right wins over centred, and below, bottom wins over centred; with no
    // flag set the text goes left and top.
    flags |= (align & taRight) ? Qt::AlignRight : (align & taHCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (align & taBottom) ? Qt::AlignBottom : (align & taVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(align & taClip)) flags |= Qt::TextDontClip;
    if (Brush.Style == TBrushStyle::bsSolid) painter_.fillRect(ToQRect(rect), ToQColor(Brush.Color));
    painter_.drawText(ToQRect(rect), flags, ToQString(text));
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2) {
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    // Flat ends stop at the given points; Qt's default cap would lengthen a thick line by half its
    // width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void TQtCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == TBrushStyle::bsSolid) painter_.fillRect(ToQRect(rect), ToQColor(Brush.Color));
}

}  // namespace lodgera::platform
