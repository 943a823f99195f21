/*
 * Keeps the application's printer in one owning slot and answers with a deviceless printer while
 * that slot is null. Printer() looks into the slot at each call, so a reference taken before
 * SetPrinter still means the earlier object, which the caller of SetPrinter then owns.
 */
#include "platform/printer.h"

#include "platform/printerbase.h"

namespace lodgera::platform {

namespace {

// What the platform answers when no printer is installed: 72 pixels per inch, an A4
// sheet, and no document.
class TNoPrinter final : public TPrinterBase {
public:
    std::string PrinterName() const override { return {}; }
    TCanvas& Canvas() override { throw EPrinter(SNotPrinting); }
    int XDpi() const override { return 72; }
    int YDpi() const override { return 72; }
    TRect PaperRect() const override { return {0, 0, 595, 842}; }
    TRect WorkRect() const override { return PaperRect(); }

protected:
    bool HasDevice() const override { return false; }
    void DoSetPaperSize(TPaperSize) override {}
    // Not reached: HasDevice() is false, so BeginDoc throws before calling it, and with no
    // document open NewPage, EndDoc and Abort throw too.
    void DoBeginDoc() override {}
    void DoNewPage() override {}
    void DoEndDoc() override {}
    void DoAbort() override {}
};

std::unique_ptr<IPrinter>& Installed() {
    static std::unique_ptr<IPrinter> printer;
    return printer;
}

}  // namespace

std::unique_ptr<IPrinter> MakeNoPrinter() { return std::make_unique<TNoPrinter>(); }

IPrinter& Printer() {
    static TNoPrinter none;
    return Installed() ? *Installed() : none;
}

std::unique_ptr<IPrinter> SetPrinter(std::unique_ptr<IPrinter> printer) {
    std::unique_ptr<IPrinter> previous = std::move(Installed());
    // Passing null empties the slot, and Printer() falls back to the deviceless printer.
    Installed() = std::move(printer);
    return previous;
}

}  // namespace lodgera::platform
