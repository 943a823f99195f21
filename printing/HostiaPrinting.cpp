/*
 * Prints the guest-book report and the registration form, each to a printer or to a PDF file. The
 * report is first built in full from the dataset, then printed or previewed from that result; the
 * form is printed straight from the current record. On the shared printer the form and the
 * calibration page use that printer's stored shift, while the PDF form is not shifted.
 */
#include "printing/HostiaPrinting.h"

#include "platform/qt/qt_printer.h"
#include "printing/Calibration.h"
#include "printing/HlaseniePobytu.h"
#include "printing/TaxRule.h"
#include "printing/report/ReportBuilder.h"
#include "printing/report/ReportTemplate.h"

namespace lodgera::printing {

void HostiaUserFunction(const std::string& name, const std::array<std::string, 3>& args,
                        report::TReportCalc& calc, report::TRValue& result) {
    // For another name the result stays as the caller set it. The third argument is not used.
    if (name != "FNPLATIDAN") return;
    const double birth = calc.Evaluate(args[0]).AsNumber();
    const double departure = calc.Evaluate(args[1]).AsNumber();
    result = report::TRValue::Number(FnPlatiDan(birth, departure));
}

report::TBuiltReport BuildKnihaHosti(db::TDataSet& hostia, const platform::IClock& clock,
                                     const report::TUserFunction& userFunction) {
    report::TBuildOptions options;
    options.Today = clock.Today();
    options.UserFunction = userFunction;
    return report::BuildReport(report::GuestBookTemplate(), hostia, options);
}

QPointer<report::TReportPreview> TlacKnihyHosti(db::TDataSet& hostia, const TPrintServices& services,
                                                QWidget* parent, const report::TUserFunction& userFunction) {
    // Building comes before the question, so both answers use the same finished report and a build
    // error surfaces before the dialog.
    report::TBuiltReport built = BuildKnihaHosti(hostia, services.Clock, userFunction);
    const platform::TModalResult answer = services.Dialogs.MessageBox(
        "Tlačiť na tlačiareň ?", "Tlač", platform::TMsgDlgType::Confirmation, platform::mbYes | platform::mbNo);
    // Only Yes prints, and the null return then means that there is no preview; every other answer
    // opens one.
    if (answer == platform::TModalResult::mrYes) {
        report::PrintReport(built, platform::Printer());
        return nullptr;
    }
    // show() does not block, so the preview outlives this call and takes the report over by move.
    // The returned QPointer turns null once the preview is destroyed.
    auto* preview = new report::TReportPreview(std::move(built), {services.Dialogs, services.FileDialogs}, parent);
    preview->show();
    return preview;
}

void KnihaHostiDoPdf(db::TDataSet& hostia, const platform::IClock& clock, const std::string& path,
                     const report::TUserFunction& userFunction) {
    const report::TBuiltReport built = BuildKnihaHosti(hostia, clock, userFunction);
    auto pdf = platform::TQtPrinter::ToPdf(path);
    report::PrintReport(built, *pdf);
}

void TlacHlaseniePobytu(const db::TDataSet& hostia) {
    TTlaciaren& tlac = GetTlaciaren();
    // The shift is looked up by the name of the same printer that prints the form.
    PrintHlaseniePobytu(tlac, hostia, LoadCalibration(tlac.PrinterName()));
}

void HlaseniePobytuDoPdf(const db::TDataSet& hostia, const std::string& path) {
    TTlaciaren pdf(platform::TQtPrinter::ToPdf(path));
    // No offset is passed, so the default of zero leaves the values at the form's own positions.
    PrintHlaseniePobytu(pdf, hostia);
}

bool HlaseniePobytuDoPdf(const db::TDataSet& hostia, platform::IFileDialogs& fileDialogs) {
    const auto path = fileDialogs.SaveFileName("Hlásenie pobytu do PDF", "PDF (*.pdf)");
    if (!path) return false;
    HlaseniePobytuDoPdf(hostia, *path);
    return true;
}

void TlacKalibracnejStrany() {
    TTlaciaren& tlac = GetTlaciaren();
    PrintCalibrationPage(tlac, LoadCalibration(tlac.PrinterName()));
}

}  // namespace lodgera::printing
