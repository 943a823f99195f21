// TDbfFile: opening, the header and the field descriptors.
//
// Header (levels 3/4; the first 32 bytes at every level), little-endian:
//   OFFSET SIZE MEANING
//    0      1   version byte (level; 0x80 marks a memo file at the dBASE levels)
//    1      3   date of the last header write: year - 1900, month, day
//    4      4   record count, deleted records included
//    8      2   header length (descriptors and the terminator 0x0D included)
//   10      2   record length (deletion flag included)
//   28      1   table flags: 1 = production index file (dBASE); 2 = memo (Visual FoxPro)
//   29      1   language-driver byte
// Level 7: 68 bytes, the language-driver name at 32..63; descriptors of 48 bytes from 68.
// Visual FoxPro: 263 more bytes after the terminator.
//
// Descriptor (32 bytes): 0 name (11, zero-filled), 11 type, 12 offset in the record
// (FoxPro), 16 length, 17 decimals, 18 Visual FoxPro flags (1 system, 2 nullable,
// 4|8 auto-increment), 19 auto-increment next value (LE 32), 23 step.
// Level 7 (48 bytes): 0 name (32), 32 type, 33 length, 34 decimals, 42 next value (LE 32).
//
// Invariants after a successful open (unless ForceClose()):
//  1. Header length >= the header of the level, so every header byte read is in the buffer.
//  2. Every field lies inside the record: Offset + Width <= record length, and every
//     binary field is as wide as its encoding.
#include "storage/table/dbf_dbffile.h"
#include "storage/memo/dbf_memo.h"
#include "storage/file/lebytes.h"
#include "storage/file/pagelock.h"
#include "storage/table/packjournal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "storage/lang/dbf_lang.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {

namespace {

// The level of a version byte (and language byte); 0 when the byte names none.
int RecogniseLevel(std::uint8_t version, std::uint8_t language) {
    if (version >= 0x30 && version <= 0x32) return LevelVisualFoxPro;
    if (version == 0xF5 || version == 0xFB) return LevelFoxPro;
    switch (version & 7) {
    case 3: return language == 0 ? LevelDBase3 : LevelDBase4;
    case 4: return LevelDBase7;
    case 2:
    case 5: return LevelFoxPro;
    default: return 0;
    }
}

// Bytes the binary encoding of a field needs.
int EncodedWidth(const TDbfFieldDef& f, int level) {
    switch (f.NativeFieldType) {
    case 'I': case '+': return 4;
    case 'O': case '@': case 'Y': return 8;
    case 'T': case 'B': return IsFoxProLevel(level) ? 8 : 0;
    case 'M': case 'W': return f.Size == 4 ? 4 : 0;
    default: return 0;
    }
}

const platform::TSystemClock& SystemClock() {
    static const platform::TSystemClock clock;
    return clock;
}

}  // namespace

TDbfFile::TDbfFile(platform::IFileSystem& fs) : TPagedFile(fs), indexOpener_(OpenProductionIndexFile) {}

TDbfFile::~TDbfFile() {
    try {
        TDbfFile::Close();
    } catch (...) {
    }
}

void TDbfFile::SetDateTimeHandling(TDateTimeHandling handling) {
    dateTimeHandling_ = handling;
    codec_ = TFieldCodec(level_, dateTimeHandling_, nullFlagsOffset_, nullFlagsWidth_);
}

void TDbfFile::SetClock(const platform::IClock* clock) { clock_ = clock; }

platform::TDateTime TDbfFile::Now() const { return (clock_ ? *clock_ : SystemClock()).Now(); }

std::uint8_t TDbfFile::VersionByte() const {
    return HeaderLength() > 0 ? static_cast<std::uint8_t>(Header()[0]) : 0;
}

std::int64_t TDbfFile::HeaderRecordCount() const { return HeaderLength() >= 8 ? GetLE32(Header() + 4) : 0; }

// At the FoxPro levels byte 28 holds other flags, and no production index is kept.
bool TDbfFile::HasProductionIndex() const {
    return IsDBaseLevel(level_) && HeaderLength() > 28 && Header()[28] != 0;
}

const TDbfFieldDef* TDbfFile::LockField() const { return lockField_ >= 0 ? &fields_[lockField_] : nullptr; }

void TDbfFile::InitRecord(char* record) const { std::memcpy(record, blank_.data(), blank_.size()); }

void TDbfFile::Open() {
    forceClose_ = false;
    dropIndexLink_ = false;
    fields_.Clear();
    lockField_ = -1;
    memo_.reset();
    indexFiles_.clear();
    lastAdded_ = 0;
    if (!IsCreateMode(Mode()) && Mode() != TPagedFileMode::pfMemoryOpen)
        RecoverInterruptedPack(FileSystem(), FileName());  // a pack that stopped half-way
    TPagedFile::Open();
    if (IsCreateMode(Mode())) {  // an empty file: WriteNewStructure follows
        SetHeaderLength(0);
        SetRecordLength(0);
        BuildLayout();
        return;
    }
    try {
        bool changed = false;
        ReadStructure(changed);
        if (!forceClose_ && Mode() != TPagedFileMode::pfReadOnly) {
            RebuildMarkedIndexes();
            ClearAbandonedTail();
            SettleAbandonedSlots();
            FinishInterruptedEditAtOpen();
            if (changed && NeedLocks())
                RewriteHeaderAtOpen();  // another user may be adding records meanwhile
            else if (changed)
                WriteHeader();
        }
    } catch (...) {
        try {
            Close();
        } catch (...) {
            // The error of the opening is the one reported.
        }
        throw;
    }
}

// A header or end-of-file marker that the close could not write is reported (in exclusive
// use they reach the disk only now); the file is closed all the same.
void TDbfFile::Close() {
    const bool active = Active();
    FlushMarker();
    indexFiles_.clear();
    memo_.reset();
    TPagedFile::Close();
    markerRecords_ = -1;
    if (active && WriteError()) {
        ResetWriteError();
        throw EDbfWriteError(msg::WriteError);
    }
}

void TDbfFile::ReadStructure(bool& changed) {
    SetHeaderOffset(0);
    SetHeaderLength(32);
    ReadHeader();
    const char* h = Header();
    level_ = RecogniseLevel(static_cast<std::uint8_t>(h[0]), static_cast<std::uint8_t>(h[29]));
    if (level_ == 0) throw EDbfError(msg::InvalidDbfFile);
    languageByte_ = static_cast<std::uint8_t>(h[29]);
    const std::int64_t recordLength = GetLE16(h + 10);
    const std::int64_t headerLength = GetLE16(h + 8);
    if (recordLength == 0 || headerLength == 0) {
        forceClose_ = true;
        SetRecordLength(0);
        BuildLayout();
        return;
    }
    // A header shorter than the level's own header cannot hold it.
    if (headerLength < (level_ == LevelDBase7 ? 68 : 32)) throw EDbfError(msg::InvalidDbfFile);
    SetHeaderLength(headerLength);
    ReadHeader();
    SetRecordLength(recordLength);

    const std::int64_t count = RecordCount();
    if (count != HeaderRecordCount()) {
        PutLE32(Header() + 4, static_cast<std::uint32_t>(std::min<std::int64_t>(count, 0xFFFFFFFF)));
        changed = true;
    }
    // The code pages of the text (the translation itself is the dataset's). Level 7 takes
    // its language byte from the driver name (header bytes 32-62).
    const char* driverName = Header() + 32;
    const TTableCodePages pages =
        TableCodePagesAtOpen(level_, languageByte_,
                             level_ == LevelDBase7 ? std::string_view(driverName, strnlen(driverName, 31))
                                                   : std::string_view(),
                             DbfGlobals().DefaultOpenCodePage);
    languageByte_ = pages.LanguageByte;
    codePage_ = pages.FileCodePage;
    useCodePage_ = pages.UseCodePage;
    ReadFieldDescriptors();
    BuildLayout();  // the index files evaluate their keys on the blank record
    OpenMemo(changed);
    OpenProductionIndex(changed);
    if (IsDBaseLevel(level_)) changed = true;
}

void TDbfFile::ReadFieldDescriptors() {
    const bool l7 = level_ == LevelDBase7;
    const std::int64_t first = l7 ? 68 : 32;
    const std::int64_t size = l7 ? 48 : 32;
    const std::int64_t max = (HeaderLength() - first) / size;
    const char* h = Header();
    int offset = 1;
    int nullFlags = -1;
    for (std::int64_t i = 0; i < max; ++i) {
        if (fields_.Count() + 1 > 4095) throw EDbfError(msg::InvalidFieldCount(fields_.Count() + 1));
        const char* p = h + first + i * size;
        TDbfFieldDef f;
        const std::size_t nameWidth = l7 ? 32 : 11;
        f.FieldName = UpperName(std::string_view(p, strnlen(p, nameWidth)));
        const char type = p[l7 ? 32 : 11];
        const int length = static_cast<unsigned char>(p[l7 ? 33 : 16]);
        const int decimals = static_cast<unsigned char>(p[l7 ? 34 : 17]);
        f.Size = length;
        f.Precision = decimals;
        if (level_ == LevelVisualFoxPro) {
            const auto flags = static_cast<unsigned char>(p[18]);
            f.IsSystemField = flags & 1;
            f.Nullable = flags & 2;
            if (flags & 0x0C) {
                f.AutoIncNext = GetLE32(p + 19);
                f.AutoIncStep = static_cast<unsigned char>(p[23]);
            }
        }
        if (l7 && type == '+') {
            f.AutoIncNext = GetLE32(p + 42);
            f.AutoIncStep = 1;
        }
        f.SetNativeFieldType(type, level_);
        // The field occupies its stored length (FoxPro text: with the decimals byte as the
        // high byte), whatever the type's clamps made of Size.
        const char t = f.NativeFieldType;
        const bool longText = IsFoxProLevel(level_) && (t == 'C' || t == '\x91' || t == 'V' || t == 'Q');
        f.Width = longText ? f.Size : length;
        if (f.FieldName.empty() || f.FieldType == ftUnknown || f.Width < EncodedWidth(f, level_))
            throw EDbfError(msg::InvalidFieldDef);
        f.Offset = offset;
        offset += f.Width;
        if (f.FieldName == "_DBASELOCK") lockField_ = fields_.Count();
        if (level_ == LevelVisualFoxPro && f.FieldName == "_NULLFLAGS") {
            nullFlags = fields_.Count();
            f.IsSystemField = true;
        }
        fields_.Add(std::move(f));
        const std::int64_t next = first + (i + 1) * size;
        if (next < HeaderLength() && h[next] == 0x0D) break;
    }
    if (offset > RecordLength()) throw EDbfError(msg::InvalidFieldDef);
    if (nullFlags >= 0) {
        // Bits of _NULLFLAGS in field order: a nullable field's null bit, then a V or Q
        // field's var-length bit.
        int bit = 0;
        for (int i = 0; i < fields_.Count(); ++i) {
            TDbfFieldDef& f = fields_[i];
            if (i == nullFlags) continue;
            if (f.Nullable) f.NullPosition = bit++;
            if (f.NativeFieldType == 'V' || f.NativeFieldType == 'Q') f.VarLengthPosition = bit++;
        }
    }
}

// Version byte 0x83 is a dBASE III table with memos: its memos are written without the
// block header of level 4 even when a language byte makes the table open as level 4, so
// that the programs that wrote it read them back.
int TDbfFile::MemoLevel() const {
    return IsDBaseLevel(level_) && HeaderLength() > 0 && static_cast<std::uint8_t>(Header()[0]) == 0x83 ? LevelDBase3
                                                                                                       : level_;
}

void TDbfFile::OpenMemo(bool& changed) {
    const bool blob = std::any_of(fields_.begin(), fields_.end(), [](const TDbfFieldDef& f) { return f.IsBlob(); });
    if (blob) {
        const bool fox = IsFoxProLevel(level_);
        const std::string name = ExistingCompanionFileName(FileSystem(), FileName(), fox ? ".fpt" : ".dbt");
        const bool memory = Mode() == TPagedFileMode::pfMemoryCreate || Mode() == TPagedFileMode::pfMemoryOpen;
        if (!memory && !FileSystem().Exists(name) && Mode() != TPagedFileMode::pfReadOnly)
            CreateEmptyMemoFile(FileSystem(), name, MemoLevel(), fox ? 64 : 512);
        memo_ = OpenMemoFile(FileSystem(), name, MemoLevel(), Mode(), fox ? 64 : 512);
    }
    if (IsDBaseLevel(level_)) {
        char& version = Header()[0];
        version = static_cast<char>(blob ? (version | 0x80) : (version & 0x7F));
        changed = true;
    }
}

void TDbfFile::OpenProductionIndex(bool& changed) {
    if (!IsDBaseLevel(level_) || Header()[28] == 0) return;
    const std::string name = ExistingCompanionFileName(FileSystem(), FileName(), ".mdx");
    if (!FileSystem().Exists(name)) {
        bool deleteLink = true;
        if (OnIndexMissing) OnIndexMissing(deleteLink);
        if (deleteLink) {
            Header()[28] = 0;
            dropIndexLink_ = true;
            changed = true;
        } else {
            forceClose_ = true;
        }
        return;
    }
    if (indexOpener_) {
        if (auto index = indexOpener_(*this, name)) indexFiles_.push_back(std::move(index));
    }
}

void TDbfFile::BuildLayout() {
    int& nullOffset = nullFlagsOffset_;
    int& nullWidth = nullFlagsWidth_;
    nullOffset = -1;
    nullWidth = 0;
    blank_.assign(static_cast<std::size_t>(RecordLength()), ' ');
    for (const TDbfFieldDef& f : fields_) {
        char* p = blank_.data() + f.Offset;
        if (f.NativeFieldType == '0') {
            nullOffset = f.Offset;
            nullWidth = f.Width;
            std::memset(p, 0xFF, static_cast<std::size_t>(f.Width));
        } else if (f.HasDefault && static_cast<int>(f.DefaultBuf.size()) >= f.Width) {
            std::memcpy(p, f.DefaultBuf.data(), static_cast<std::size_t>(f.Width));
        } else if (f.IsBinary()) {
            std::memset(p, 0, static_cast<std::size_t>(f.Width));
        }
    }
    prev_.assign(blank_.size(), ' ');
    codec_ = TFieldCodec(level_, dateTimeHandling_, nullOffset, nullWidth);
}

// The marker goes after the last record in the file: with others adding records at the
// same time a record beyond the header's count may already be written, and the marker
// must never land on it.
void TDbfFile::WriteHeader() { WriteHeaderWithMarker(std::max(HeaderRecordCount(), RecordCount())); }

void TDbfFile::WriteHeaderWithMarker(std::int64_t records, bool markerNow) {
    if (Mode() == TPagedFileMode::pfReadOnly || HeaderLength() < 32) return;
    const platform::TDateParts today = platform::DecodeDate(Now());
    char* h = Header();
    h[1] = static_cast<char>(today.Year - 1900);
    h[2] = static_cast<char>(today.Month);
    h[3] = static_cast<char>(today.Day);
    TPagedFile::WriteHeader();
    // Unshared, the marker waits for the close like the header (one write per record added).
    markerRecords_ = records;
    if (NeedLocks() && markerNow) FlushMarker();
}

void TDbfFile::FlushMarker() {
    if (markerRecords_ < 0 || !Active()) return;
    const char eof = 0x1A;
    WriteRaw(static_cast<std::uint64_t>(HeaderLength() + markerRecords_ * RecordLength()), &eof, 1);
    markerRecords_ = -1;
}

// The rewrite at open in a shared table: under the header lock, on the header as it is
// now, with what opening corrected applied again.
void TDbfFile::RewriteHeaderAtOpen() {
    TPageLock header(*this, 0);
    ReadHeader();
    // Records being added by others make the two counts differ for a moment: only a
    // difference that no one is working on is corrected.
    const std::int64_t count = RecordCount();
    if (count != HeaderRecordCount() && !AddInProgress())
        PutLE32(Header() + 4, static_cast<std::uint32_t>(std::min<std::int64_t>(count, 0xFFFFFFFF)));
    if (IsDBaseLevel(level_)) {
        char& version = Header()[0];
        version = static_cast<char>(memo_ ? (version | 0x80) : (version & 0x7F));
    }
    if (dropIndexLink_) Header()[28] = 0;
    WriteHeader();
}

// Adds delta to the header's record count and rewrites the header. A rollback (delta -1)
// puts the marker after the remaining records and cuts what the failed record left
// behind them, unless another user has written beyond it. Without markerNow the marker
// of an added record waits for WriteNewRecord, which writes it with the record.
// REQUIRES: the header lock is held (or the file needs no locks).
void TDbfFile::AddToRecordCount(int delta, bool markerNow) {
    const std::int64_t count = std::max<std::int64_t>(HeaderRecordCount() + delta, 0);
    PutLE32(Header() + 4, static_cast<std::uint32_t>(std::min<std::int64_t>(count, 0xFFFFFFFF)));
    if (delta >= 0) {
        WriteHeaderWithMarker(std::max(HeaderRecordCount(), RecordCount()), markerNow);
        return;
    }
    WriteHeaderWithMarker(count);
    const std::int64_t end = HeaderLength() + count * RecordLength() + 1;
    const std::int64_t size = FileSize();
    if (size > end && size <= end + RecordLength()) TruncateRaw(static_cast<std::uint64_t>(end));
}

// Whether another user holds the lock of any record, i.e. is adding one: all record locks
// (0xEFFFFFFE - n for n >= 1) lie below the header's, and one lock of that whole range
// is refused while any of them is held.
bool TDbfFile::AddInProgress() {
    constexpr std::uint64_t headerLock = 0xEFFFFFFEull;
    if (LockSection(0, headerLock, false)) {
        UnlockSection(0, headerLock);
        return false;
    }
    return LastLockConflict();
}

void TDbfFile::TryExclusive() {
    FlushMarker();
    TPagedFile::TryExclusive();
    if (!InExclusiveSwitch()) return;
    for (auto& index : indexFiles_) index->TryExclusive();
    if (memo_) memo_->TryExclusive();
}

void TDbfFile::EndExclusive() {
    FlushMarker();
    if (InExclusiveSwitch()) {
        for (auto& index : indexFiles_) index->EndExclusive();
        if (memo_) memo_->EndExclusive();
    }
    TPagedFile::EndExclusive();
}

}  // namespace lodgera::storage
