// The document state that every printer shares: title, orientation, idle or printing,
// the page number, and the platform's refusals in the wrong state. A device implements
// the hooks, which run only in the right state.
#pragma once

#include "platform/printer.h"

namespace lodgera::platform {

class TPrinterBase : public IPrinter {
public:
    std::string Title() const override { return title_; }
    void SetTitle(std::string title) override { title_ = std::move(title); }
    TPrinterOrientation Orientation() const override { return orientation_; }
    void SetOrientation(TPrinterOrientation orientation) override;
    void SetPaperSize(TPaperSize size) override;
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    int PageNumber() const override { return printing_ ? page_ : 0; }

protected:
    // False when no printer is there to print on (BeginDoc then refuses).
    virtual bool HasDevice() const { return true; }
    // Selects the paper on the device (runs only when idle).
    virtual void DoSetPaperSize(TPaperSize size) = 0;
    // The first page opens with the document; the canvas starts with the default pen,
    // brush and font.
    virtual void DoBeginDoc() = 0;
    virtual void DoNewPage() = 0;
    virtual void DoEndDoc() = 0;
    virtual void DoAbort() = 0;

private:
    std::string title_;
    TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
    bool printing_ = false;
    int page_ = 0;
};

}  // namespace lodgera::platform
