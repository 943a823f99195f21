/*
 * Builds a report template from JSON. LoadTemplate reads the text, ParseTemplate walks the page,
 * units, variables, bands and their objects, and small helpers convert the single values. A value
 * that a helper rejects ends the parsing with an EReportError, so the caller gets a complete
 * template or none. The guest book's template is loaded once from the built-in resources and then
 * shared.
 */
#include "printing/report/ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "printing/report/FontMap.h"

// Resources of a static library are registered by name, outside any namespace.
static void InitReportResources() { Q_INIT_RESOURCE(report); }

namespace lodgera::printing::report {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw EReportError("Report template: " + what); }

// With `required` false, a missing key and a value that is not a text both give an empty string.
std::string Str(const QJsonObject& o, const char* key, bool required = true) {
    const QJsonValue v = o.value(key);
    if (v.isString()) return v.toString().toStdString();
    if (required) Fail(std::string("\"") + key + "\" missing or not a text");
    return {};
}

// The fallback serves only an optional key that is absent. A key that is present with null or a
// text fails even when optional, and with `required` true the fallback is not used.
double Num(const QJsonObject& o, const char* key, double fallback, bool required = false) {
    const QJsonValue v = o.value(key);
    if (v.isDouble()) return v.toDouble();
    if (required || !v.isUndefined()) Fail(std::string("\"") + key + "\" missing or not a number");
    return fallback;
}

TBandType BandType(const std::string& s) {
    static const std::pair<const char*, TBandType> types[] = {
        {"ReportTitle", TBandType::ReportTitle}, {"PageHeader", TBandType::PageHeader},
        {"MasterData", TBandType::MasterData},   {"PageFooter", TBandType::PageFooter},
        {"ReportSummary", TBandType::ReportSummary}};
    for (const auto& [name, type] : types)
        if (s == name) return type;
    Fail("unknown band type \"" + s + "\"");
}

// Letters may come in any order and repeat: "SW" gives tfStretch | tfWordWrap, and an empty text
// gives 0.
unsigned Flags(const std::string& s) {
    unsigned flags = 0;
    for (char c : s) {
        switch (c) {
            case 'S': flags |= tfStretch; break;
            case 'W': flags |= tfWordWrap; break;
            case 'B': flags |= tfWordBreak; break;
            case 'A': flags |= tfAutoSize; break;
            default: Fail(std::string("unknown text flag \"") + c + "\"");
        }
    }
    return flags;
}

// Left and top set no bit, so an empty text means the same as they do. "right" with "center" gives
// taRight | taVCenter.
unsigned Align(const std::string& h, const std::string& v) {
    unsigned align = 0;
    if (h == "right") align |= platform::taRight;
    else if (h == "center") align |= platform::taHCenter;
    else if (!h.empty() && h != "left") Fail("unknown alignment \"" + h + "\"");
    if (v == "bottom") align |= platform::taBottom;
    else if (v == "center") align |= platform::taVCenter;
    else if (!v.empty() && v != "top") Fail("unknown alignment \"" + v + "\"");
    return align;
}

platform::TFont Font(const QJsonObject& o) {
    platform::TFont font;
    font.Name = MapFontFace(Str(o, "name"));
    // The fraction is cut off, not rounded: 9.75 becomes 9.
    font.Size = static_cast<int>(Num(o, "size", 10, true));
    for (char c : Str(o, "style", false)) {
        if (c == 'B') font.Style |= platform::fsBold;
        else if (c == 'I') font.Style |= platform::fsItalic;
        else if (c == 'U') font.Style |= platform::fsUnderline;
        else Fail(std::string("unknown font style \"") + c + "\"");
    }
    return font;
}

TReportObject Object(const QJsonObject& o) {
    TReportObject obj;
    const std::string type = Str(o, "type");
    obj.Name = Str(o, "name");
    obj.Left = Num(o, "left", 0, true);
    obj.Top = Num(o, "top", 0, true);
    obj.Width = Num(o, "width", 0, true);
    obj.Height = Num(o, "height", 0, true);
    if (type == "line") {
        obj.Kind = TReportObject::TKind::Line;
        obj.PenWidth = Num(o, "pen_width", 1);
        obj.Flags = Flags(Str(o, "flags", false));
        // Masks out the one permitted bit; whatever remains is a flag that belongs to texts.
        if (obj.Flags & ~tfStretch) Fail("a line takes only the flag \"S\"");
    } else if (type == "text") {
        obj.Text = Str(o, "text");
        // A missing "font" turns into an empty object here, and Font then fails on its required
        // name.
        obj.Font = Font(o.value("font").toObject());
        obj.Align = Align(Str(o, "align", false), Str(o, "valign", false));
        obj.Flags = Flags(Str(o, "flags", false));
        obj.DatePattern = Str(o, "date_pattern", false);
    } else {
        Fail("unknown object type \"" + type + "\"");
    }
    return obj;
}

}  // namespace

// Gives the first band of the type in template order, or null. The pointer leads into Bands, so it
// holds only until that vector changes or the template goes away.
const TReportBand* TReportTemplate::FindBand(TBandType type) const {
    for (const TReportBand& band : Bands)
        if (band.Type == type) return &band;
    return nullptr;
}

TReportTemplate ParseTemplate(const std::string& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (doc.isNull() || !doc.isObject()) Fail(error.errorString().toStdString());
    const QJsonObject root = doc.object();
    TReportTemplate t;
    t.Name = Str(root, "name");
    t.Title = Str(root, "title");
    t.Passes = static_cast<int>(Num(root, "passes", 2));
    // A missing "page" or "units" reads as an empty object, and the required numbers inside it
    // then raise the error.
    const QJsonObject page = root.value("page").toObject();
    t.PaperWidthMm = Num(page, "width_mm", 210, true);
    t.PaperHeightMm = Num(page, "height_mm", 297, true);
    const std::string orientation = Str(page, "orientation", false);
    // Any other text, or none, leaves the orientation the template starts with.
    if (orientation == "landscape") t.Orientation = platform::TPrinterOrientation::poLandscape;
    const QJsonArray margins = page.value("margins_mm").toArray();
    // Taken only as a full set of four, in the order left, top, right, bottom. With another count
    // the template's initial margins stay.
    if (margins.size() == 4) {
        t.MarginLeftMm = margins[0].toDouble();
        t.MarginTopMm = margins[1].toDouble();
        t.MarginRightMm = margins[2].toDouble();
        t.MarginBottomMm = margins[3].toDouble();
    }
    const QJsonObject units = root.value("units").toObject();
    t.UnitsPerInch = Num(units, "per_inch", 93, true);
    t.XScale = Num(units, "x_scale", 1, true);
    t.YScale = Num(units, "y_scale", 1, true);
    if (t.UnitsPerInch <= 0 || t.XScale <= 0 || t.YScale <= 0) Fail("units must be positive");
    const QJsonObject gap = root.value("gap").toObject();
    t.GapX = Num(gap, "x", 0);
    t.GapY = Num(gap, "y", 0);
    // A missing array reads as empty, so a template without variables is accepted, but each entry
    // needs both its name and its expression.
    for (const QJsonValue& v : root.value("variables").toArray()) {
        const QJsonObject o = v.toObject();
        t.Variables.push_back({Str(o, "name"), Str(o, "expression")});
    }
    for (const QJsonValue& v : root.value("bands").toArray()) {
        const QJsonObject o = v.toObject();
        TReportBand band;
        band.Name = Str(o, "name");
        band.Type = BandType(Str(o, "type"));
        band.Height = Num(o, "height", 0, true);
        band.Stretch = o.value("stretch").toBool(false);
        for (const QJsonValue& ov : o.value("objects").toArray()) band.Objects.push_back(Object(ov.toObject()));
        t.Bands.push_back(std::move(band));
    }
    // Comes after the loop, so it also catches a template whose "bands" is missing or empty.
    if (!t.FindBand(TBandType::MasterData)) Fail("no master data band");
    return t;
}

TReportTemplate LoadTemplate(const std::string& path) {
    // QFile opens disk files and built-in resources alike; a path that starts with ":/" names a
    // resource.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw EReportError("Cannot open the report template " + path);
    return ParseTemplate(file.readAll().toStdString());
}

const TReportTemplate& GuestBookTemplate() {
    // Built on the first call, once even with several threads. If loading throws, the next call
    // tries again. The reference stays valid until the program ends.
    static const TReportTemplate t = [] {
        // Must come before the load: resources in a static library may not be registered by
        // themselves, and the file would then not be found.
        InitReportResources();
        return LoadTemplate(":/report/hostia.json");
    }();
    return t;
}

}  // namespace lodgera::printing::report
