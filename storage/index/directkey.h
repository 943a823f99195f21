// TDirectKey: the key of a record formed from its bytes, without evaluating the key's
// expression, for the expressions whose key is a concatenation of stored field texts:
//
//   term  := FIELD          a character field: its bytes as stored
//          | DTOS(FIELD)    a date field: its 8 bytes "yyyymmdd" as stored
//   key   := term { + term }
//
// A record whose bytes the plain copy would not render as the expression does (a date
// that is not a valid yyyymmdd, a character field holding a zero byte) is left to the
// general evaluation: Form answers false for it. Used by the bulk rebuild of a tag.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace lodgera::storage {

class TDbfFile;

class TDirectKey {
public:
    // A plan for the expression over the table's fields when it has the form above and
    // its terms fill exactly keyLength bytes; nothing otherwise.
    static std::optional<TDirectKey> Plan(const TDbfFile& table, std::string_view expression, int keyLength);

    // Writes the key (keyLength bytes). False: this record needs the general evaluation.
    bool Form(const char* record, char* key) const;

private:
    struct TTerm {
        int Offset;
        int Width;
        bool Date;
    };
    std::vector<TTerm> terms_;
};

}  // namespace lodgera::storage
