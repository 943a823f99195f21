// Field values as the text of CSV cells (the dump and import format):
//   characters   as stored, trailing blanks left out
//   N, F         the stored digits without the padding blanks ("." the separator)
//   L            T or F
//   D            YYYY-MM-DD
//   @, T         YYYY-MM-DD HH:MM:SS, with .mmm when there are milliseconds
//   I, +, O, B   the number (binary doubles in their shortest exact form)
//   Y            the amount with its four decimals
//   memo fields  their contents, through tools/dbftool_memo.h (AppendCellText gives
//                the block number, PutCellText refuses them)
//   null, blank  an empty cell
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::tools {

// Appends the cell text of field f of record to out. Allocates nothing once out has room.
void AppendCellText(const storage::TDbfFile& table, const storage::TDbfFieldDef& f, const char* record,
                    std::string& out);

// A cell that does not fit its field; the message says why, without the position.
class ECellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes cell text into field f of record (an empty cell: null). Raises ECellError when
// the text is not a value of the field's type, is longer than a character field, or is
// for a memo field (StoreMemo writes those); the engine's EDbfError when a number does
// not fit. The record is unchanged then.
void PutCellText(const storage::TDbfFile& table, const storage::TDbfFieldDef& f, std::string_view text,
                 char* record);

}  // namespace lodgera::tools
