/*
 * Shows a built report in a scrolled window and runs the tool bar's commands on it. The page view
 * reads the report, the zoom and the current hit straight from the preview, so a change to one of
 * them must be followed by a new layout or an update. Zoom commands and resizes of a fitted view
 * meet in ApplyZoom, which works out the factor, resizes the view and scrolls back to the page
 * that was current. A search walks the text items page by page, stores the hit and scrolls to it,
 * and the next paint colours it.
 */
#include "printing/report/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

#include "platform/printer.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/translation.h"
#include "printing/report/ReportValue.h"

namespace lodgera::printing::report {

namespace {

constexpr int kGap = 12;  // pixels around and between pages
const char* const kReportFilter = "Zostava Lodgera (*.lrp)";
const char* const kPdfFilter = "PDF (*.pdf)";
const QColor kHitColour(255, 230, 0);
const QColor kCurrentHitColour(255, 160, 0);

struct TZoomChoice {
    const char* Caption;
    int Percent;  // 0: fit the page, -1: fit the width
};
// The row number is also the index in the zoom box. Build selects row 1 and ApplyZoom takes row 0
// for the whole page and row 1 for the page width, so these two must stay in front.
constexpr TZoomChoice kZoomChoices[] = {
    {"Celá strana", 0}, {"Šírka strany", -1}, {"50 %", 50},   {"75 %", 75},
    {"100 %", 100},     {"150 %", 150},       {"200 %", 200},
};

}  // namespace

// The pages, one under another, at the preview's zoom; only the visible ones are drawn.
class TPageView final : public QWidget {
public:
    explicit TPageView(TReportPreview& preview) : QWidget(nullptr), preview_(preview) {
        // Qt does not erase the background of an opaque widget, so Paint has to fill the whole
        // exposed area itself, the gaps between pages included.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    double Dpi() const { return logicalDpiY() * preview_.zoom_; }
    // Whole pixels, so that every page has the same height and the tops add up exactly. A4 at 96
    // dpi and zoom 1: 210 * 96 / 25.4 = 793.7 gives 794, and 297 mm gives 1123.
    QSize PageSize() const {
        const TBuiltReport& r = preview_.report_;
        return {static_cast<int>(std::lround(r.PaperWidthMm * Dpi() / 25.4)),
                static_cast<int>(std::lround(r.PaperHeightMm * Dpi() / 25.4))};
    }
    // The index counts from 0, unlike the page numbers of the preview. With pages 1123 pixels high
    // the tops are 12, 1147, 2282.
    int PageTop(int index) const { return kGap + index * (PageSize().height() + kGap); }
    void Relayout() {
        const QSize page = PageSize();
        const int pages = static_cast<int>(preview_.report_.Pages.size());
        resize(page.width() + 2 * kGap, kGap + pages * (page.height() + kGap));
        // A resize to the same size repaints nothing, yet the report itself may have changed, so
        // the repaint is asked for explicitly.
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Qt does not support exceptions that pass through its event handlers, so the drawing runs
        // inside the guard.
        ui::RunGuarded(preview_.services_.Dialogs, [&] { Paint(*event); });
    }

private:
    void Paint(const QPaintEvent& event) {
        QPainter painter(this);
        painter.fillRect(event.rect(), QColor(128, 128, 128));
        const QSize size = PageSize();
        const TBuiltReport& report = preview_.report_;
        for (int i = 0; i < static_cast<int>(report.Pages.size()); ++i) {
            const QRect pageRect(kGap, PageTop(i), size.width(), size.height());
            if (!pageRect.intersects(event.rect())) continue;
            painter.fillRect(pageRect, Qt::white);
            // Each page is drawn from its own origin. Without the save and restore the offset and
            // the clip of one page would carry over to the next.
            painter.save();
            painter.translate(pageRect.topLeft());
            painter.setClipRect(QRect(QPoint(0, 0), size));
            // Hits are filled before the page is drawn, so the text lands on top of the colour.
            // hitPage_ counts from 1 and i from 0; with hitPage_ at 0 no page matches.
            if (i + 1 == preview_.hitPage_) {
                const TBuiltPage& page = report.Pages[static_cast<std::size_t>(i)];
                for (int hit : preview_.Hits(i + 1)) {
                    const TPageItem& item = page.Items[static_cast<std::size_t>(hit)];
                    const double k = Dpi() / 25.4;
                    painter.fillRect(QRectF(item.X * k, item.Y * k, item.W * k, item.H * k),
                                     hit == preview_.hitItem_ ? kCurrentHitColour : kHitColour);
                }
            }
            platform::TQtCanvas canvas(painter, Dpi());
            DrawPage(report, report.Pages[static_cast<std::size_t>(i)], canvas, Dpi(), Dpi());
            painter.restore();
        }
    }

    TReportPreview& preview_;
};

TReportPreview::TReportPreview(TBuiltReport report, TPreviewServices services, QWidget* parent)
    // A dialog-type window is a transient of its parent's window: the window manager keeps
    // it above that window, also when a message box of the main window closes.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      report_(std::move(report)),
      services_(services) {
    // The title comes from the member, because the parameter has already been moved from.
    setWindowTitle(QString::fromUtf8("Náhľad - ") + QString::fromStdString(report_.Title));
    // The window deletes itself when closed, so it must be created with new, and a pointer to it
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 1000);
    Build();
    // Needs the scroll area, the view and the zoom box, so it can run only after Build.
    ApplyZoom();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBar_ = new QToolBar(this);
    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setAccessibleName(QString::fromUtf8("Mierka"));
    for (const TZoomChoice& choice : kZoomChoices) zoomBox_->addItem(QString::fromUtf8(choice.Caption));
    zoomBox_->setCurrentIndex(1);
    // The signal comes from the user's choice and not from setCurrentIndex, so ApplyZoom can set
    // the box without calling back into ZoomChosen.
    connect(zoomBox_, &QComboBox::activated, this, ui::Guarded(services_.Dialogs, this, &TReportPreview::ZoomChosen));
    toolBar_->addWidget(zoomBox_);
    const auto add = [&](const char* caption, const char* name, auto method, QKeySequence key = {}) {
        QAction* action = toolBar_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, ui::Guarded(services_.Dialogs, this, method));
    };
    add("Otvoriť", "actOpen", &TReportPreview::OpenReport, QKeySequence::Open);
    add("Uložiť", "actSave", &TReportPreview::SaveReport, QKeySequence::Save);
    add("Uložiť ako PDF", "actPdf", &TReportPreview::SavePdf);
    add("Tlačiť", "actPrint", &TReportPreview::PrintReport, QKeySequence::Print);
    add("Hľadať", "actFind", &TReportPreview::Find, QKeySequence::Find);
    add("Hľadať ďalej", "actFindNext", &TReportPreview::FindNext, QKeySequence::FindNext);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    add("Zavrieť", "actClose", &QWidget::close, QKeySequence(Qt::Key_Escape));
    pageLabel_ = new QLabel(toolBar_);
    toolBar_->addSeparator();
    toolBar_->addWidget(pageLabel_);
    layout->addWidget(toolBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    // Always there, so that fitting the width cannot make the bar come and go.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fitted zoom follows the room the view has, whenever the view gets its size.
    scroll_->viewport()->installEventFilter(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new TPageView(*this);
    // The scroll area takes ownership of the view, which was created without a parent.
    scroll_->setWidget(view_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            ui::Guarded(services_.Dialogs, this, &TReportPreview::UpdatePageLabel));
    layout->addWidget(scroll_);
}

void TReportPreview::ZoomChosen(int index) {
    const int percent = kZoomChoices[index].Percent;
    if (percent == 0) FitPage();
    else if (percent < 0) FitWidth();
    else SetZoomPercent(percent);
}

// Leaves the fitted mode, so later resizes keep this factor. Values under 10 are raised: 5 gives a
// zoom of 0.1.
void TReportPreview::SetZoomPercent(int percent) {
    fit_ = TFit::None;
    zoom_ = std::max(10, percent) / 100.0;
    ApplyZoom();
}

void TReportPreview::FitPage() {
    fit_ = TFit::Page;
    ApplyZoom();
}

void TReportPreview::FitWidth() {
    fit_ = TFit::Width;
    ApplyZoom();
}

void TReportPreview::ApplyZoom() {
    // Resizing the view or setting the scroll bar can resize the viewport, whose event comes back
    // here through eventFilter. The flag stops that recursion.
    if (applying_) return;
    applying_ = true;
    // Must be read before the zoom changes, since the scroll position is measured in pages of the
    // old size.
    const int page = CurrentPage();
    // The gap on both sides is taken off first. A viewport 900 wide leaves 876, and an A4 page of
    // 793.7 pixels at 96 dpi then gets the zoom 1.10.
    const QSize room = scroll_->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const double dpi = view_->logicalDpiY();
    const double width = report_.PaperWidthMm * dpi / 25.4, height = report_.PaperHeightMm * dpi / 25.4;
    if (fit_ == TFit::Width) zoom_ = std::max(0.1, room.width() / width);
    if (fit_ == TFit::Page) zoom_ = std::max(0.1, std::min(room.width() / width, room.height() / height));
    // The box shows the zoom in force, also when it was set without it.
    int index = fit_ == TFit::Page ? 0 : fit_ == TFit::Width ? 1 : -1;
    // Rounded percents are compared: zoom 1.5 finds the row with 150. With 110 no row matches, the
    // index stays -1 and the box shows no choice. The two fit rows cannot match, as the zoom is at
    // least 0.1.
    for (int i = 0; i < static_cast<int>(std::size(kZoomChoices)); ++i)
        if (fit_ == TFit::None && kZoomChoices[i].Percent == static_cast<int>(std::lround(zoom_ * 100))) index = i;
    zoomBox_->setCurrentIndex(index);
    view_->Relayout();
    GoToPage(page);
    applying_ = false;
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched and still passed on, so the viewport handles its resize as usual.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && fit_ != TFit::None) ApplyZoom();
    return QWidget::eventFilter(watched, event);
}

// Gives 0 for a report without pages. Half a page is added, so the number changes when a page is
// half scrolled away: with a pitch of 1135, position 500 is page 1 and position 600 is page 2.
int TReportPreview::CurrentPage() const {
    if (!view_ || report_.Pages.empty()) return report_.Pages.empty() ? 0 : 1;
    const int pitch = view_->PageSize().height() + kGap;
    const int top = scroll_->verticalScrollBar()->value() + pitch / 2;
    return std::clamp(top / std::max(1, pitch) + 1, 1, static_cast<int>(report_.Pages.size()));
}

void TReportPreview::GoToPage(int page) {
    if (report_.Pages.empty()) return;
    page = std::clamp(page, 1, static_cast<int>(report_.Pages.size()));
    // The gap above the page stays in sight, so page 1 means position 0. The scroll bar limits the
    // value, and the last page may not reach the top.
    scroll_->verticalScrollBar()->setValue(view_->PageTop(page - 1) - kGap);
    // valueChanged is not sent when the position stays the same, for example when another report
    // is opened at the top, so the label is set here as well.
    UpdatePageLabel();
}

void TReportPreview::UpdatePageLabel() {
    pageLabel_->setText(QString::fromUtf8("Strana %1 / %2").arg(CurrentPage()).arg(report_.Pages.size()));
}

void TReportPreview::ShowError(const std::exception& e) {
    services_.Dialogs.MessageBox(ui::TranslatedMessage(e.what()), "", platform::TMsgDlgType::Error, platform::mbOK);
}

void TReportPreview::OpenReport() {
    const auto name = services_.FileDialogs.OpenFileName("Otvoriť zostavu", kReportFilter);
    if (!name) return;
    try {
        // When loading throws, the assignment does not happen and the old report stays on show.
        report_ = LoadReport(*name);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // The hit is an index into the items of the old report. The search text is kept, so FindNext
    // starts again from page 1.
    hitPage_ = 0;
    hitItem_ = -1;
    setWindowTitle(QString::fromUtf8("Náhľad - ") + QString::fromStdString(report_.Title));
    // The new paper may have another size, so the layout comes before the scrolling.
    ApplyZoom();
    GoToPage(1);
}

std::optional<std::string> TReportPreview::SaveName(const char* caption, const char* filter, const char* suffix) {
    auto name = services_.FileDialogs.SaveFileName(caption, filter);
    if (!name) return std::nullopt;
    // Case is ignored: for ".lrp", "a.LRP" stays as it is and "a.txt" becomes "a.txt.lrp".
    if (QString::fromStdString(*name).endsWith(QString::fromLatin1(suffix), Qt::CaseInsensitive)) return name;
    // The dialog asked about the name as typed; the completed one may be another file.
    *name += suffix;
    if (QFileInfo::exists(QString::fromStdString(*name)) &&
        services_.Dialogs.MessageBox("Súbor \"" + *name + "\" už existuje. Prepísať ho?", caption,
                                     platform::TMsgDlgType::Confirmation,
                                     platform::mbYes | platform::mbNo) != platform::TModalResult::mrYes)
        return std::nullopt;
    return name;
}

void TReportPreview::SaveReport() {
    const auto name = SaveName("Uložiť zostavu", kReportFilter, ".lrp");
    if (!name) return;
    try {
        // Qualified because the member of the same name hides the free function.
        report::SaveReport(report_, *name);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TReportPreview::SavePdf() {
    const auto name = SaveName("Uložiť ako PDF", kPdfFilter, ".pdf");
    if (!name) return;
    try {
        auto pdf = platform::TQtPrinter::ToPdf(*name);
        // The PDF goes through the same routine as paper, just with another printer object.
        report::PrintReport(report_, *pdf);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TReportPreview::PrintReport() {
    try {
        report::PrintReport(report_, platform::Printer());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Indices come in ascending order, which FindAfter relies on. An item counts once however often it
// holds the text, and a page out of range gives an empty list.
std::vector<int> TReportPreview::Hits(int page) const {
    std::vector<int> hits;
    if (search_.isEmpty() || page < 1 || page > static_cast<int>(report_.Pages.size())) return hits;
    const TBuiltPage& p = report_.Pages[static_cast<std::size_t>(page - 1)];
    for (std::size_t i = 0; i < p.Items.size(); ++i)
        if (p.Items[i].Kind == TPageItem::TKind::Text &&
            QString::fromStdString(p.Items[i].Text).contains(search_, Qt::CaseInsensitive))
            hits.push_back(static_cast<int>(i));
    return hits;
}

QRect TReportPreview::ItemRect(int page, int item) const {
    const TPageItem& it = report_.Pages.at(static_cast<std::size_t>(page - 1)).Items.at(static_cast<std::size_t>(item));
    const double k = view_->Dpi() / 25.4;
    const QPoint origin(kGap, view_->PageTop(page - 1));
    // The page's origin is added here, while Paint gets it from the painter's translation. The
    // result is rounded outwards to hold the whole item: X of 25.4 mm at 96 dpi and zoom 1 gives
    // 12 + 96 = 108.
    return QRectF(origin.x() + it.X * k, origin.y() + it.Y * k, it.W * k, it.H * k).toAlignedRect();
}

QRect TReportPreview::VisibleRect() const {
    // A scrolled view has a negative position: scrolled down by 300 it sits at y -300, and the
    // rectangle starts at 300.
    return QRect(-view_->pos(), scroll_->viewport()->size());
}

bool TReportPreview::FindAfter(int page, int item) {
    const int count = static_cast<int>(report_.Pages.size());
    // Every page once, the page of the start twice: its hits before the start come last.
    for (int i = 0; i <= count && count > 0; ++i) {
        // Wraps round after the last page: with 3 pages and a start on page 2 the order is 2, 3,
        // 1, 2.
        const int candidate = (page - 1 + i) % count + 1;
        for (int hit : Hits(candidate)) {
            // Applies to the first round only, so a sole hit is found again in the last round. An
            // item of -1 skips nothing.
            if (i == 0 && hit <= item) continue;
            hitPage_ = candidate;
            hitItem_ = hit;
            const QRect rect = ItemRect(candidate, hit);
            // Takes a centre and margins, so half the item's size plus some room brings the whole
            // item into sight.
            scroll_->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + kGap,
                                   rect.height() / 2 + 4 * kGap);
            UpdatePageLabel();
            view_->update();
            return true;
        }
    }
    hitPage_ = 0;
    hitItem_ = -1;
    view_->update();
    services_.Dialogs.ShowMessage("Text \"" + search_.toStdString() + "\" sa nenašiel.");
    return false;
}

void TReportPreview::Find() {
    const auto text = services_.Dialogs.InputQuery("Hľadať", "Hľadaný text:", search_.toStdString());
    // Cancelling or an empty text leaves the previous search and its hit untouched.
    if (!text || text->empty()) return;
    search_ = QString::fromStdString(*text);
    FindAfter(1, -1);
}

void TReportPreview::FindNext() {
    if (search_.isEmpty()) {
        Find();
        return;
    }
    // No current hit, after a failed search or a newly opened report. Page 0 must not reach
    // FindAfter, whose wrapping counts from page 1.
    if (hitPage_ == 0) FindAfter(1, -1);
    else FindAfter(hitPage_, hitItem_);
}

}  // namespace lodgera::printing::report
