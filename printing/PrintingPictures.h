// The printing pictures of scripts/screenshots: the report's preview with its first page
// (report-preview.png), the guest book report (report.pdf) and the registration form of
// the current record (registration.pdf), over the guest book as the window shows it.
#pragma once

#include <string>

#include "db/dataset.h"
#include "platform/clock.h"

namespace lodgera::printing {

// Writes the three files into the folder and prints their paths; false when one fails
// (said on standard error). REQUIRES: the dataset is open.
bool WritePrintingPictures(const std::string& folder, db::TDataSet& hostia, const platform::IClock& clock);

}  // namespace lodgera::printing
