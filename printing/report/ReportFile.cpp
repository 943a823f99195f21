// The file of a built report. Little-endian:
//
//   OFFSET  SIZE  MEANING
//   0       16    "LODGERA-REPORT\n\0"
//   16      4     version, 2 (1: items without a colour, read as black)
//   20      ...   title (string), paper width and height (f64 mm), orientation (u8),
//                 font count (u32), fonts, page count (u32), pages
//   font:   name (string), size (i32), style (u32), colour (u32)
//   page:   item count (u32), items
//   item:   kind (u8: text, line, box), font (u16), align (u16), x, y, w, h, pen width
//           (f32 mm), colour (u32, version 2), text (string)
//   string: length (u32), bytes (UTF-8)
//
// Every count and length is checked against the bytes that remain, so a damaged file
// gives the error and never a huge allocation.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "printing/report/BuiltReport.h"
#include "printing/report/ReportValue.h"

namespace lodgera::printing::report {

namespace {

constexpr char kMagic[16] = {'L', 'O', 'D', 'G', 'E', 'R', 'A', '-', 'R', 'E', 'P', 'O', 'R', 'T', '\n', '\0'};
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kMinItemSize = 1 + 2 + 2 + 5 * 4 + 4;
constexpr std::size_t kMinFontSize = 4 + 4 + 4 + 4;
// Positions and sizes beyond this are not of a sheet of paper.
constexpr double kMaxMm = 10000;

class TWriter {
public:
    template <class T>
    void Put(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));  // the platform is little-endian
        out_.append(bytes, sizeof(T));
    }
    void PutString(const std::string& s) {
        Put(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void PutRaw(const char* p, std::size_t n) { out_.append(p, n); }
    const std::string& Bytes() const { return out_; }

private:
    std::string out_;
};

class TReader {
public:
    TReader(const std::string& bytes, const std::string& path) : bytes_(bytes), path_(path) {}
    [[noreturn]] void Fail() const { throw EReportError("Súbor \"" + path_ + "\" nie je uložená zostava."); }
    void Need(std::size_t n) const {
        if (n > bytes_.size() - pos_) Fail();
    }
    template <class T>
    T Get() {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }
    std::string GetString() {
        const std::uint32_t n = Get<std::uint32_t>();
        Need(n);
        std::string s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // A count of records that take at least `minSize` bytes each.
    std::uint32_t GetCount(std::size_t minSize) {
        const std::uint32_t n = Get<std::uint32_t>();
        if (minSize > 0 && n > (bytes_.size() - pos_) / minSize) Fail();
        return n;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    const std::string& bytes_;
    const std::string& path_;
    std::size_t pos_ = 0;
};

}  // namespace

void SaveReport(const TBuiltReport& report, const std::string& path) {
    TWriter w;
    w.PutRaw(kMagic, sizeof kMagic);
    w.Put(kVersion);
    w.PutString(report.Title);
    w.Put(report.PaperWidthMm);
    w.Put(report.PaperHeightMm);
    w.Put(static_cast<std::uint8_t>(report.Orientation));
    w.Put(static_cast<std::uint32_t>(report.Fonts.size()));
    for (const platform::TFont& f : report.Fonts) {
        w.PutString(f.Name);
        w.Put(static_cast<std::int32_t>(f.Size));
        w.Put(static_cast<std::uint32_t>(f.Style));
        w.Put(static_cast<std::uint32_t>(f.Color));
    }
    w.Put(static_cast<std::uint32_t>(report.Pages.size()));
    for (const TBuiltPage& page : report.Pages) {
        w.Put(static_cast<std::uint32_t>(page.Items.size()));
        for (const TPageItem& item : page.Items) {
            w.Put(static_cast<std::uint8_t>(item.Kind));
            w.Put(item.Font);
            w.Put(item.Align);
            w.Put(item.X);
            w.Put(item.Y);
            w.Put(item.W);
            w.Put(item.H);
            w.Put(item.PenWidth);
            w.Put(static_cast<std::uint32_t>(item.Color));
            w.PutString(item.Text);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(w.Bytes().data(), static_cast<std::streamsize>(w.Bytes().size()));
    out.close();
    if (!out) throw EReportError("Súbor \"" + path + "\" sa nedá zapísať.");
}

TBuiltReport LoadReport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EReportError("Súbor \"" + path + "\" sa nedá otvoriť.");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TReader r(bytes, path);
    r.Need(sizeof kMagic);
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) r.Fail();
    for (std::size_t i = 0; i < sizeof kMagic; ++i) r.Get<char>();
    const std::uint32_t version = r.Get<std::uint32_t>();
    if (version != 1 && version != kVersion) r.Fail();
    TBuiltReport report;
    report.Title = r.GetString();
    report.PaperWidthMm = r.Get<double>();
    report.PaperHeightMm = r.Get<double>();
    if (!(report.PaperWidthMm > 0 && report.PaperWidthMm <= kMaxMm && report.PaperHeightMm > 0 &&
          report.PaperHeightMm <= kMaxMm))
        r.Fail();
    const auto orientation = r.Get<std::uint8_t>();
    if (orientation > 3) r.Fail();
    report.Orientation = static_cast<platform::TPrinterOrientation>(orientation);
    const std::uint32_t fonts = r.GetCount(kMinFontSize);
    for (std::uint32_t i = 0; i < fonts; ++i) {
        platform::TFont f;
        f.Name = r.GetString();
        f.Size = r.Get<std::int32_t>();
        f.Style = r.Get<std::uint32_t>();
        f.Color = r.Get<std::uint32_t>();
        if (f.Size <= 0 || f.Size > 1000) r.Fail();
        report.Fonts.push_back(std::move(f));
    }
    const std::uint32_t pages = r.GetCount(4);
    report.Pages.resize(pages);
    for (TBuiltPage& page : report.Pages) {
        const std::uint32_t items = r.GetCount(kMinItemSize);
        page.Items.resize(items);
        for (TPageItem& item : page.Items) {
            const auto kind = r.Get<std::uint8_t>();
            if (kind > 2) r.Fail();
            item.Kind = static_cast<TPageItem::TKind>(kind);
            item.Font = r.Get<std::uint16_t>();
            if (item.Kind == TPageItem::TKind::Text && item.Font >= report.Fonts.size()) r.Fail();
            item.Align = r.Get<std::uint16_t>();
            item.X = r.Get<float>();
            item.Y = r.Get<float>();
            item.W = r.Get<float>();
            item.H = r.Get<float>();
            item.PenWidth = r.Get<float>();
            if (version >= 2) item.Color = r.Get<std::uint32_t>();
            item.Text = r.GetString();
            for (float v : {item.X, item.Y, item.W, item.H, item.PenWidth})
                if (!(std::fabs(v) <= kMaxMm)) r.Fail();
        }
    }
    if (!r.AtEnd()) r.Fail();
    return report;
}

}  // namespace lodgera::printing::report
