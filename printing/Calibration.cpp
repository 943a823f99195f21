/*
 * Keeps a print shift for each printer in the settings and prints a page on which that shift can
 * be measured. EditCalibration loads the shift, takes both axes as text and saves them only when
 * both are valid. PrintCalibrationPage gets the shift from its caller and does not read the
 * settings: its grid stays at the sheet's own millimetres while boxes and captions move. Loading
 * and saving must build their names with the same Key, or a saved shift is not found again.
 */
#include "printing/Calibration.h"

#include <QSettings>
#include <cmath>
#include <string>

#include "printing/HlaseniePobytu.h"

namespace lodgera::printing {

namespace {

QString Key(const std::string& printerName, const char* axis) {
    // Printer names may hold "/" and "\", which settings take for groups.
    QString name = QString::fromStdString(printerName);
    name.replace('/', '_').replace('\\', '_');
    // A nameless printer gets "_", as in "Calibration/_/X", so the key keeps its three levels.
    // Both texts go into one arg call, so a "%2" within a printer's name is not replaced by the
    // axis.
    return QStringLiteral("Calibration/%1/%2").arg(name.isEmpty() ? QStringLiteral("_") : name, axis);
}

// QSettings cannot be copied; returning the unnamed object builds it directly in the caller's
// variable.
QSettings Settings() { return QSettings(QStringLiteral("Lodgera"), QStringLiteral("Lodgera")); }

// One decimal, dropped when it is zero: 1.5 gives "1.5", 2.0 gives "2".
std::string Format(double mm) {
    QString text = QString::number(mm, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text.toStdString();
}

// A number of millimetres typed by the user: "1.5", "1,5", "-2".
bool ParseMm(const std::string& text, double& mm) {
    QString s = QString::fromStdString(text).trimmed();
    s.replace(',', '.');
    bool ok = false;
    // Written even when the text is refused, so a caller must drop the value on false. The range
    // test below also refuses NaN.
    mm = s.toDouble(&ok);
    return ok && std::fabs(mm) <= 50;
}

void Box(platform::TCanvas& canvas, int left, int top, int right, int bottom) {
    canvas.Line(left, top, right, top);
    canvas.Line(right, top, right, bottom);
    canvas.Line(right, bottom, left, bottom);
    canvas.Line(left, bottom, left, top);
}

}  // namespace

TMmOffset LoadCalibration(const std::string& printerName) {
    QSettings settings = Settings();
    return {settings.value(Key(printerName, "X"), 0.0).toDouble(), settings.value(Key(printerName, "Y"), 0.0).toDouble()};
}

void SaveCalibration(const std::string& printerName, TMmOffset offset) {
    QSettings settings = Settings();
    settings.setValue(Key(printerName, "X"), offset.X);
    settings.setValue(Key(printerName, "Y"), offset.Y);
}

void PrintCalibrationPage(TTlaciaren& tlac, TMmOffset offset) {
    tlac.SetPaperSize(platform::PaperA4);  // the form's sheet
    tlac.StartDocument("Kalibracia", platform::TPrinterOrientation::poPortrait);
    try {
        platform::TCanvas& canvas = tlac.Canvas();
        const platform::TRect paper = tlac.PaperRect();
        // Rounded down, so the grid ends within the paper: 4800 pixels at 600 dpi are 203.2 mm,
        // giving 203.
        const int widthMm = static_cast<int>(paper.Width() * 25.4 / tlac.XDpi());
        const int heightMm = static_cast<int>(paper.Height() * 25.4 / tlac.YDpi());
        // At 600 dpi these are 2 and 6 pixels; the minimums keep the two widths apart at 150 dpi,
        // where the divisions give 0 and 1.
        const int thin = std::max(1, tlac.XDpi() / 300), thick = std::max(2, tlac.XDpi() / 100);
        // The grid: a line every millimetre, every centimetre thicker and labelled.
        for (int x = 0; x <= widthMm; ++x) {
            canvas.Pen.Width = x % 10 == 0 ? thick : thin;
            canvas.Line(tlac.MmToDeviceX(x), tlac.MmToDeviceY(0), tlac.MmToDeviceX(x), tlac.MmToDeviceY(heightMm));
        }
        for (int y = 0; y <= heightMm; ++y) {
            canvas.Pen.Width = y % 10 == 0 ? thick : thin;
            canvas.Line(tlac.MmToDeviceX(0), tlac.MmToDeviceY(y), tlac.MmToDeviceX(widthMm), tlac.MmToDeviceY(y));
        }
        canvas.Brush.Style = platform::TBrushStyle::bsSolid;
        canvas.Brush.Color = platform::clWhite;
        // Labels come after the grid so that they lie over its lines, each 1 mm past the line it
        // numbers; the zero lines get none.
        for (int x = 10; x < widthMm; x += 10) tlac.TextAtMm(x + 1, 1, std::to_string(x / 10), 7, 0);
        for (int y = 10; y < heightMm; y += 10) tlac.TextAtMm(1, y + 1, std::to_string(y / 10), 7, 0);
        // The value boxes: the top-left corner of each box is where its value begins.
        static const char* const captions[8] = {"Príchod", "Odchod", "Meno", "Priezvisko", "Dátum nar.",
                                                "Štát", "Adresa", "Doklad"};
        canvas.Pen.Width = thick;
        // The boxes are drawn in device pixels, so the shift is converted here: 1.5 mm at 600 dpi
        // is 35.4, rounded to 35. The captions get the same shift in millimetres.
        const int shiftX = static_cast<int>(std::lround(offset.X * tlac.XDpi() / 25.4));
        const int shiftY = static_cast<int>(std::lround(offset.Y * tlac.YDpi() / 25.4));
        for (int i = 0; i < 8; ++i) {
            // Captions and rows are matched by index alone: a change to the order or number of the
            // rows must be made in both.
            const THlasenieRow& row = HlasenieRows()[i];
            // Only the address row joins several fields, so it alone gets the wide box.
            const int width = row.Fields[1] ? 120 : 40;
            Box(canvas, tlac.MmToDeviceX(row.X) + shiftX, tlac.MmToDeviceY(row.Y) + shiftY,
                tlac.MmToDeviceX(row.X + width) + shiftX, tlac.MmToDeviceY(row.Y + 5) + shiftY);
            tlac.TextAtMm(row.X, row.Y, captions[i], 0, 0, offset);
        }
        const std::string note = "Posun: " + Format(offset.X) + " mm vpravo, " + Format(offset.Y) + " mm nadol";
        tlac.TextAtMm(30, 130, note, 10, platform::fsBold);
    } catch (...) {
        if (tlac.Printing()) tlac.Abort();
        throw;
    }
    tlac.EndDoc();
}

bool EditCalibration(platform::IDialogs& dialogs) {
    // Read once, so that the shift is saved for the printer it was loaded for.
    const std::string printer = GetTlaciaren().PrinterName();
    TMmOffset offset = LoadCalibration(printer);
    const auto x = dialogs.InputQuery("Kalibrácia tlačiarne", "Posun vpravo (mm)", Format(offset.X));
    if (!x) return false;
    const auto y = dialogs.InputQuery("Kalibrácia tlačiarne", "Posun nadol (mm)", Format(offset.Y));
    if (!y) return false;
    // Checked only after both answers; a bad one may leave offset half changed, but nothing is
    // saved then.
    if (!ParseMm(*x, offset.X) || !ParseMm(*y, offset.Y)) {
        dialogs.MessageBox("Posun musí byť číslo od -50 do 50 mm.", "Kalibrácia tlačiarne",
                           platform::TMsgDlgType::Error, platform::mbOK);
        return false;
    }
    SaveCalibration(printer, offset);
    return true;
}

}  // namespace lodgera::printing
