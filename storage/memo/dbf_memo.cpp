#include "storage/memo/dbf_memo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/file/dbf_common.h"
#include "storage/file/lebytes.h"
#include "storage/file/pagelock.h"

namespace lodgera::storage {

namespace {

constexpr int HeaderSize = 512;
constexpr unsigned char EndOfText = 0x1A;


}  // namespace

TMemoFile::TMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level)
    : TPagedFile(fs), level_(level) {
    SetFileName(fileName);
}

TMemoFile::~TMemoFile() {
    try {
        if (Active()) Close();
    } catch (...) {
    }
}

void TMemoFile::OpenMemo(TPagedFileMode mode) {
    SetMode(mode);
    SetPageOffsetByHeader(false);
    SetVirtualLocks(false);  // memo files lock their real blocks
    Open();
    SetHeaderOffset(0);
    SetHeaderLength(HeaderSize);
    if (IsCreateMode(mode) && FileSize() < HeaderSize) {
        const int length = GetBlockLength() > 0 ? GetBlockLength() : (IsFoxProLevel(level_) ? 64 : 512);
        SetNextFreeBlock(length > HeaderSize ? 1 : HeaderSize / length);
        SetBlockLength(length);
        WriteHeader();
        FlushHeader();
    } else {
        ReadHeader();
    }
    if (level_ == LevelDBase3) Header()[16] = 3;
    int length = level_ == LevelDBase3 ? 512 : GetBlockLength();
    if (length <= 0) {
        length = IsFoxProLevel(level_) ? 64 : 512;
        SetBlockLength(length);
        WriteHeader();
    }
    if (length < MinMemoBlockLength)
        throw EDbfError("Invalid memo file \"" + FileName() + "\": block length " + std::to_string(length) + ".");
    blockLength_ = length;
    SetRecordLength(blockLength_);
}

// Memos are read in runs of blocks of about this size: one system call a run, so that
// reading costs time in proportion to the bytes read, whatever the block length.
constexpr std::int64_t RunBytes = 64 * 1024;

std::int64_t TMemoFile::BlocksPerRun() const { return std::max<std::int64_t>(1, RunBytes / blockLength_); }

std::string TMemoFile::ReadMemo(std::int64_t block) {
    std::string out;
    if (block <= 0 || blockLength_ <= 0 || !Active()) return out;
    const auto bl = static_cast<std::size_t>(blockLength_);
    std::vector<unsigned char> buf(bl + 2, 0);
    const std::int64_t got = ReadRecord(block, buf.data());
    if (got <= 0) return out;  // beyond the end of the file
    std::fill(buf.begin() + got, buf.end(), 0);
    const std::int64_t size = GetMemoSize(buf.data());
    if (size < 0) return ReadTerminated(block);
    // Data from byte 8 of the first block, then from byte 0 of the following ones; a memo
    // cut short by the end of the file keeps what was there.
    const auto total = static_cast<std::uint64_t>(size);
    if (static_cast<std::size_t>(got) > 8)
        out.append(reinterpret_cast<const char*>(buf.data()) + 8,
                   static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(got) - 8, total)));
    if (out.size() >= total || static_cast<std::size_t>(got) < bl) return out;
    std::vector<char> run;
    for (std::int64_t b = block + 1; out.size() < total;) {
        const std::uint64_t left = total - out.size();
        const std::int64_t blocks =
            std::min<std::int64_t>(BlocksPerRun(), static_cast<std::int64_t>((left + bl - 1) / bl));
        run.resize(static_cast<std::size_t>(blocks) * bl);
        const std::int64_t n = ReadRecords(b, blocks, run.data());
        if (n <= 0) break;
        out.append(run.data(), static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), left)));
        if (static_cast<std::size_t>(n) < run.size()) break;
        b += blocks;
    }
    return out;
}

// A memo without a length field: it ends before two end-of-text bytes (or one followed by
// a zero byte). Only the first 0x1A of each block is looked at; one that is the block's
// last byte ends the memo when the next block begins with 0x1A or 0, or there is none.
std::string TMemoFile::ReadTerminated(std::int64_t block) {
    std::string out;
    const auto bl = static_cast<std::size_t>(blockLength_);
    const std::int64_t perRun = BlocksPerRun();
    std::vector<unsigned char> run(static_cast<std::size_t>(perRun) * bl + 2, 0);
    bool endPending = false;  // the last block ended with 0x1A
    for (std::int64_t b = block;; b += perRun) {
        const std::int64_t n = ReadRecords(b, perRun, run.data());
        if (n <= 0) break;
        std::fill(run.begin() + n, run.end(), 0);
        for (std::size_t at = 0; at < static_cast<std::size_t>(n); at += bl) {
            const unsigned char* data = run.data() + at;
            if (endPending && (data[0] == EndOfText || data[0] == 0)) {
                out.pop_back();
                return out;
            }
            const auto* eot = static_cast<const unsigned char*>(std::memchr(data, EndOfText, bl));
            if (eot) {
                const auto pos = static_cast<std::size_t>(eot - data);
                if (pos < bl - 1 && (data[pos + 1] == EndOfText || data[pos + 1] == 0)) {
                    out.append(reinterpret_cast<const char*>(data), pos);
                    return out;
                }
            }
            const std::size_t used = std::min(bl, static_cast<std::size_t>(n) - at);
            out.append(reinterpret_cast<const char*>(data), used);
            if (used < bl) return out;  // the end of the file
            endPending = data[bl - 1] == EndOfText;
        }
        if (static_cast<std::size_t>(n) < static_cast<std::size_t>(perRun) * bl) break;
    }
    if (endPending) out.pop_back();
    return out;
}

std::int64_t TMemoFile::WriteMemo(std::int64_t block, std::int64_t oldLength, const std::string& data) {
    if (data.empty()) return 0;
    const std::int64_t bl = blockLength_;
    const bool terminated = level_ == LevelDBase3;
    std::vector<unsigned char> buf(static_cast<std::size_t>(bl), ' ');
    const int head = terminated ? 0 : PutMemoHeader(buf.data(), static_cast<std::int64_t>(data.size()));
    const int tail = terminated ? 2 : 0;
    const auto length = static_cast<std::int64_t>(data.size());
    const std::int64_t needed = (head + length + tail + bl - 1) / bl;
    const std::int64_t held = oldLength > 0 ? (oldLength + bl - 1) / bl : 0;

    // A memo of one block that fits the old memo's blocks is rewritten in place: that one
    // block write replaces the old memo whole. Any other goes to the next free blocks, even
    // when it would fit the old ones, because a stop between the blocks of an in-place
    // rewrite would leave old and new text mixed under the record's block number; until the
    // record names the new blocks it names the old memo, whole. (Blocks left behind are
    // reclaimed by packing.) The next free block moves on only after the memo is written.
    const bool inPlace = block > 0 && needed == 1 && held >= 1;
    TPageLock lock;
    if (!inPlace) {
        lock = TPageLock(*this, std::int64_t{0});  // raises before anything is written
        if (NeedLocks()) ReadHeader();  // another user may have appended meanwhile
        if (level_ == LevelDBase3) Header()[16] = 3;
        block = std::max<std::int64_t>(GetNextFreeBlock(), 1);
    }
    // The memo's bytes: block header, text, terminator; each block's rest stays blank.
    std::size_t pos = static_cast<std::size_t>(head);
    std::size_t done = 0;
    int ends = tail;
    for (std::int64_t b = block; b < block + needed; ++b) {
        const std::size_t take = std::min(data.size() - done, buf.size() - pos);
        std::memcpy(buf.data() + pos, data.data() + done, take);
        done += take;
        pos += take;
        while (done == data.size() && ends > 0 && pos < buf.size()) {
            buf[pos++] = EndOfText;
            --ends;
        }
        WriteRecord(b, buf.data());
        std::fill(buf.begin(), buf.end(), ' ');
        pos = 0;
    }
    if (!inPlace) {
        SetNextFreeBlock(block + needed);
        WriteHeader();
    }
    return block;
}

// --- dBASE ---------------------------------------------------------------------------

int TDbaseMemoFile::GetBlockLength() const { return static_cast<int>(GetLE16(Header() + 20)); }

std::int64_t TDbaseMemoFile::GetMemoSize(const unsigned char* firstBlock) const {
    // The marker is honoured at level 3 too: a dBASE IV table without a language byte opens
    // as level 3, and its memos carry the block header.
    const unsigned char marker[4] = {0xFF, 0xFF, 0x08, 0x00};
    if (std::memcmp(firstBlock, marker, 4) != 0) return -1;  // read as at level 3
    const std::uint32_t stored = GetLE32(reinterpret_cast<const char*>(firstBlock) + 4);
    return stored < 8 ? 0 : static_cast<std::int64_t>(stored) - 8;
}

std::int64_t TDbaseMemoFile::GetNextFreeBlock() const { return GetLE32(Header()); }

void TDbaseMemoFile::SetNextFreeBlock(std::int64_t block) { PutLE32(Header(), static_cast<std::uint32_t>(block)); }

void TDbaseMemoFile::SetBlockLength(int length) { PutLE16(Header() + 20, static_cast<std::uint32_t>(length)); }

int TDbaseMemoFile::PutMemoHeader(unsigned char* buffer, std::int64_t length) const {
    buffer[0] = 0xFF;
    buffer[1] = 0xFF;
    buffer[2] = 0x08;
    buffer[3] = 0x00;
    PutLE32(reinterpret_cast<char*>(buffer) + 4, static_cast<std::uint32_t>(length + 8));
    return 8;
}

// --- FoxPro --------------------------------------------------------------------------

int TFoxProMemoFile::GetBlockLength() const { return static_cast<int>(GetBE16(Header() + 6)); }

std::int64_t TFoxProMemoFile::GetMemoSize(const unsigned char* firstBlock) const {
    return GetBE32(reinterpret_cast<const char*>(firstBlock) + 4);
}

std::int64_t TFoxProMemoFile::GetNextFreeBlock() const {
    return GetBE32(Header());
}

void TFoxProMemoFile::SetNextFreeBlock(std::int64_t block) {
    PutBE32(Header(), static_cast<std::uint32_t>(block));
}

void TFoxProMemoFile::SetBlockLength(int length) { PutBE16(Header() + 6, static_cast<std::uint32_t>(length)); }

int TFoxProMemoFile::PutMemoHeader(unsigned char* buffer, std::int64_t length) const {
    PutBE32(reinterpret_cast<char*>(buffer), 1);  // type: text
    PutBE32(reinterpret_cast<char*>(buffer) + 4, static_cast<std::uint32_t>(length));
    return 8;
}

std::unique_ptr<IMemoFile> OpenMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level,
                                        TPagedFileMode tableMode, int blockLength) {
    TPagedFileMode mode = TPagedFileMode::pfReadOnly;
    switch (tableMode) {
    case TPagedFileMode::pfExclusiveCreate:
    case TPagedFileMode::pfExclusiveOpen: mode = TPagedFileMode::pfExclusiveOpen; break;
    case TPagedFileMode::pfSharedCreate:
    case TPagedFileMode::pfSharedOpen: mode = TPagedFileMode::pfSharedOpen; break;
    case TPagedFileMode::pfReadOnly: break;
    default: return std::make_unique<TNullMemoFile>(fileName, blockLength);  // in memory
    }
    if (mode == TPagedFileMode::pfReadOnly && !fs.Exists(fileName))
        return std::make_unique<TNullMemoFile>(fileName, blockLength);
    std::unique_ptr<TMemoFile> memo;
    if (IsFoxProLevel(level))
        memo = std::make_unique<TFoxProMemoFile>(fs, fileName, level);
    else
        memo = std::make_unique<TDbaseMemoFile>(fs, fileName, level);
    memo->OpenMemo(mode);
    return memo;
}

}  // namespace lodgera::storage
