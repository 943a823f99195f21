// TTlaciaren: the printer that prints text at whole-millimetre positions measured from
// the edges of the sheet. It is a printer itself: every printer operation goes to the
// device it was made over.
//
// GetTlaciaren() makes the one instance of the process on first use, over the printer
// then installed as the application's printer, and installs it in its place: from then
// on the application's printer, and so the guest book report, print through it.
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace lodgera::printing {

// A shift of the printed positions, in millimetres (the calibration of a printer).
struct TMmOffset {
    double X = 0;
    double Y = 0;
    bool IsZero() const { return X == 0 && Y == 0; }
};

class TTlaciaren final : public platform::IPrinter {
public:
    // REQUIRES: device is not null.
    explicit TTlaciaren(std::unique_ptr<platform::IPrinter> device);
    TTlaciaren(const TTlaciaren&) = delete;
    TTlaciaren& operator=(const TTlaciaren&) = delete;

    // Title and orientation, then the document begins; the canvas gets a black pen and a
    // clear brush, so that texts are drawn without a background box.
    void StartDocument(const std::string& title, platform::TPrinterOrientation orientation);
    // The work rectangle of the selected paper, from the sheet's top-left corner.
    platform::TRect PrintableArea() const;
    // mm * dpi in integers, divided by 25.4 and rounded half to even, minus the printable
    // area's left (top) edge. Not clamped: the unprintable margin gives negative values.
    // Raises EPrinter when the result does not fit a device coordinate.
    int MmToDeviceX(int mm) const;
    int MmToDeviceY(int mm) const;
    // Size <= 0 prints in 10 points; size and style stay set on the canvas. The canvas's
    // default face is used. The top-left corner of the text is at the position.
    void TextAtMm(int x, int y, const std::string& text, int size, platform::TFontStyles style);
    // The same, shifted by a calibration offset (rounded to device pixels).
    void TextAtMm(int x, int y, const std::string& text, int size, platform::TFontStyles style,
                  TMmOffset offset);

    // Printer operations, passed to the device.
    std::string PrinterName() const override { return device_->PrinterName(); }
    std::string Title() const override { return device_->Title(); }
    void SetTitle(std::string title) override { device_->SetTitle(std::move(title)); }
    platform::TPrinterOrientation Orientation() const override { return device_->Orientation(); }
    void SetOrientation(platform::TPrinterOrientation o) override { device_->SetOrientation(o); }
    void SetPaperSize(platform::TPaperSize size) override { device_->SetPaperSize(size); }
    void BeginDoc() override { device_->BeginDoc(); }
    void NewPage() override { device_->NewPage(); }
    void EndDoc() override { device_->EndDoc(); }
    void Abort() override { device_->Abort(); }
    bool Printing() const override { return device_->Printing(); }
    int PageNumber() const override { return device_->PageNumber(); }
    platform::TCanvas& Canvas() override { return device_->Canvas(); }
    int XDpi() const override { return device_->XDpi(); }
    int YDpi() const override { return device_->YDpi(); }
    platform::TRect PaperRect() const override { return device_->PaperRect(); }
    platform::TRect WorkRect() const override { return device_->WorkRect(); }

private:
    std::unique_ptr<platform::IPrinter> device_;
};

// The one TTlaciaren of the process (see above); a second call changes nothing.
TTlaciaren& GetTlaciaren();

// Millimetres to device pixels at a resolution: mm * dpi / 25.4, rounded half to even.
int MmToPixels(int mm, int dpi);

}  // namespace lodgera::printing
