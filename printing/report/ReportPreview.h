// The preview window of a built report: its pages one under another, zoom (whole page,
// page width, percentages), open a built report from a file and save it to one, save as
// PDF, print, find text (the hits highlighted page by page), close. It has no designer.
#pragma once

#include <QWidget>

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
    void SaveReport();   // asks for a file
    void SavePdf();      // asks for a file
    void PrintReport();  // all pages, one copy, on the application's printer
    void Find();         // asks for the text; the first page with hits
    void FindNext();     // the next page with hits, from the start again after the last
    // The text searched for and the page whose hits are highlighted (0: none).
    const QString& SearchText() const { return search_; }
    int HitPage() const { return hitPage_; }
    // Items of a page that hold the search text.
    std::vector<int> Hits(int page) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TFit { None, Page, Width };
    void Build();
    void ApplyZoom();
    void ZoomChosen(int index);
    void UpdatePageLabel();
    void ShowError(const std::exception& e);
    bool FindFrom(int page);  // the first page from `page` on with hits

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

    friend class TPageView;
};

}  // namespace lodgera::printing::report
