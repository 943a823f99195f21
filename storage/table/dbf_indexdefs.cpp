// TDbfIndexDefs: the list of index definitions.
#include "storage/table/dbf_indexdefs.h"

#include <algorithm>

#include "storage/table/dbf_fields.h"

namespace lodgera::storage {

// Temporary stays false here; a caller marks the entry through the returned reference, which a
// later Add may invalidate when the vector grows.
TDbfIndexDef& TDbfIndexDefs::Add(std::string indexFile, std::string sortField, TIndexOptions options) {
    items_.push_back(TDbfIndexDef{std::move(indexFile), std::move(sortField), options});
    return items_.back();
}

const TDbfIndexDef* TDbfIndexDefs::Find(std::string_view name) const {
    for (const TDbfIndexDef& d : items_)
        if (SameName(d.IndexFile, name)) return &d;
    return nullptr;
}

void TDbfIndexDefs::RemoveTemporary() {
    // The remaining definitions keep their relative order, but their positions shift down, so
    // indexes and pointers taken earlier no longer match.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const TDbfIndexDef& d) { return d.Temporary; }),
                 items_.end());
}

}  // namespace lodgera::storage
