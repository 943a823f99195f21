// Text of CSV cells (UTF-8) on its way into a table: translated to the table's code page
// and checked, so that nothing is stored other than what the cell says. Ill-formed UTF-8
// is refused; so is a character that the code page lacks, unless a replacement character
// was chosen, which then stands in for it.
#pragma once

#include <string>
#include <string_view>

#include "storage/lang/texttranslator.h"

namespace lodgera::tools {

class TCellEncoder {
public:
    // translator null: cells are stored as they are (--raw) and nothing is checked.
    // replacement: one character (UTF-8) for those the code page lacks; empty: refuse them.
    // Raises std::runtime_error when replacement is not one character of the code page.
    TCellEncoder(const storage::TTextTranslator* translator, std::string replacement);

    // Sets out to the bytes of text in the table's code page. Raises ECellError (with the
    // position of the offending character in the cell, counted in bytes from 1).
    void Encode(std::string_view text, std::string& out) const;

private:
    // Whether the character c (UTF-8) comes back unchanged from the table's code page.
    bool RoundTrips(std::string_view c) const;
    std::size_t ToTable(std::string_view text, std::string& out) const;

    const storage::TTextTranslator* translator_;
    std::string replacement_;
    mutable std::string back_;  // scratch of the round trip
};

}  // namespace lodgera::tools
