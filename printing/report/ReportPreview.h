// The preview window of a built report: its pages one under another, zoom (whole page,
// page width, percentages), open a built report from a file and save it to one, save as
// PDF, print, find text (hit by hit, each scrolled into view, the hits of its page
// highlighted), close. It has no designer. It is a window of its own that the window
// manager keeps above the window it was opened from.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "printing/report/BuiltReport.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace lodgera::printing::report {

class TPageView;

struct TPreviewServices {
    platform::IDialogs& Dialogs;
    platform::IFileDialogs& FileDialogs;
};

class TReportPreview final : public QWidget {
    Q_OBJECT
public:
    TReportPreview(TBuiltReport report, TPreviewServices services, QWidget* parent = nullptr);
    ~TReportPreview() override;

    const TBuiltReport& Report() const { return report_; }

    // Zoom: a factor of the real size (1 = 100 %), or fitted to the view.
    void SetZoomPercent(int percent);
    void FitPage();
    void FitWidth();
    double Zoom() const { return zoom_; }

    // The page at the top of the view (1-based) and scrolling to a page.
    int CurrentPage() const;
    void GoToPage(int page);

    // The tool bar's commands; errors are shown in a message box.
    void OpenReport();   // asks for a file
    void SaveReport();   // asks for a file; ".lrp" is added to a name without it
    void SavePdf();      // asks for a file; ".pdf" is added to a name without it
    void PrintReport();  // all pages, one copy, on the application's printer
    void Find();         // asks for the text; its first hit
    void FindNext();     // the next hit, from the start again after the last
    // The text searched for, the page of the current hit (0: none) and the hit's item on
    // that page (-1: none).
    const QString& SearchText() const { return search_; }
    int HitPage() const { return hitPage_; }
    int HitItem() const { return hitItem_; }
    // Items of a page that hold the search text.
    std::vector<int> Hits(int page) const;
    // The rectangle of a page's item in the scrolled view's pixels.
    QRect ItemRect(int page, int item) const;
    // The part of the scrolled view that is in sight.
    QRect VisibleRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TFit { None, Page, Width };
    void Build();
    void ApplyZoom();
    void ZoomChosen(int index);
    void UpdatePageLabel();
    void ShowError(const std::exception& e);
    // The first hit after the item `item` of page `page`, from the start again after the
    // last; scrolled into view. False (and said) when there is none.
    bool FindAfter(int page, int item);
    // The name chosen in a save dialog with the suffix added when it lacks it; nullopt
    // when cancelled or when the user keeps a file of the completed name.
    std::optional<std::string> SaveName(const char* caption, const char* filter, const char* suffix);

    TBuiltReport report_;
    TPreviewServices services_;
    QToolBar* toolBar_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TPageView* view_ = nullptr;
    double zoom_ = 1;
    TFit fit_ = TFit::Width;
    QString search_;
    int hitPage_ = 0;
    int hitItem_ = -1;
    bool applying_ = false;  // ApplyZoom is resizing the view

    friend class TPageView;
};

}  // namespace lodgera::printing::report
