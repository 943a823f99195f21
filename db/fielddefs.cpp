#include "db/fielddefs.h"

#include "db/dataset.h"

namespace lodgera::db {

bool SameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only a to z are folded, so bytes of accented letters must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

TField& TFieldDef::CreateField(TDataSet& dataSet) const {
    TField& field = dataSet.AddField(NewField(dataSet, DataType, Name, Size, fkData));
    field.DisplayWidth = DisplayWidth;
    field.Precision = Precision;
    return field;
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
    if (IndexOf(name) >= 0) throw EDatabaseError(msg::DuplicateFieldName(name));
    // The number is taken before the push, so the first definition gets 1. Each definition has its
    // own heap allocation, which keeps the returned reference valid while the vector grows.
    items_.push_back(std::make_unique<TFieldDef>(std::move(name), type, size, required, Count() + 1));
    return *items_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameFieldName(items_[i]->Name, name)) return static_cast<int>(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[i].get();
}

void TFieldDefs::Update() { owner_.InitFieldDefs(); }

}  // namespace lodgera::db
