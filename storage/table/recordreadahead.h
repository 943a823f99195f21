// TRecordReadAhead: a dataset's reads of neighbouring records, a block at a time.
//
// Walking a table record by record costs one system call per record; reading ahead a
// block of neighbours in the direction of the walk costs one per block. A record served
// from the block is as the disk held it when the block was read, so the block is used
// only while that is as good as reading the record now:
//  1. A block is younger than MaxAgeNanoseconds: no user can tell it from a read made now (reads are
//     not synchronised with other users' writes; they take no lock). The clock is asked when a
//     block is read and, for the age, once per fetch (TMoment: one dataset fetch, however many
//     records its filter passes over before it answers), not once per record.
//  2. No table dataset of this process has written a record since the block was read
//     (a process-wide write generation), so a write that this process has finished is
//     always seen by its next read.
//  3. Reads of a single record (the current one, an edit's re-read) always go to the disk.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace lodgera::storage {

class TDbfFile;

class TRecordReadAhead {
public:
    static constexpr std::int64_t MaxAgeNanoseconds = 50'000'000;

    // The age of a block is told by clock's monotonic count.
    // REQUIRES: file is open; file and clock outlive this object.
    TRecordReadAhead(TDbfFile& file, const platform::IClock& clock);
    TRecordReadAhead(const TRecordReadAhead&) = delete;
    TRecordReadAhead& operator=(const TRecordReadAhead&) = delete;

    // Copies record n (1-based) into dest (the record length); direction +1 or -1 reads a
    // block of neighbours after or before n when n is not held; 0 reads n alone from the
    // disk. False when the file does not hold the whole record.
    bool Read(std::int64_t n, char* dest, int direction);
    // Record n reached in another order than the file's (an index's): served from the
    // block when held; otherwise a block of neighbours is read when n lies within a block
    // of the record asked for before (the order follows the file there, as an index on
    // the arrival of entries does), else n alone, as a scattered read (through the file's
    // mapping where there is one).
    bool ReadNear(std::int64_t n, char* dest);
    void Invalidate() { count_ = 0; }
    // A hint that record n (0 or less: none) is read soon, out of the file's order.
    void Prefetch(std::int64_t n);

    // Every record write of a table dataset of this process calls this.
    static void NoteWrite() { ++writeGeneration_; }

    // One fetch: while it lives the age of a block is told against the moment it began
    // (the clock is asked once), not against the clock at every record.
    class TMoment {
    public:
        explicit TMoment(TRecordReadAhead* ahead) : ahead_(ahead) {
            if (ahead_) ahead_->moment_ = ahead_->clock_.MonotonicNanoseconds();
        }
        ~TMoment() {
            if (ahead_) ahead_->moment_ = NoMoment;
        }
        TMoment(const TMoment&) = delete;
        TMoment& operator=(const TMoment&) = delete;

    private:
        TRecordReadAhead* ahead_;
    };

private:
    bool Holds(std::int64_t n) const;

    TDbfFile& file_;
    const platform::IClock& clock_;
    std::int64_t length_;
    std::int64_t capacity_;  // records per block
    std::vector<char> block_;
    std::int64_t first_ = 0;  // record number of the block's first record
    std::int64_t count_ = 0;  // whole records held
    std::uint64_t generation_ = 0;
    std::int64_t readAt_ = 0;  // monotonic nanoseconds
    std::int64_t lastNear_ = 0;  // the record ReadNear was asked for last
    static constexpr std::int64_t NoMoment = -1;
    std::int64_t moment_ = NoMoment;  // monotonic nanoseconds of the fetch under way

    static std::uint64_t writeGeneration_;
};

}  // namespace lodgera::storage
