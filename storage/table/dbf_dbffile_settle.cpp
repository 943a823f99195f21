// TDbfFile: settling, at an opening for writing, the slots of adds that stopped half-way
// while a later add went on past them. (A stopped add's slot at the very end of the file
// is cut off instead: ClearAbandonedTail.)
//
// Such a slot holds the image of the record being added with a first byte of zero (no
// record: every reader passes over it) and may be named by index entries with that image's
// keys. It becomes a deleted blank record, a state every dBASE program knows and the next
// pack removes, in steps each of which leaves a slot that readers pass over and whose
// entries carry its image's keys:
//   1. the keys of the image out of the indexes;
//   2. the image blanked (first byte still zero);
//   3. the keys of the blank record, marked deleted, into the indexes (a normal tag keeps
//      deleted records; a distinct tag does not);
//   4. the deletion flag "*" written.
// A stop before 4 leaves the slot for the next opening, which starts again at 1.
#include <algorithm>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "storage/file/pagelock.h"

namespace lodgera::storage {

namespace {

// Slots looked at below the end of the file: adds under way at one moment lie close to it.
constexpr std::int64_t SettleWindowBytes = 64 * 1024;

}  // namespace

void TDbfFile::SettleAbandonedSlots() {
    const std::int64_t length = RecordLength();
    const std::int64_t count = RecordCount();
    if (length <= 0 || count < 2) return;
    const std::int64_t window = std::min(count - 1, std::max<std::int64_t>(SettleWindowBytes / length, 16));
    const std::int64_t first = count - window;  // the last slot is ClearAbandonedTail's
    std::vector<char> slots(static_cast<std::size_t>(window * length));
    const std::int64_t got = ReadRecords(first, window, slots.data()) / length;
    std::vector<char> record(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < got; ++i) {
        if (HoldsRecord(slots.data() + i * length)) continue;
        const std::int64_t n = first + i;
        if (!LockPage(n, false)) continue;  // being added just now
        TPageLock lock = TPageLock::Adopt(*this, n);
        if (ReadRecord(n, record.data()) < length || HoldsRecord(record.data())) continue;
        ClearAbandonedSlot(n);
        InitRecord(record.data());
        record[0] = '\0';
        WriteRecord(n, record.data());
        if (WriteError()) {
            ResetWriteError();
            return;
        }
        record[0] = '*';
        try {
            for (auto& index : indexFiles_) {
                index->Insert(n, record.data());
                if (index->WriteError()) {
                    index->ResetWriteError();
                    return;  // the slot stays for the next opening
                }
            }
        } catch (const EDbfError&) {
            return;
        }
        WriteRecord(n, record.data());
        if (WriteError()) {
            ResetWriteError();
            return;
        }
    }
}

}  // namespace lodgera::storage
