// OpenDataset, WalkDataset.
#include "tools/dbftool_dataset.h"

#include <filesystem>

namespace lodgera::tools {

void OpenDataset(storage::TDbf& dbf, const std::string& path, bool showDeleted, const TFilterOptions& filter) {
    // A dataset resolves a relative name against the program's folder; a shell user
    // means the current directory.
    dbf.SetTableName(std::filesystem::absolute(path).lexically_normal().string());
    dbf.ReadOnly = true;
    dbf.SetShowDeleted(showDeleted);
    dbf.Open();
    if (filter.Expression.empty() || !dbf.DbfFile() || dbf.DbfFile()->ForceClose()) return;
    db::TFilterOptions options;
    if (filter.CaseInsensitive) options.Include(db::foCaseInsensitive);
    if (filter.NoPartialCompare) options.Include(db::foNoPartialCompare);
    dbf.SetFilterOptions(options);
    dbf.SetFilter(filter.Expression);  // compiled here, once
    if (dbf.FilterParser()) CheckCondition(*dbf.FilterParser(), filter.Expression);
    dbf.SetFiltered(true);
}

void WalkDataset(storage::TDbf& dbf, const std::function<void(const char* record)>& visit) {
    for (dbf.First(); !dbf.Eof(); dbf.Next()) visit(dbf.ActiveRecord());
}

}  // namespace lodgera::tools
