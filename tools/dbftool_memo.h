// Memo fields as CSV cells (the dump and import format). The record holds only the number
// of the memo's first block; the cell holds the memo's contents, read from or written to
// the table's memo file:
//   text memos (M)               the text, translated between the table's code page and
//                                UTF-8 like character fields (as stored without a translator)
//   binary memos (B at the dBASE levels, G, P, W)
//                                "0x" and two hexadecimal digits a byte, lower case when
//                                written (either case read), whatever the translation
//   no memo (block 0 or blank)   an empty cell
#pragma once

#include <string>
#include <string_view>

#include "storage/table/dbf_dbffile.h"
#include "storage/lang/texttranslator.h"
#include "tools/dbftool_encode.h"

namespace lodgera::tools {

// Whether memo field f holds text (else bytes). REQUIRES: f.IsBlob().
bool IsTextMemo(const storage::TDbfFieldDef& f);

// Appends the cell text of memo field f of record to out: the memo read from the table's
// memo file, translated by translator unless it is null. A block beyond the end of the
// memo file reads as an empty memo. REQUIRES: f.IsBlob().
void AppendMemoCell(const storage::TDbfFile& table, const storage::TDbfFieldDef& f, const char* record,
                    const storage::TTextTranslator* translator, std::string& out);

// Sets data to the bytes a cell stores as the memo of field f (empty: no memo); text is
// translated and checked by encoder. Raises ECellError when a binary memo's cell is not
// "0x" followed by pairs of hexadecimal digits, when encoder refuses the text, and at
// level 3 when the contents hold the byte 0x1A, which would end the memo there.
// REQUIRES: f.IsBlob().
void MemoCellData(const storage::TDbfFile& table, const storage::TDbfFieldDef& f, std::string_view text,
                  const TCellEncoder& encoder, std::string& data);

// Writes data as a new memo at the end of the memo file and stores its first block number
// in field f of record; empty data leaves the field blank (no memo). Raises the engine's
// EDbfWriteError when the memo file could not be written. REQUIRES: f.IsBlob().
void StoreMemo(const storage::TDbfFile& table, const storage::TDbfFieldDef& f, const std::string& data,
               char* record);

// Whether the table has memo fields but no memo file to read them from (a read-only
// table whose memo file is missing: its memos read as empty).
bool MemoFileMissing(const storage::TDbfFile& table);

}  // namespace lodgera::tools
