/*
 * Drives a QPrinter, set up for a device or a PDF file, through the steps of one document.
 * DoBeginDoc opens a painter on the printer and builds the canvas over it, DoNewPage advances the
 * sheet, and DoEndDoc or DoAbort takes canvas and painter down again. Failures reach the caller as
 * EPrinter.
 */
#include "platform/qt/qt_printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/qt_canvas.h"

namespace lodgera::platform {

namespace {

// The right and bottom edges are left + width and top + height, because QRect::right() is one
// less: left 0 and width 100 give 100 here, not 99.
TRect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

TQtPrinter::TQtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    hasDevice_ = !QPrinterInfo::availablePrinterNames().isEmpty();
}

TQtPrinter::TQtPrinter(TPdf, const std::string& path)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), hasDevice_(true), pdf_(true) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(path));
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer_->setFullPage(true);
}

std::unique_ptr<TQtPrinter> TQtPrinter::ToPdf(const std::string& path) {
    return std::unique_ptr<TQtPrinter>(new TQtPrinter(TPdf{}, path));
}

TQtPrinter::~TQtPrinter() {
    if (painter_ && painter_->isActive()) painter_->end();
}

std::string TQtPrinter::PrinterName() const {
    return pdf_ ? std::string("PDF") : printer_->printerName().toStdString();
}

TCanvas& TQtPrinter::Canvas() {
    if (!Printing() || !canvas_) throw EPrinter(SNotPrinting);
    return *canvas_;
}

// Without a device the measures still work at 72 per inch, so an A4 sheet, 210 mm wide, counts as
// 595 pixels.
int TQtPrinter::XDpi() const { return hasDevice_ ? printer_->resolution() : 72; }
int TQtPrinter::YDpi() const { return hasDevice_ ? printer_->resolution() : 72; }

TRect TQtPrinter::PaperRect() const {
    return ToRect(printer_->pageLayout().fullRectPixels(XDpi()));
}

TRect TQtPrinter::WorkRect() const {
    const QPageLayout layout = printer_->pageLayout();
    if (printer_->fullPage()) return ToRect(layout.fullRectPixels(XDpi()));
    return ToRect(layout.paintRectPixels(XDpi()));
}

void TQtPrinter::DoSetPaperSize(TPaperSize size) {
    // A size the printer knows by name (A4, Letter) is matched to it, so that the driver
    // selects its own paper and margins.
    const QPageSize page(QSizeF(size.WidthMm, size.HeightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    // A refused size is an error only when there is a device; without one it passes silently.
    if (!printer_->setPageSize(page) && hasDevice_)
        throw EPrinter("Tlačiareň " + PrinterName() + " nemá papier " + page.name().toStdString() +
                       "; vyberte tlačiareň, ktorá ho má.");
}

void TQtPrinter::ApplyOrientation() {
    const bool landscape = Orientation() == TPrinterOrientation::poLandscape ||
                           Orientation() == TPrinterOrientation::poReverseLandscape;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TQtPrinter::DoBeginDoc() {
    // Orientation and title are set before the painter begins, since beginning starts the print
    // job with them.
    ApplyOrientation();
    printer_->setDocName(QString::fromStdString(Title()));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Dropping the painter leaves no half-open document: canvas_ is still unset, so Canvas()
        // keeps throwing.
        painter_.reset();
        throw EPrinter(pdf_ ? "Cannot write the file " + printer_->outputFileName().toStdString()
                            : std::string("Printing failed"));
    }
    canvas_ = std::make_unique<TQtCanvas>(*painter_, printer_->resolution());
}

void TQtPrinter::DoNewPage() {
    if (!printer_->newPage()) throw EPrinter("Printing failed");
}

void TQtPrinter::DoEndDoc() {
    canvas_.reset();
    // The result is kept so that the painter is gone before a failure is thrown.
    const bool ok = painter_->end();
    painter_.reset();
    if (!ok) throw EPrinter("Printing failed");
}

void TQtPrinter::DoAbort() {
    canvas_.reset();
    printer_->abort();
    if (painter_->isActive()) painter_->end();
    painter_.reset();
}

}  // namespace lodgera::platform
