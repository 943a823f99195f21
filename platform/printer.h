// The printer device: a print job of pages drawn on a canvas in device pixels.
//
// The windows and the printing commands reach the printer through IPrinter; the program
// installs the Qt implementation (platform/qt: the system's default printer or a PDF
// file), tests the recording TFakePrinter. Coordinates are device pixels with the origin
// at the top-left corner of the printable area (the work rectangle); rectangles of the
// paper are measured from the top-left corner of the physical sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lodgera::platform {

// The platform's printer error; what() is the message shown to the user.
class EPrinter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Messages of the printer errors.
inline constexpr const char* SPrinting = "Printing in progress";
inline constexpr const char* SNotPrinting = "Printer is not currently printing";
inline constexpr const char* SNoDefaultPrinter = "There is no default printer currently selected";

struct TRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

enum class TPrinterOrientation { poPortrait, poLandscape, poReversePortrait, poReverseLandscape };

// A paper size in millimetres, as the sheet stands in portrait.
struct TPaperSize {
    double WidthMm = 0, HeightMm = 0;
    bool operator==(const TPaperSize&) const = default;
};
inline constexpr TPaperSize PaperA4{210, 297};
inline constexpr TPaperSize PaperLetter{215.9, 279.4};

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;

// 0xBBGGRR, as the platform's colours.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

struct TFont {
    std::string Name;  // empty: the canvas's default face
    int Size = 10;     // points
    TFontStyles Style = 0;
    TColor Color = clBlack;
    bool operator==(const TFont&) const = default;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;  // device pixels
};

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
    TBrushStyle Style = TBrushStyle::bsSolid;
    TColor Color = clWhite;
};

// Alignment of a text in its rectangle, combinable as flags; Clip cuts what overflows.
enum TTextAlign : unsigned {
    taLeft = 0, taRight = 1u << 0, taHCenter = 1u << 1,
    taTop = 0, taBottom = 1u << 2, taVCenter = 1u << 3,
    taClip = 1u << 4,
};

// A page's drawing surface. Drawing uses the canvas's Font, Pen and Brush as they stand
// at the call; they stay set for later drawing until changed. Texts are UTF-8.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    TFont Font;
    TPen Pen;
    TBrush Brush;

    // One line of text with the top-left corner of its line box at (x, y); a solid brush
    // fills the box behind it.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // One line of text aligned in a rectangle.
    virtual void TextRect(const TRect& rect, std::string_view text, unsigned align) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A rectangle filled with the brush colour (a clear brush fills nothing).
    virtual void FillRect(const TRect& rect) = 0;
};

class IPrinter {
public:
    virtual ~IPrinter() = default;

    // The printer's name; settings kept per printer use it.
    virtual std::string PrinterName() const = 0;
    // The job's title, shown in the printer queue.
    virtual std::string Title() const = 0;
    virtual void SetTitle(std::string title) = 0;
    virtual TPrinterOrientation Orientation() const = 0;
    // Raises EPrinter SPrinting while a document is open.
    virtual void SetOrientation(TPrinterOrientation orientation) = 0;
    // Selects the paper of that size in place of the printer's default one; PaperRect and
    // WorkRect describe it from then on. Raises EPrinter SPrinting while a document is open.
    virtual void SetPaperSize(TPaperSize size) = 0;

    // Begin opens the first page (EPrinter SPrinting when printing already,
    // SNoDefaultPrinter without a printer); NewPage and End raise SNotPrinting when idle;
    // End sends the document, Abort drops it.
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    virtual int PageNumber() const = 0;  // 1-based while printing

    // The current page's canvas. REQUIRES: Printing().
    virtual TCanvas& Canvas() = 0;

    // Pixels per inch; 72 when no printer is installed.
    virtual int XDpi() const = 0;
    virtual int YDpi() const = 0;
    // The physical sheet of the selected paper (left and top 0), and the part of it that
    // the printer can mark (its left and top are the unprintable margins).
    virtual TRect PaperRect() const = 0;
    virtual TRect WorkRect() const = 0;
};

// The application's printer: the object Printer() returns. SetPrinter installs another
// one and hands back the one installed before (null at first). With none installed,
// Printer() is a printer that reports 72 pixels per inch and refuses to print.
IPrinter& Printer();
std::unique_ptr<IPrinter> SetPrinter(std::unique_ptr<IPrinter> printer);
// A new printer of that kind: what the platform has when no printer is installed.
std::unique_ptr<IPrinter> MakeNoPrinter();

}  // namespace lodgera::platform
