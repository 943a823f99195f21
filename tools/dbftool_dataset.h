// dbftool's records as the program's windows see them: through a table dataset (TDbf),
// with its visibility of deleted records and its filter.
#pragma once

#include <functional>
#include <string>

#include "storage/dataset/dbf.h"
#include "tools/dbftool_filter.h"

namespace lodgera::tools {

// Opens path (relative to the current directory) read-only, deleted records shown when
// showDeleted, filtered by filter. The filter is set once the table is open, so that
// every error of it is reported (an opening dataset drops a filter naming an unknown
// field). Raises the engine's errors.
void OpenDataset(storage::TDbf& dbf, const std::string& path, bool showDeleted, const TFilterOptions& filter);

// Calls visit(record bytes) for every record the dataset shows, in its order. The bytes
// are valid only during the call.
void WalkDataset(storage::TDbf& dbf, const std::function<void(const char* record)>& visit);

}  // namespace lodgera::tools
