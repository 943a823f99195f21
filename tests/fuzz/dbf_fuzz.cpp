// Fuzzes the table file: opens arbitrary bytes as a table (in a memory stream), reads
// every field of every record as values and as stored bytes, then adds a blank record.
// A corrupt file must raise EDbfError, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/file.h"
#include "storage/table/dbf_dbffile.h"

namespace {

using lodgera::storage::TDbfFieldDef;
using lodgera::storage::TDbfFile;
using lodgera::storage::TFieldValue;

// Touches what a value holds so that every byte the codec hands out is read.
std::uint64_t Consume(const TFieldValue& v) {
    std::uint64_t sum = static_cast<std::uint64_t>(v.Kind) + static_cast<std::uint64_t>(v.Integer) + v.Boolean +
                        static_cast<std::uint64_t>(v.Float == v.Float);
    for (const char c : v.Text) sum += static_cast<unsigned char>(c);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto stream = lodgera::platform::NewMemoryFile();
    if (size > 0 && stream->WriteAt(0, data, size) != static_cast<std::int64_t>(size)) return 0;
    TDbfFile table;
    table.SetMemoryStream(std::move(stream));
    table.SetMode(lodgera::storage::TPagedFileMode::pfMemoryOpen);
    // The last byte chooses how level-7 timestamps are taken.
    table.SetDateTimeHandling(size > 0 && (data[size - 1] & 1) ? lodgera::storage::TDateTimeHandling::dtDateTime
                                                                : lodgera::storage::TDateTimeHandling::dtBDETimeStamp);
    try {
        table.Open();
    } catch (const std::exception&) {
        return 0;  // refused: the expected answer for most inputs
    }
    if (table.ForceClose()) return 0;
    volatile std::uint64_t sink = 0;
    const std::int64_t length = table.RecordLength();
    const std::int64_t count = table.RecordCount();
    constexpr std::int64_t PerBlock = 16;
    std::vector<char> block(static_cast<std::size_t>(PerBlock * length));
    for (std::int64_t first = 1; first <= count; first += PerBlock) {
        const std::int64_t got = table.ReadRecords(first, PerBlock, block.data()) / length;
        for (std::int64_t i = 0; i < got; ++i) {
            const char* record = block.data() + i * length;
            for (const TDbfFieldDef& f : table.FieldDefs()) {
                TFieldValue v;
                if (table.GetFieldData(f, record, v)) sink = sink + Consume(v);
                for (const char c : table.FieldBytes(f, record)) sink = sink + static_cast<unsigned char>(c);
            }
        }
    }
    // The add-record protocol on whatever structure was accepted.
    try {
        std::vector<char> record(static_cast<std::size_t>(length));
        table.InitRecord(record.data());
        table.Insert(record.data());
    } catch (const std::exception&) {
    }
    return 0;
}
