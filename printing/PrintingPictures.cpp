/*
 * Writes two PDFs and then a picture of a preview window, printing each path as soon as its file
 * is done. The dialogs are fakes, so nothing waits for a user. An exception or a failed image save
 * ends the run with false, and files written before it stay.
 */
#include "printing/PrintingPictures.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <exception>

#include "platform/fake_dialogs.h"
#include "printing/HostiaPrinting.h"
#include "printing/report/ReportPreview.h"

namespace lodgera::printing {

bool WritePrintingPictures(const std::string& folder, db::TDataSet& hostia, const platform::IClock& clock) {
    const auto done = [](const std::string& path) { std::printf("%s\n", path.c_str()); };
    try {
        const std::string pdf = folder + "/report.pdf";
        KnihaHostiDoPdf(hostia, clock, pdf);
        done(pdf);
        // The form takes the current record, so this fixes which guest it shows.
        hostia.First();
        const std::string form = folder + "/registration.pdf";
        HlaseniePobytuDoPdf(hostia, form);
        done(form);

        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        report::TReportPreview preview(BuildKnihaHosti(hostia, clock), {dialogs, files});
        // The window lives on the stack, so it must not delete itself on closing.
        preview.setAttribute(Qt::WA_DeleteOnClose, false);
        preview.resize(900, 1100);
        preview.show();
        preview.FitPage();
        // Lets Qt handle the pending show and resize events before the window is grabbed.
        QApplication::processEvents();
        const std::string png = folder + "/report-preview.png";
        if (!preview.grab().save(QString::fromStdString(png))) {
            std::fprintf(stderr, "cannot write %s\n", png.c_str());
            return false;
        }
        done(png);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "printing pictures: %s\n", e.what());
        return false;
    }
}

}  // namespace lodgera::printing
