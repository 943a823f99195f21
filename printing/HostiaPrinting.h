// The printing commands of the guest book window, over the guest book dataset: the
// registration-of-stay form of the current record, the guest book report (print or
// preview), both as PDF, and the calibration of the form's printer.
#pragma once

#include <array>
#include <string>

#include <QPointer>

#include "db/dataset.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "printing/report/BuiltReport.h"
#include "printing/report/ReportCalc.h"
#include "printing/report/ReportPreview.h"

class QWidget;

namespace lodgera::printing {

struct TPrintServices {
    platform::IDialogs& Dialogs;
    platform::IFileDialogs& FileDialogs;
    const platform::IClock& Clock;
};

// The report's user function (the window's frHostiaUserFunction does this): for
// "FNPLATIDAN" both argument texts are evaluated as dates (birth, departure) and the
// result is 1 when the guest pays the tax, else 0; other names leave the result as it is.
void HostiaUserFunction(const std::string& name, const std::array<std::string, 3>& args,
                        report::TReportCalc& calc, report::TRValue& result);

// The guest book report over the dataset's records with its filter, both passes, dated
// today. REQUIRES: the dataset is open.
report::TBuiltReport BuildKnihaHosti(db::TDataSet& hostia, const platform::IClock& clock,
                                     const report::TUserFunction& userFunction = HostiaUserFunction);

// "Tlač" (tbTlacClick): builds the report, then asks "Tlačiť na tlačiareň ?"; Yes prints
// every page once on the application's printer, No opens the preview window (a window of
// its own, deleted when closed), which is returned; null after printing.
QPointer<report::TReportPreview> TlacKnihyHosti(db::TDataSet& hostia, const TPrintServices& services,
                                                QWidget* parent = nullptr,
                                                const report::TUserFunction& userFunction = HostiaUserFunction);

// The report as a PDF file.
void KnihaHostiDoPdf(db::TDataSet& hostia, const platform::IClock& clock, const std::string& path,
                     const report::TUserFunction& userFunction = HostiaUserFunction);

// "Hlásenie pobytu" (mnuTlacHlaseniePobytuClick): the form of the current record on the
// millimetre printer, shifted by the calibration kept for its printer.
void TlacHlaseniePobytu(const db::TDataSet& hostia);
// "Hlásenie pobytu do PDF": the form as a PDF file at the form's own positions; the
// second form asks for the file and returns false when cancelled.
void HlaseniePobytuDoPdf(const db::TDataSet& hostia, const std::string& path);
bool HlaseniePobytuDoPdf(const db::TDataSet& hostia, platform::IFileDialogs& fileDialogs);

// "Kalibrácia": the test page on the millimetre printer with its kept shift.
void TlacKalibracnejStrany();

}  // namespace lodgera::printing
