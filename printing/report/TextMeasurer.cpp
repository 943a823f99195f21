/*
 * Measures text with Qt font metrics at a fixed resolution and converts pixels to millimetres.
 * Prepare must come first, as its handle selects the metrics for the other calls.
 */
#include "printing/report/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>

#include "platform/qt/qt_canvas.h"

namespace lodgera::printing::report {

namespace {

// Texts are measured at 720 pixels per inch: fine enough that rounding plays no part.
constexpr double kDpi = 720;

const QImage& ReferenceDevice() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // The image wants dots per metre: 720 / 0.0254 is about 28346.5, stored as 28346.
        i.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
        return i;
    }();
    return image;
}

constexpr double kMmPerPixel = 25.4 / kDpi;

}  // namespace

TTextMeasurer::TTextMeasurer() = default;
// Defined here because the header only declares QFontMetricsF, and unique_ptr needs the complete
// type to delete it.
TTextMeasurer::~TTextMeasurer() = default;

// The handle is an index into both vectors, which grow together and are not reordered, so earlier
// handles stay valid.
int TTextMeasurer::Prepare(const platform::TFont& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font) return static_cast<int>(i);
    fonts_.push_back(font);
    metrics_.push_back(std::make_unique<QFontMetricsF>(platform::TQtCanvas::ToQFont(font, font.Size), &ReferenceDevice()));
    return static_cast<int>(fonts_.size() - 1);
}

double TTextMeasurer::TextWidth(int handle, std::string_view text) const {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return metrics_[static_cast<std::size_t>(handle)]->horizontalAdvance(s) * kMmPerPixel;
}

double TTextMeasurer::LineHeight(int handle) const {
    return metrics_[static_cast<std::size_t>(handle)]->height() * kMmPerPixel;
}

}  // namespace lodgera::printing::report
