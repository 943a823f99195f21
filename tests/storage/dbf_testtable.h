// Table files for the table dataset's tests: a guest-book-like layout written byte by
// byte, and a TDbf opened on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/dataset/dbf.h"
#include "storage_fixture.h"

namespace lodgera::storage::test {

// Records in a layout of raw fields; values are given as the texts the file holds
// (character fields are blank-padded, numbers right-aligned, dates "yyyymmdd").
class TTestTable {
public:
    explicit TTestTable(std::vector<TRawField> fields) : fields_(std::move(fields)) {}

    TTestTable& Add(const std::vector<std::string>& values, bool deleted = false) {
        std::string r(1, deleted ? '*' : ' ');
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const TRawField& f = fields_[i];
            std::string v = i < values.size() ? values[i] : std::string();
            v.resize(std::min<std::size_t>(v.size(), static_cast<std::size_t>(f.Length)));
            const std::string pad(static_cast<std::size_t>(f.Length) - v.size(), ' ');
            r += (f.Type == 'N' || f.Type == 'F') ? pad + v : v + pad;
        }
        records_.push_back(r);
        return *this;
    }
    // Version byte 0x03 with a language byte: level 4 (level 3 when the byte is 0).
    void Write(const std::string& path, std::uint8_t language = 0x57) const {
        WriteBytes(path, RawTable(0x03, language, fields_, records_));
    }

private:
    std::vector<TRawField> fields_;
    std::vector<std::string> records_;
};

// PRIEZVISKO C20, MENO C15, D_OD D, N N5, CENA N10.2, ZAPLATENE L.
inline std::vector<TRawField> GuestFields() {
    return {{"PRIEZVISKO", 'C', 20}, {"MENO", 'C', 15}, {"D_OD", 'D', 8},
            {"N", 'N', 5},           {"CENA", 'N', 10, 2}, {"ZAPLATENE", 'L', 1}};
}

// A dataset on path (a full path), not yet open.
inline std::unique_ptr<TDbf> DbfOn(const std::string& path, std::string name = "T") {
    auto dbf = std::make_unique<TDbf>(std::move(name));
    dbf->SetTableName(path);
    return dbf;
}

}  // namespace lodgera::storage::test
