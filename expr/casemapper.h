// Locale-aware upper- and lower-casing of UTF-8 text (ICU), for UPPERCASE and LOWERCASE.
#pragma once

#include <cstddef>

#include "expr/dbf_prssupp.h"

struct UCaseMap;

namespace lodgera::expr {

class TCaseMapper {
public:
    // Maps by the rules of the process's default locale at creation.
    TCaseMapper();
    ~TCaseMapper();
    TCaseMapper(const TCaseMapper&) = delete;
    TCaseMapper& operator=(const TCaseMapper&) = delete;

    // Appends the mapped text to dest (which grows when the mapping is longer).
    // Ill-formed UTF-8 is passed through unchanged.
    void ToUpper(const char* text, std::size_t length, TDynamicType& dest) const;
    void ToLower(const char* text, std::size_t length, TDynamicType& dest) const;

private:
    void Map(bool upper, const char* text, std::size_t length, TDynamicType& dest) const;

    UCaseMap* map_ = nullptr;  // null when ICU could not open one: ASCII letters only
};

}  // namespace lodgera::expr
