/*
 * Turns drawing calls into records that a test can inspect. DoBeginDoc starts a document with its
 * first page, DoNewPage adds further pages, and the canvas appends each operation to the last page
 * of the last document. Ended and aborted documents both stay in the list, told apart by their
 * flags.
 */
#include "platform/fake_printer.h"

#include <cmath>

namespace lodgera::platform {

TCanvas& TFakePrinter::Canvas() {
    if (!Printing()) throw EPrinter(SNotPrinting);
    return canvas_;
}

// Needs a document with a page, as back() on an empty vector is undefined, so the documents must
// not be cleared while one is printing.
TFakePrinter::TPage& TFakePrinter::CurrentPage() { return documents_.back().Pages.back(); }

void TFakePrinter::DoSetPaperSize(TPaperSize size) {
    // Right and Bottom hold widths here, not coordinates, and must be taken before paper_ changes.
    // With paper 4961 x 7016 and work {100, 100, 4861, 6916} all four are 100; a size of 215.9 x
    // 279.4 mm at 600 per inch then gives paper 5100 x 6600 and work {100, 100, 5000, 6500}.
    const TRect margins{work_.Left, work_.Top, paper_.Right - work_.Right, paper_.Bottom - work_.Bottom};
    paper_ = {0, 0, static_cast<std::int32_t>(std::lround(size.WidthMm * xDpi_ / 25.4)),
              static_cast<std::int32_t>(std::lround(size.HeightMm * yDpi_ / 25.4))};
    work_ = {margins.Left, margins.Top, paper_.Right - margins.Right, paper_.Bottom - margins.Bottom};
}

void TFakePrinter::DoBeginDoc() {
    // The canvas outlives the document, so without this reset the previous document's font, pen
    // and brush would carry over.
    canvas_.Font = TFont{};
    canvas_.Pen = TPen{};
    canvas_.Brush = TBrush{};
    TDocument doc;
    doc.Title = Title();
    doc.Orientation = Orientation();
    doc.Paper = paper_;
    doc.Work = work_;
    doc.Pages.emplace_back();
    documents_.push_back(std::move(doc));
}

void TFakePrinter::DoNewPage() { documents_.back().Pages.emplace_back(); }
void TFakePrinter::DoEndDoc() { documents_.back().Ended = true; }
void TFakePrinter::DoAbort() { documents_.back().Aborted = true; }

// Copies the drawing tools into the record, so changing the canvas later leaves earlier operations
// as they were.
TFakePrinter::TOp TFakePrinter::TRecordingCanvas::Snapshot(TOpKind kind) const {
    TOp op;
    op.Kind = kind;
    op.Font = Font;
    op.Pen = Pen;
    op.Brush = Brush;
    return op;
}

void TFakePrinter::TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
    TOp op = Snapshot(TOpKind::TextOut);
    op.X = x;
    op.Y = y;
    op.Text = text;
    owner_.CurrentPage().push_back(std::move(op));
}

void TFakePrinter::TRecordingCanvas::TextRect(const TRect& rect, std::string_view text, unsigned align) {
    TOp op = Snapshot(TOpKind::TextRect);
    op.Rect = rect;
    op.Align = align;
    op.Text = text;
    owner_.CurrentPage().push_back(std::move(op));
}

void TFakePrinter::TRecordingCanvas::Line(int x1, int y1, int x2, int y2) {
    TOp op = Snapshot(TOpKind::Line);
    op.X = x1;
    op.Y = y1;
    op.X2 = x2;
    op.Y2 = y2;
    owner_.CurrentPage().push_back(std::move(op));
}

void TFakePrinter::TRecordingCanvas::FillRect(const TRect& rect) {
    TOp op = Snapshot(TOpKind::FillRect);
    op.Rect = rect;
    owner_.CurrentPage().push_back(std::move(op));
}

}  // namespace lodgera::platform
