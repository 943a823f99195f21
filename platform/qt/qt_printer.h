// The printer on Qt: the system's default printer (through CUPS), or a PDF file.
#pragma once

#include <memory>
#include <string>

#include "platform/printerbase.h"

class QPrinter;
class QPainter;

namespace lodgera::platform {

class TQtCanvas;

class TQtPrinter final : public TPrinterBase {
public:
    // The system's default printer; when none is installed, 72 pixels per inch and
    // BeginDoc refuses with SNoDefaultPrinter.
    TQtPrinter();
    // A PDF file on A4 (1200 pixels per inch) whose whole sheet is printable; the file
    // is written when the document ends.
    static std::unique_ptr<TQtPrinter> ToPdf(const std::string& path);
    ~TQtPrinter() override;
    TQtPrinter(const TQtPrinter&) = delete;
    TQtPrinter& operator=(const TQtPrinter&) = delete;

    std::string PrinterName() const override;
    TCanvas& Canvas() override;
    int XDpi() const override;
    int YDpi() const override;
    TRect PaperRect() const override;
    TRect WorkRect() const override;

protected:
    bool HasDevice() const override { return hasDevice_; }
    void DoSetPaperSize(TPaperSize size) override;
    void DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    struct TPdf {};
    TQtPrinter(TPdf, const std::string& path);
    void ApplyOrientation();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TQtCanvas> canvas_;
    bool hasDevice_ = false;
    bool pdf_ = false;
};

}  // namespace lodgera::platform
