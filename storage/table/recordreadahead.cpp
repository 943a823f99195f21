// TRecordReadAhead: reading neighbouring records a block at a time.
#include "storage/table/recordreadahead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

namespace {

constexpr std::int64_t BlockBytes = 64 * 1024;

}  // namespace

std::uint64_t TRecordReadAhead::writeGeneration_ = 0;

// At a record length of 200 a block holds 65536 / 200 = 327 records; a record longer than
// BlockBytes still gets a block of one.
TRecordReadAhead::TRecordReadAhead(TDbfFile& file, const platform::IClock& clock)
    : file_(file),
      clock_(clock),
      length_(std::max<std::int64_t>(file.RecordLength(), 1)),
      capacity_(std::max<std::int64_t>(BlockBytes / length_, 1)),
      block_(static_cast<std::size_t>(capacity_ * length_)) {}

bool TRecordReadAhead::Holds(std::int64_t n) const {
    if (n < first_ || n >= first_ + count_ || generation_ != writeGeneration_) return false;
    // A block read during the fetch is younger than moment_, so its age comes out negative and
    // counts as fresh.
    const std::int64_t now = moment_ != NoMoment ? moment_ : clock_.MonotonicNanoseconds();
    return now - readAt_ < MaxAgeNanoseconds;
}

bool TRecordReadAhead::Read(std::int64_t n, char* dest, int direction) {
    if (n < 1) return false;
    if (direction == 0) return file_.ReadRecord(n, dest) == length_;
    if (!Holds(n)) {
        // Only records the file is known to hold: the count is asked again in a shared file.
        const std::int64_t known = file_.RecordCount();
        if (n > known) {
            count_ = 0;
            return file_.ReadRecord(n, dest) == length_;
        }
        // Backwards, the block ends at n: with a capacity of 327, n = 500 starts it at 174. Near
        // the file's start it begins at 1 and reaches past n.
        first_ = direction > 0 ? n : std::max<std::int64_t>(n - capacity_ + 1, 1);
        const std::int64_t want = std::min(capacity_, known - first_ + 1);
        // Generation and time are taken before the read, so a write noted during it makes the
        // block stale.
        generation_ = writeGeneration_;
        readAt_ = clock_.MonotonicNanoseconds();
        // A failed read counts as no records, and the division drops a partly read last one.
        count_ = std::max<std::int64_t>(file_.ReadRecords(first_, want, block_.data()), 0) / length_;
        if (n >= first_ + count_) return false;
    }
    std::memcpy(dest, block_.data() + (n - first_) * length_, static_cast<std::size_t>(length_));
    return true;
}

void TRecordReadAhead::Prefetch(std::int64_t n) {
    if (n > 0 && !(n >= first_ && n < first_ + count_)) file_.PrefetchRecord(n);
}

bool TRecordReadAhead::ReadNear(std::int64_t n, char* dest) {
    if (n < 1) return false;
    const std::int64_t last = lastNear_;
    lastNear_ = n;
    if (Holds(n)) {
        std::memcpy(dest, block_.data() + (n - first_) * length_, static_cast<std::size_t>(length_));
        return true;
    }
    // Asking for 1010 after 1000 reads forwards, for 990 backwards; the first call and a repeated
    // number take the scattered read.
    if (last > 0 && n != last && std::abs(n - last) < capacity_) return Read(n, dest, n > last ? 1 : -1);
    return file_.ReadRecordScattered(n, dest) == length_;
}

}  // namespace lodgera::storage
