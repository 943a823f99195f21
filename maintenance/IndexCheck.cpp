/*
 * Copies the table's identity and declared indexes into a private dataset, so the caller's stays
 * untouched, and rebuilds when one index file fails.
 */
#include "maintenance/IndexCheck.h"

#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"

namespace lodgera::ui {

bool CheckAndRebuildIndexes(storage::TDbf& like) {
    storage::TDbf table("IndexCheck");
    table.SetTableLevel(like.TableLevel());
    table.SetFilePath(like.FilePath());
    table.SetTableName(like.TableName());
    for (int i = 0; i < like.IndexDefs().Count(); ++i) {
        const storage::TDbfIndexDef& d = like.IndexDefs()[i];
        if (!d.Temporary) table.IndexDefs().Add(d.IndexFile, d.SortField, d.Options);
    }
    // Set before Open, so the check and the rebuild share one exclusive opening.
    table.Exclusive = true;
    table.Open();
    bool mismatch = false;
    for (auto& file : table.DbfFile()->IndexFiles()) {
        if (!file->Check(1).empty()) mismatch = true;
    }
    if (mismatch) table.RegenerateIndexes();
    table.Close();
    return mismatch;
}

}  // namespace lodgera::ui
