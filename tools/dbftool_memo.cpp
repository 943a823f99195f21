// IsTextMemo, AppendMemoCell, MemoCellData, StoreMemo, MemoFileMissing.
#include "tools/dbftool_memo.h"

#include "storage/file/dbf_pgfile.h"
#include "tools/dbftool_cells.h"

namespace lodgera::tools {

namespace {

using storage::TDbfFieldDef;
using storage::TFieldValue;

constexpr char HexDigits[] = "0123456789abcdef";
constexpr char EndOfText = '\x1A';

// Returns -1 for a character that is no hexadecimal digit, which 0 could not signal as it is a
// digit's value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The memo's first block; 0 for a blank, null or unreadable field.
std::int64_t MemoBlock(const storage::TDbfFile& table, const TDbfFieldDef& f, const char* record) {
    TFieldValue v;
    if (!table.GetFieldData(f, record, v) || v.Kind != TFieldValue::vkInteger) return 0;
    return v.Integer > 0 ? v.Integer : 0;
}

}  // namespace

bool IsTextMemo(const TDbfFieldDef& f) {
    return f.FieldType == storage::ftMemo || f.FieldType == storage::ftFmtMemo;
}

void AppendMemoCell(const storage::TDbfFile& table, const TDbfFieldDef& f, const char* record,
                    const storage::TTextTranslator* translator, std::string& out) {
    const std::int64_t block = MemoBlock(table, f, record);
    storage::IMemoFile* memo = table.MemoFile();
    if (block == 0 || !memo) return;
    const std::string data = memo->ReadMemo(block);
    // An empty binary memo must leave the cell empty too, not write a bare "0x".
    if (data.empty()) return;
    if (!IsTextMemo(f)) {
        out.reserve(out.size() + 2 + 2 * data.size());
        out += "0x";
        for (const char c : data) {
            // The byte is made unsigned before it is split: where char is signed, 0xE1 would be
            // negative and index outside HexDigits. Here it gives "e1".
            const auto b = static_cast<unsigned char>(c);
            out += HexDigits[b >> 4];
            out += HexDigits[b & 15];
        }
    } else if (translator) {
        // The translation is written straight into out: it grows to the largest possible size,
        // then is cut to the length Translate reports. The text before start stays as it was.
        const std::size_t start = out.size();
        out.resize(start + 3 * data.size());  // a character takes at most 3 bytes of UTF-8
        out.resize(start + translator->Translate(data, out.data() + start, 3 * data.size(), false));
    } else {
        out += data;
    }
}

void MemoCellData(const storage::TDbfFile& table, const TDbfFieldDef& f, std::string_view text,
                  const TCellEncoder& encoder, std::string& data) {
    data.clear();
    if (text.empty()) return;
    if (!IsTextMemo(f)) {
        // The length must be even, prefix included. A bare "0x" passes and gives empty data, which
        // StoreMemo turns into a null field.
        if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || text.size() % 2 != 0)
            throw ECellError("a binary memo is written as 0x and two hexadecimal digits a byte.");
        data.reserve(text.size() / 2 - 1);
        // Takes two digits a round, starting after the prefix. Positions in the message count from
        // 1: in "0x414G" the bad pair starts at i = 4 and is reported at position 5.
        for (std::size_t i = 2; i < text.size(); i += 2) {
            const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
            if (high < 0 || low < 0)
                throw ECellError("\"" + std::string(text.substr(i, 2)) + "\" at position " + std::to_string(i + 1) +
                                 " is not a hexadecimal byte.");
            data += static_cast<char>(high * 16 + low);
        }
    } else {
        encoder.Encode(text, data);
    }
    // Level 3 memos have no length: the first 0x1A ends them on reading.
    if (table.DbfVersion() == storage::LevelDBase3 && data.find(EndOfText) != std::string::npos)
        throw ECellError("a memo at level 3 cannot hold the byte 0x1A (it marks the memo's end).");
}

void StoreMemo(const storage::TDbfFile& table, const TDbfFieldDef& f, const std::string& data, char* record) {
    if (data.empty()) {
        table.SetFieldData(f, record, TFieldValue::Null());
        return;
    }
    storage::IMemoFile* memo = table.MemoFile();
    if (!memo) throw storage::EDbfWriteError(storage::msg::WriteError);
    // The memo file records a failed write in its flag, not by raising.
    memo->ResetWriteError();
    const std::int64_t block = memo->WriteMemo(0, 0, data);
    if (block <= 0 || memo->WriteError()) throw storage::EDbfWriteError(storage::msg::WriteError);
    table.SetFieldData(f, record, TFieldValue::OfInteger(block));
}

bool MemoFileMissing(const storage::TDbfFile& table) {
    for (const TDbfFieldDef& f : table.FieldDefs())
        if (f.IsBlob()) return !table.MemoFile() || table.MemoFile()->Missing();
    return false;
}

}  // namespace lodgera::tools
