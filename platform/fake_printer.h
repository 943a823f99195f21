// A printer for tests: records every document, page and drawing call with the canvas
// state at the call. Its resolution, paper and work rectangles are set by the test (the
// printer's default paper); SetPaperSize selects another size with the same unprintable
// margins. SetInstalled(false) makes it behave as when no printer is installed.
#pragma once

#include <string>
#include <vector>

#include "platform/printerbase.h"

namespace lodgera::platform {

class TFakePrinter final : public TPrinterBase {
public:
    enum class TOpKind { TextOut, TextRect, Line, FillRect };
    struct TOp {
        TOpKind Kind = TOpKind::TextOut;
        int X = 0, Y = 0;    // TextOut: top-left; Line: start
        int X2 = 0, Y2 = 0;  // Line: end
        TRect Rect;          // TextRect, FillRect
        unsigned Align = 0;
        std::string Text;
        TFont Font;
        TPen Pen;
        TBrush Brush;
    };
    using TPage = std::vector<TOp>;
    struct TDocument {
        std::string Title;
        TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
        TRect Paper, Work;  // the sheet it was printed on
        std::vector<TPage> Pages;
        bool Ended = false;    // EndDoc sent it
        bool Aborted = false;
    };

    // An A4 sheet at 600 pixels per inch: 210 x 297 mm.
    static constexpr TRect A4At600{0, 0, 4961, 7016};
    // A Letter sheet at 600 pixels per inch: 8.5 x 11 inches.
    static constexpr TRect LetterAt600{0, 0, 5100, 6600};

    // 600 pixels per inch on an A4 sheet without margins.
    TFakePrinter() = default;

    void SetName(std::string name) { name_ = std::move(name); }
    void SetResolution(int xDpi, int yDpi) { xDpi_ = xDpi; yDpi_ = yDpi; }
    void SetPaper(TRect paper, TRect work) { paper_ = paper; work_ = work; }
    // Without a printer: 72 pixels per inch, and BeginDoc refuses.
    void SetInstalled(bool installed) { installed_ = installed; }

    const std::vector<TDocument>& Documents() const { return documents_; }
    void ClearDocuments() { documents_.clear(); }

    std::string PrinterName() const override { return name_; }
    TCanvas& Canvas() override;
    int XDpi() const override { return installed_ ? xDpi_ : 72; }
    int YDpi() const override { return installed_ ? yDpi_ : 72; }
    TRect PaperRect() const override { return paper_; }
    TRect WorkRect() const override { return work_; }

protected:
    bool HasDevice() const override { return installed_; }
    void DoSetPaperSize(TPaperSize size) override;
    void DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    class TRecordingCanvas final : public TCanvas {
    public:
        explicit TRecordingCanvas(TFakePrinter& owner) : owner_(owner) {}
        void TextOut(int x, int y, std::string_view text) override;
        void TextRect(const TRect& rect, std::string_view text, unsigned align) override;
        void Line(int x1, int y1, int x2, int y2) override;
        void FillRect(const TRect& rect) override;

    private:
        TOp Snapshot(TOpKind kind) const;
        TFakePrinter& owner_;
    };

    TPage& CurrentPage();

    std::string name_ = "Fake";
    int xDpi_ = 600, yDpi_ = 600;
    TRect paper_ = A4At600, work_ = A4At600;
    bool installed_ = true;
    TRecordingCanvas canvas_{*this};
    std::vector<TDocument> documents_;
};

}  // namespace lodgera::platform
