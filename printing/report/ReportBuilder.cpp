/*
 * Lays a template's bands out over a dataset's records and collects the finished pages. The
 * constructor compiles each band's texts once; Build then runs the passes, and only the last one
 * keeps its items. Within a pass, Layout fills scratch_ with positions from the band's top, and
 * Place moves them down to their place on the page. Because scratch_ is shared by every band, a
 * laid-out band must be placed or set aside before the next Layout. The calculator's page number
 * and aggregates change along the way, so the order of these calls decides what the texts show.
 */
#include "printing/report/ReportBuilder.h"

#include <algorithm>

#include "printing/report/TextLayout.h"
#include "printing/report/TextMeasurer.h"

namespace lodgera::printing::report {

namespace {

// A band's objects with their compiled texts and fonts.
struct TBoundObject {
    const TReportObject* Object = nullptr;
    std::vector<TTextPart> Parts;
    std::uint16_t Font = 0;
    int Measure = -1;
};

struct TBoundBand {
    const TReportBand* Band = nullptr;
    std::vector<TBoundObject> Objects;
};

// The current record's walk: controls quiet, the position restored at the end.
class TWalk {
public:
    explicit TWalk(db::TDataSet& ds) : ds_(ds) {
        ds_.DisableControls();
        bookmark_ = ds_.GetBookmark();
    }
    // An exception must not leave a destructor, so a failed return to the bookmark is swallowed;
    // the controls are enabled outside the try and come back either way.
    ~TWalk() {
        try {
            if (bookmark_ && ds_.BookmarkValid(bookmark_)) ds_.GotoBookmark(bookmark_);
        } catch (...) {
            // The report is built; a record that vanished meanwhile leaves the dataset where it is.
        }
        ds_.EnableControls();
    }
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;

private:
    db::TDataSet& ds_;
    db::TBookmark bookmark_;
};

class TBuilder {
public:
    TBuilder(const TReportTemplate& tmpl, db::TDataSet& ds, const TBuildOptions& options)
        : tmpl_(tmpl),
          ds_(ds),
          calc_(ds, tmpl.Variables, DataBandNames(tmpl), options.UserFunction, options.Today),
          layout_(tmpl, measurer_) {
        out_.Title = tmpl.Title;
        out_.PaperWidthMm = tmpl.PaperWidthMm;
        out_.PaperHeightMm = tmpl.PaperHeightMm;
        out_.Orientation = tmpl.Orientation;
        title_ = Bind(TBandType::ReportTitle);
        header_ = Bind(TBandType::PageHeader);
        data_ = Bind(TBandType::MasterData);
        footer_ = Bind(TBandType::PageFooter);
        summary_ = Bind(TBandType::ReportSummary);
    }

    TBuiltReport Build() {
        TWalk walk(ds_);
        const int passes = std::max(1, tmpl_.Passes);
        // The first pass hands the calculator a total of 0, and each later one the page count of
        // the pass before: a report of 7 pages gets 7 in its second pass.
        int total = 0;
        for (int pass = 1; pass <= passes; ++pass) {
            keep_ = pass == passes;
            RunPass(total);
            total = page_;
        }
        // The result is moved out, so a builder can build only once.
        return std::move(out_);
    }

private:
    static std::vector<std::string> DataBandNames(const TReportTemplate& tmpl) {
        std::vector<std::string> names;
        for (const TReportBand& band : tmpl.Bands)
            if (band.Type == TBandType::MasterData) names.push_back(band.Name);
        return names;
    }

    // A band missing from the template leaves Band null, which the callers test for the optional
    // bands. The objects are kept by pointer, so the template must outlive the builder.
    TBoundBand Bind(TBandType type) {
        TBoundBand bound;
        bound.Band = tmpl_.FindBand(type);
        if (!bound.Band) return bound;
        for (const TReportObject& obj : bound.Band->Objects) {
            TBoundObject b;
            b.Object = &obj;
            if (obj.Kind == TReportObject::TKind::Text) {
                b.Parts = calc_.CompileText(obj.Text);
                b.Font = out_.FontIndex(obj.Font);
                b.Measure = measurer_.Prepare(obj.Font);
            }
            bound.Objects.push_back(std::move(b));
        }
        return bound;
    }

    // Lays the band out into scratch_ with positions from the band's top; its height in mm.
    double Layout(const TBoundBand& band) {
        scratch_.clear();
        following_.clear();
        const double designed = tmpl_.YToMm(band.Band->Height);
        double textsBottom = 0, designedTextsBottom = 0;
        for (const TBoundObject& b : band.Objects) {
            const TReportObject& obj = *b.Object;
            if (obj.Kind == TReportObject::TKind::Line) {
                // Taken before AddLine appends, so this is the index the line's item will get.
                if (obj.Flags & tfStretch) following_.push_back(scratch_.size());
                layout_.AddLine(obj, scratch_);
                continue;
            }
            const std::string text = calc_.EvalText(b.Parts, obj.DatePattern);
            textsBottom = std::max(textsBottom, layout_.AddText(obj, text, b.Font, b.Measure, scratch_));
            designedTextsBottom = std::max(designedTextsBottom, tmpl_.YToMm(obj.Top + obj.Height));
        }
        // A band that grows keeps the room its design leaves under the texts, and the lines
        // that follow it move by as much: a separator stays as far under the grown texts.
        double height = designed;
        // For example, a 10 mm band whose texts are designed to end at 8 mm but reach 14 becomes
        // 14 + 2 = 16 mm high, a growth of 6. The height never falls below the design.
        if (band.Band->Stretch)
            height = std::max(designed, textsBottom + std::max(0.0, designed - designedTextsBottom));
        const auto growth = static_cast<float>(height - designed);
        if (growth > 0)
            for (std::size_t i : following_) {
                TPageItem& line = scratch_[i];
                // A horizontal line moves down by the growth; one with height gets longer instead,
                // so an upright line still spans the grown band.
                if (line.H == 0) line.Y += growth;
                else line.H += growth;
            }
        return height;
    }

    // In a counting pass the items are dropped here; only the height the caller adds to y_ matters
    // then.
    void Place(double y) {
        if (keep_)
            for (TPageItem& item : scratch_) {
                item.Y += static_cast<float>(y);
                page_items_.push_back(std::move(item));
            }
        scratch_.clear();
    }

    void StartPage(int total) {
        ++page_;
        // Set before any band is laid out, since the title and header texts are evaluated with it.
        calc_.SetPage(page_, total);
        y_ = tmpl_.MarginTopMm;
        bandsOnPage_ = 0;
        if (page_ == 1 && title_.Band) PlaceBand(title_);
        if (header_.Band) PlaceBand(header_);
        // Title and header do not count as bands, so a record too tall for the page is placed
        // under them instead of leaving a page with nothing else on it.
        bandsOnPage_ = 0;
    }

    void EndPage() {
        if (footer_.Band) {
            Layout(footer_);
            Place(FooterTop());
        }
        if (keep_) out_.Pages.push_back({std::move(page_items_)});
        page_items_.clear();
    }

    // The footer's designed height is reserved, even if its texts grow: 297 mm paper with a 10 mm
    // margin and a 15 mm footer gives 272.
    double FooterTop() const {
        const double footer = footer_.Band ? tmpl_.YToMm(footer_.Band->Height) : 0;
        return tmpl_.PaperHeightMm - tmpl_.MarginBottomMm - footer;
    }

    void PlaceBand(const TBoundBand& band) {
        const double height = Layout(band);
        Place(y_);
        y_ += height;
        ++bandsOnPage_;
    }

    // A band laid out but not placed: to the next page when it does not fit above the
    // footer and the page holds a band already.
    void PlaceFitting(const TBoundBand& band, int total) {
        const double height = Layout(band);
        if (y_ + height > FooterTop() && bandsOnPage_ > 0) {
            // Set aside because EndPage and StartPage lay the footer and header out in scratch_.
            // The positions still count from the band's top, so they hold on the new page too.
            std::vector<TPageItem> laid = std::move(scratch_);
            EndPage();
            StartPage(total);
            scratch_ = std::move(laid);
        }
        Place(y_);
        y_ += height;
        ++bandsOnPage_;
    }

    void RunPass(int total) {
        page_ = 0;
        out_.Pages.clear();
        page_items_.clear();
        // Without this a second pass would add to the first one's sums, and 10 records would count
        // as 20.
        calc_.ResetAggregates();
        StartPage(total);
        for (ds_.First(); !ds_.Eof(); ds_.Next()) {
            PlaceFitting(data_, total);
            // Added after placing, so when this record moves to a new page, the footer of the page
            // before does not include it in its sums.
            calc_.Accumulate();
        }
        // An empty dataset skips the loop but still gives one page with the title, header, summary
        // and footer the template has.
        if (summary_.Band) PlaceFitting(summary_, total);
        EndPage();
    }

    const TReportTemplate& tmpl_;
    db::TDataSet& ds_;
    // Must stay declared before layout_, which receives it in the constructor: members are built
    // in the order of declaration.
    TTextMeasurer measurer_;
    TReportCalc calc_;
    TTextLayout layout_;
    TBuiltReport out_;
    TBoundBand title_, header_, data_, footer_, summary_;
    std::vector<TPageItem> scratch_, page_items_;
    std::vector<std::size_t> following_;  // scratch_'s lines that follow the band's growth
    bool keep_ = false;
    int page_ = 0;
    int bandsOnPage_ = 0;
    double y_ = 0;
};

}  // namespace

TBuiltReport BuildReport(const TReportTemplate& tmpl, db::TDataSet& dataset, const TBuildOptions& options) {
    return TBuilder(tmpl, dataset, options).Build();
}

}  // namespace lodgera::printing::report
