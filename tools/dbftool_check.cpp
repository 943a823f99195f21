// dbftool check FILE: verifies a table (its header's record count against the file's size)
// and its production index (every tag: node geometry, keys in order, each record's key
// present once with its record number, no entry for a record that does not exist).
// Prints what is wrong; exit status 1 if anything. A slot reserved by an add that did not
// finish is a state the format allows (readers pass over it): it is reported, and passes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "storage/memo/memofile.h"
#include "storage/file/rebuildmark.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

const char* LocaleProblem(storage::TLocaleError e) {
    switch (e) {
    case storage::TLocaleError::leTableIndexMismatch: return "its language byte differs from the table's";
    case storage::TLocaleError::leNotAvailable: return "the collation of its language byte is not available";
    case storage::TLocaleError::leUnknown: break;
    }
    return "its language byte names no known language driver";
}

// The record count as the file's header stores it (opening corrects the copy in memory).
std::int64_t StoredRecordCount(const std::string& path) {
    unsigned char header[8] = {};
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fread(header, 1, sizeof header, f) != sizeof header) std::memset(header, 0, sizeof header);
        std::fclose(f);
    }
    return header[4] | header[5] << 8 | header[6] << 16 | static_cast<std::int64_t>(header[7]) << 24;
}

// The slots that hold no record: reserved by adds under way, or by adds that stopped
// before they wrote their record (readers pass over them).
std::vector<std::int64_t> ReservedSlots(storage::TDbfFile& table) {
    std::vector<std::int64_t> slots;
    std::vector<char> record(static_cast<std::size_t>(table.RecordLength()));
    const std::int64_t count = table.RecordCount();
    for (std::int64_t n = 1; n <= count; ++n)
        if (table.ReadRecord(n, record.data()) == table.RecordLength() && !storage::TDbfFile::HoldsRecord(record.data()))
            slots.push_back(n);
    return slots;
}

int RunCheck(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: dbftool check FILE\n");
        return 2;
    }
    std::vector<std::string> problems;
    storage::TDbfFile table;
    const std::string mdx = storage::ExistingCompanionFileName(platform::DefaultFileSystem(), args[0], ".mdx");
    table.OnIndexMissing = [&](bool&) { problems.push_back("the production index file " + mdx + " is missing"); };
    // A locale problem is reported; the keys are then compared by the table's collation.
    table.OnLocaleError = [&](storage::TLocaleError e, storage::TLocaleSolution& s) {
        problems.push_back(std::string("the index file cannot be used as it is: ") + LocaleProblem(e));
        s = storage::TLocaleSolution::lsNoEdit;
    };
    OpenTable(table, args[0], storage::TPagedFileMode::pfReadOnly);
    std::vector<std::int64_t> reserved;
    std::vector<std::string> notes;
    if (table.ForceClose()) {
        problems.push_back("the table header gives no record or header length");
    } else {
        reserved = ReservedSlots(table);
        // The header's count is raised by an add just before it writes its record: the
        // slots of adds that have not finished may lie beyond it.
        const std::int64_t stored = StoredRecordCount(args[0]);
        const std::int64_t held = table.RecordCount();
        if (stored > held || stored + static_cast<std::int64_t>(reserved.size()) < held)
            problems.push_back("the header counts " + std::to_string(stored) + " records, the file holds " +
                               std::to_string(held));
    }
    int tags = 0;
    for (auto& f : table.IndexFiles()) {
        storage::IIndexFile* index = f.get();
        tags += index->TagCount();
        // Changes of an exclusive user who stopped before the flush: the trees are not held
        // to the table, they are rebuilt at the next opening for writing.
        if (storage::RebuildMarked(platform::DefaultFileSystem(), index->FileName())) {
            notes.push_back(index->FileName() + ": marked for rebuilding (changes made in exclusive use did not all "
                            "reach the disk); the next opening for writing rebuilds it");
            continue;
        }
        for (const std::string& p : index->Check(50)) problems.push_back(index->FileName() + ": " + p);
    }
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (!problems.empty()) return 1;
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
    for (const std::int64_t n : reserved)
        std::printf("record %lld: the slot of an add that did not finish; it holds no record (the next "
                    "opening for writing clears it)\n",
                    static_cast<long long>(n));
    std::printf("%s: %lld records, %d index tags: consistent\n", args[0].c_str(),
                static_cast<long long>(table.RecordCount() - static_cast<std::int64_t>(reserved.size())), tags);
    return 0;
}

const TCommandRegistrar registrar({"check", "check FILE",
                                   "verifies a table and its production index: tree order, counts, and every "
                                   "record's key present once; exit status 1 when anything is wrong",
                                   &RunCheck});

}  // namespace
}  // namespace lodgera::tools
