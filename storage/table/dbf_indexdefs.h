// The index definitions of a table dataset: which index tags it opens (and creates when
// missing) at open. Ordered access by them comes with the index engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/set.h"

namespace lodgera::storage {

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression };
using TIndexOptions = db::TSet<TIndexOption>;

struct TDbfIndexDef {
    std::string IndexFile;  // the tag name ("D_OD")
    std::string SortField;  // the key expression ("DTOS(D_OD)+IZBA")
    TIndexOptions Options;
    bool Temporary = false;  // added from the production index at open; removed at close
};

class TDbfIndexDefs {
public:
    TDbfIndexDefs() = default;
    TDbfIndexDefs(const TDbfIndexDefs&) = delete;
    TDbfIndexDefs& operator=(const TDbfIndexDefs&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TDbfIndexDef& operator[](int i) { return items_.at(static_cast<std::size_t>(i)); }
    const TDbfIndexDef& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    TDbfIndexDef& Add(std::string indexFile, std::string sortField, TIndexOptions options);
    // The definition whose tag name equals name (letter case ignored), or null.
    const TDbfIndexDef* Find(std::string_view name) const;
    void Clear() { items_.clear(); }
    void RemoveTemporary();

private:
    std::vector<TDbfIndexDef> items_;
};

}  // namespace lodgera::storage
