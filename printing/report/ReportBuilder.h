// Builds a report: the template's bands placed on pages over the records of a dataset.
//
// The master data band is printed once per record, walking the dataset from its first
// record to its last with the filter it has; the title opens the first page, the page
// header opens every page (below the title on the first), the footer closes every page
// at its foot, the summary follows the last record. A band that does not fit above the
// footer moves to the next page. With two passes, the first counts the pages, so that
// TOTALPAGES is known on every page of the second.
#pragma once

#include "db/dataset.h"
#include "printing/report/BuiltReport.h"
#include "printing/report/ReportTemplate.h"

namespace lodgera::printing::report {

struct TBuildOptions {
    platform::TDateTime Today = 0;  // [DATE]
    TUserFunction UserFunction;     // functions the report does not know
};

// REQUIRES: the dataset is open. Its controls hear nothing while the records are walked,
// and its current record is restored afterwards.
TBuiltReport BuildReport(const TReportTemplate& tmpl, db::TDataSet& dataset, const TBuildOptions& options);

}  // namespace lodgera::printing::report
