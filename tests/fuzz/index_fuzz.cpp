// Fuzzes the index engine: arbitrary bytes opened as an index file (a production index,
// or a single-index file when the first byte is odd) of a small fixed table, every tag
// walked both ways, searched, checked, and changed by adding and removing records' keys.
// A corrupt file must raise EDbfError, never crash, read out of bounds or hang (a page
// number pointing back up the tree or beyond the file ends the walk with an error).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "platform/datetime.h"
#include "platform/file.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"

namespace {

using namespace lodgera::storage;

// The table: D_OD date, IZBA C3, NAME C100, NUM N10.2, with five records.
std::unique_ptr<TDbfFile> MakeTable() {
    auto table = std::make_unique<TDbfFile>();
    table->SetMode(TPagedFileMode::pfMemoryCreate);
    table->Open();
    table->SetDbfVersion(4);
    table->SetLanguageByte(0x57);
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("D_OD", 'D', 8, 0, 4));
    defs.Add(DefineNativeField("IZBA", 'C', 3, 0, 4));
    defs.Add(DefineNativeField("NAME", 'C', 100, 0, 4));
    defs.Add(DefineNativeField("NUM", 'N', 10, 2, 4));
    table->WriteNewStructure(defs);
    const char* rooms[] = {"7", "12", "2", "7", "9"};
    for (int i = 0; i < 5; ++i) {
        std::vector<char> rec(static_cast<std::size_t>(table->RecordLength()));
        table->InitRecord(rec.data());
        table->SetFieldData(*table->FindField("D_OD"), rec.data(),
                            TFieldValue::OfDate(lodgera::platform::EncodeDate(2016, 3, 1 + i % 3)));
        table->SetFieldData(*table->FindField("IZBA"), rec.data(), TFieldValue::OfText(rooms[i]));
        table->SetFieldData(*table->FindField("NAME"), rec.data(), TFieldValue::OfText(rooms[4 - i]));
        table->SetFieldData(*table->FindField("NUM"), rec.data(), TFieldValue::OfFloat(i * 2.5 - 4));
        table->Insert(rec.data());
    }
    return table;
}

void Exercise(TIndexFile& index, TDbfFile& table) {
    volatile std::int64_t sink = 0;
    // A search key as long as the longest tag's: a damaged file may give two tags one name,
    // and the search then runs on the first of them, whose key may be the longer.
    int keyLength = 0;
    for (int t = 0; t < index.TagCount(); ++t) keyLength = std::max(keyLength, index.TagKeyLength(t));
    for (int t = 0; t < index.TagCount(); ++t) {
        index.SelectIndex(index.TagName(t));
        try {
            index.First();
            for (int i = 0; i < 100000 && index.Next(); ++i) sink = sink + index.PhysicalRecNo() + index.SequentialRecNo();
            index.Last();
            for (int i = 0; i < 100000 && index.Prev(); ++i) sink = sink + index.PhysicalRecNo();
            sink = sink + index.SequentialRecordCount();
            index.SetSequentialRecNo(3);
            for (std::int64_t n = 1; n <= table.RecordCount(); ++n) index.GotoRecord(n);
            std::vector<char> key(static_cast<std::size_t>(keyLength), ' ');
            index.SearchKey(key.data(), TSearchKeyType::stGreaterEqual);
        } catch (const EDbfError&) {
        }
    }
    try {
        sink = sink + static_cast<std::int64_t>(index.Check(5).size());
    } catch (const EDbfError&) {
    }
    // Changes: each record's keys out and in again, and a new record's.
    std::vector<char> rec(static_cast<std::size_t>(table.RecordLength()));
    for (std::int64_t n = 1; n <= table.RecordCount(); ++n) {
        table.ReadRecord(n, rec.data());
        try {
            index.Delete(n, rec.data());
            index.Insert(n, rec.data());
            index.Insert(n + 10, rec.data());
        } catch (const EDbfError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static std::unique_ptr<TDbfFile> table = MakeTable();
    auto stream = lodgera::platform::NewMemoryFile();
    if (size > 1 && stream->WriteAt(0, data + 1, size - 1) != static_cast<std::int64_t>(size - 1)) return 0;
    TIndexFile index(*table);
    index.SetFileName((data[0] & 1) ? "F.NDX" : "F.MDX");
    index.SetMemoryStream(std::move(stream));
    index.SetMode(TPagedFileMode::pfMemoryOpen);
    try {
        index.Open();
    } catch (const std::exception&) {
        return 0;  // refused: the expected answer for most inputs
    }
    if (index.ForceClosed()) return 0;
    Exercise(index, *table);
    return 0;
}
