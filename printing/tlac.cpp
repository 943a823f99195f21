/*
 * Prints text at millimetre positions by converting them to device pixels and subtracting the
 * printable area's edge. Conversions end in ToDevice, which rounds and checks the range, and
 * drawing goes to the wrapped device's canvas. GetTlaciaren puts the single instance in place of
 * the application's printer.
 */
#include "printing/tlac.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lodgera::printing {

namespace {

// Does not own the object; the installed printer does.
TTlaciaren* instance = nullptr;

int ToDevice(long double pixels) {
    // Half to even is the default rounding mode of rintl.
    const long double rounded = std::rintl(pixels);
    // Written as a negated range test so that NaN, which fails every comparison, raises as well.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw platform::EPrinter("Position out of range");
    return static_cast<int>(rounded);
}

}  // namespace

int MmToPixels(int mm, int dpi) {
    // The product is exact in 64 bits; the division in extended precision.
    const std::int64_t product = static_cast<std::int64_t>(mm) * dpi;
    // 10 mm at 600 dpi is 6000 / 25.4 = 236.2, so 236 pixels.
    return ToDevice(static_cast<long double>(product) / 25.4L);
}

TTlaciaren::TTlaciaren(std::unique_ptr<platform::IPrinter> device) : device_(std::move(device)) {}

void TTlaciaren::StartDocument(const std::string& title, platform::TPrinterOrientation orientation) {
    SetTitle(title);
    SetOrientation(orientation);
    BeginDoc();
    platform::TCanvas& canvas = Canvas();
    canvas.Pen.Color = platform::clBlack;
    canvas.Brush.Style = platform::TBrushStyle::bsClear;
}

platform::TRect TTlaciaren::PrintableArea() const { return WorkRect(); }

int TTlaciaren::MmToDeviceX(int mm) const {
    // The subtraction is done in long double, so it cannot overflow an int before ToDevice checks
    // the range.
    return ToDevice(static_cast<long double>(MmToPixels(mm, XDpi())) - PrintableArea().Left);
}

int TTlaciaren::MmToDeviceY(int mm) const {
    return ToDevice(static_cast<long double>(MmToPixels(mm, YDpi())) - PrintableArea().Top);
}

void TTlaciaren::TextAtMm(int x, int y, const std::string& text, int size, platform::TFontStyles style) {
    TextAtMm(x, y, text, size, style, TMmOffset{});
}

void TTlaciaren::TextAtMm(int x, int y, const std::string& text, int size, platform::TFontStyles style,
                          TMmOffset offset) {
    platform::TCanvas& canvas = Canvas();
    canvas.Font.Size = size > 0 ? size : 10;
    canvas.Font.Style = style;
    const int deviceY = MmToDeviceY(y);
    const int deviceX = MmToDeviceX(x);
    // The shift is rounded apart from the position: 0.5 mm at 300 dpi is 5.9, so 6 pixels.
    const int shiftX = offset.X == 0 ? 0 : ToDevice(static_cast<long double>(offset.X) * XDpi() / 25.4L);
    const int shiftY = offset.Y == 0 ? 0 : ToDevice(static_cast<long double>(offset.Y) * YDpi() / 25.4L);
    canvas.TextOut(deviceX + shiftX, deviceY + shiftY, text);
}

TTlaciaren& GetTlaciaren() {
    if (instance) return *instance;
    // The printer installed so far becomes the new printer's device, and the new one
    // takes its place as the application's printer (which owns it until the end).
    std::unique_ptr<platform::IPrinter> previous = platform::SetPrinter(nullptr);
    if (!previous) previous = platform::MakeNoPrinter();
    auto tlac = std::make_unique<TTlaciaren>(std::move(previous));
    // The address is taken before the move below empties tlac.
    instance = tlac.get();
    platform::SetPrinter(std::move(tlac));
    return *instance;
}

}  // namespace lodgera::printing
