// Field definitions: the structure of a dataset's stored record as its storage reports it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/fieldtype.h"

namespace lodgera::db {

class TDataSet;
class TField;

class TFieldDef {
public:
    TFieldDef(std::string name, TFieldType type, int size, bool required, int fieldNo)
        : Name(std::move(name)), DataType(type), Size(size), Required(required), FieldNo_(fieldNo) {}

    std::string Name;
    TFieldType DataType;
    int Size;            // text length for strings and bytes, 0 otherwise
    int Precision = 0;   // decimal count of numbers
    int DisplayWidth = 0;  // characters of a stored number's text; 0 when not fixed
    bool Required;

    int FieldNo() const { return FieldNo_; }  // 1-based position in the definitions

    // Creates the field object of this definition (kind fkData), owned by `dataSet`.
    // REQUIRES: dataSet is closed.
    TField& CreateField(TDataSet& dataSet) const;

private:
    int FieldNo_;
};

class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet& owner) : owner_(owner) {}
    TFieldDefs(const TFieldDefs&) = delete;
    TFieldDefs& operator=(const TFieldDefs&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TFieldDef& operator[](int index) const { return *items_.at(index); }

    // Raises EDatabaseError "Duplicate field name \"%s\"" when the name (any case) exists.
    TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
    TFieldDef* Find(std::string_view name) const;  // letter case ignored
    int IndexOf(std::string_view name) const;      // -1 when absent
    void Clear() { items_.clear(); }

    // Refreshes the definitions from the dataset's storage, open or closed.
    void Update();

private:
    TDataSet& owner_;
    std::vector<std::unique_ptr<TFieldDef>> items_;
};

// ASCII letter case ignored, as field names are compared.
bool SameFieldName(std::string_view a, std::string_view b);

}  // namespace lodgera::db
