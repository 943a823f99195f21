// OpenTable, OpenTableWithIndex, VisibleFields, ScanRecords.
#include "tools/dbftool_scan.h"

#include <algorithm>
#include <cstdio>

#include "storage/memo/memofile.h"

namespace lodgera::tools {

namespace {

constexpr std::int64_t ScanBlockBytes = 64 * 1024;

}  // namespace

void OpenTable(storage::TDbfFile& table, const std::string& path, storage::TPagedFileMode mode) {
    table.SetFileName(path);
    table.SetMode(mode);
    table.Open();
}

bool OpenTableWithIndex(storage::TDbfFile& table, const std::string& path, const char* advice) {
    bool missing = false;
    // Set before the table is opened, because the callback runs during the open and its answer is
    // read straight after it.
    table.OnIndexMissing = [&](bool& deleteLink) {
        missing = true;
        deleteLink = false;
    };
    OpenTable(table, path, storage::TPagedFileMode::pfExclusiveOpen);
    if (missing)
        std::fprintf(stderr, "%s: the production index file %s is missing; %s\n", path.c_str(),
                     storage::ExistingCompanionFileName(platform::DefaultFileSystem(), path, ".mdx").c_str(), advice);
    return !missing;
}

std::vector<const storage::TDbfFieldDef*> VisibleFields(const storage::TDbfFile& table) {
    std::vector<const storage::TDbfFieldDef*> fields;
    if (table.ForceClose()) return fields;
    // The pointers lead into the table's own field definitions, so the list must not be used once
    // the table is gone.
    for (const storage::TDbfFieldDef& f : table.FieldDefs())
        if (!f.IsSystemField) fields.push_back(&f);
    return fields;
}

void ScanRecords(storage::TDbfFile& table, bool withDeleted,
                 const std::function<void(std::int64_t n, const char* record)>& visit) {
    const std::int64_t length = table.RecordLength();
    if (table.ForceClose() || length <= 0) return;
    const std::int64_t count = table.RecordCount();
    // With records of 200 bytes a block holds 65536 / 200 = 327 of them; a record longer than 64
    // KB still gets a block of one.
    const std::int64_t perBlock = std::max<std::int64_t>(1, ScanBlockBytes / length);
    std::vector<char> block(static_cast<std::size_t>(perBlock * length));
    for (std::int64_t first = 1; first <= count; first += perBlock) {
        // The last block is cut to what is left: 1000 records at 327 a block start at 1, 328, 655
        // and 982, and the last read wants 19.
        const std::int64_t want = std::min(perBlock, count - first + 1);
        // The read is measured in bytes, so the division leaves out a record that came in only
        // partly.
        const std::int64_t got = table.ReadRecords(first, want, block.data()) / length;
        for (std::int64_t i = 0; i < got; ++i) {
            const char* record = block.data() + i * length;
            if (!storage::TDbfFile::HoldsRecord(record)) continue;  // being added by another user
            if (withDeleted || !IsDeleted(record)) visit(first + i, record);
        }
        if (got < want) break;  // the file became shorter meanwhile
    }
}

}  // namespace lodgera::tools
