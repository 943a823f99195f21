/*
 * Tests printing_ before an operation touches any state or the device, then runs the device's hook
 * where the operation has one. BeginDoc moves from idle to printing, EndDoc and Abort move back.
 */
#include "platform/printerbase.h"

namespace lodgera::platform {

void TPrinterBase::SetOrientation(TPrinterOrientation orientation) {
    if (printing_) throw EPrinter(SPrinting);
    orientation_ = orientation;
}

void TPrinterBase::SetPaperSize(TPaperSize size) {
    if (printing_) throw EPrinter(SPrinting);
    DoSetPaperSize(size);
}

void TPrinterBase::BeginDoc() {
    if (printing_) throw EPrinter(SPrinting);
    if (!HasDevice()) throw EPrinter(SNoDefaultPrinter);
    // Runs before the state changes: if the device throws here, the printer stays idle.
    DoBeginDoc();
    printing_ = true;
    page_ = 1;
}

void TPrinterBase::NewPage() {
    if (!printing_) throw EPrinter(SNotPrinting);
    DoNewPage();
    ++page_;
}

void TPrinterBase::EndDoc() {
    if (!printing_) throw EPrinter(SNotPrinting);
    // The document is over even when sending it fails.
    printing_ = false;
    page_ = 0;
    DoEndDoc();
}

void TPrinterBase::Abort() {
    if (!printing_) throw EPrinter(SNotPrinting);
    // Cleared before the hook, as in EndDoc, so a throwing device cannot leave the job open.
    printing_ = false;
    page_ = 0;
    DoAbort();
}

}  // namespace lodgera::platform
