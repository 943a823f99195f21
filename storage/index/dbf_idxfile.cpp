// TIndexFile: opening, the file header, the tag table, creating and deleting tags, block
// allocation.
//
// Invariants after Open (unless ForceClosed()):
//  1. Production index: the header buffer holds the 2048-byte file header; every tag in
//     use has its entry inside it, and its tag header block lies inside the file.
//  2. Every tag's geometry fits its node block: NodeHeader + NumKeys * KeyRecLen <=
//     BlockSize, KeyLen + EntryHeader <= KeyRecLen, KeyLen <= 100, NumKeys >= 3.
#include "storage/index/dbf_idxfile.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/indextag.h"
#include "storage/lang/dbf_lang.h"
#include "storage/file/lebytes.h"
#include "storage/index/mdxtag.h"
#include "storage/file/pagelock.h"
#include "storage/file/pathnames.h"

namespace lodgera::storage {

namespace {

constexpr int FileHeaderSize = 2048;
constexpr int DefaultEntrySize = 32;
constexpr int Level7EntrySize = 48;

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Extension(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : UpperAscii(path.substr(dot));
}

TPagedFileMode IndexModeOf(TPagedFileMode tableMode) {
    switch (tableMode) {
    case TPagedFileMode::pfMemoryCreate:
    case TPagedFileMode::pfMemoryOpen: return TPagedFileMode::pfMemoryCreate;
    case TPagedFileMode::pfExclusiveCreate:
    case TPagedFileMode::pfExclusiveOpen: return TPagedFileMode::pfExclusiveOpen;
    case TPagedFileMode::pfReadOnly: return TPagedFileMode::pfReadOnly;
    default: return TPagedFileMode::pfSharedOpen;
    }
}

}  // namespace

// During the table's exclusive switch the index file opens shared and follows the switch,
// so that it is shared again when the switch ends.
TIndexFile::TIndexFile(TDbfFile& table) : TPagedFile(table.FileSystem()), table_(table) {
    SetMode(table.InExclusiveSwitch() ? TPagedFileMode::pfSharedOpen : IndexModeOf(table.Mode()));
}

TIndexFile::~TIndexFile() {
    try {
        TIndexFile::Close();
    } catch (...) {
        // A destructor cannot report; the flag of the last write is lost with the object.
    }
}

void TIndexFile::Corrupt(const std::string& what) const {
    throw EDbfError("Index file \"" + FileName() + "\" is corrupt: " + what + ".");
}

// --- Opening.

void TIndexFile::InitGeometry() {
    const bool single = Extension(FileName()) != ".MDX";
    level_ = single ? TIndexLevel::Single : TIndexLevel::Level4;
    blockSize_ = single ? 512 : 1024;
    pagesPerBlock_ = single ? 1 : 2;
    SetPageOffsetByHeader(false);
    SetVirtualLocks(false);
    SetRecordLength(blockSize_);
    SetPageSize(512);
    ahead_.SetGeometry(512, blockSize_);
}

void TIndexFile::Open() {
    tags_.clear();
    selected_ = -1;
    forceClosed_ = false;
    forcedReadOnly_ = false;
    position_ = TPosition::Bof;
    rangeActive_ = false;
    InitGeometry();
    TPagedFile::Open();
    created_ = IsCreateMode(Mode());
    if (table_.InExclusiveSwitch()) TPagedFile::TryExclusive();
    SetHeaderOffset(0);
    SetHeaderLength(IsSingleIndex() ? 0 : FileHeaderSize);
    try {
        if (created_) {
            if (!IsSingleIndex()) {
                level_ = table_.DbfVersion() == LevelDBase7 ? TIndexLevel::Level7 : TIndexLevel::Level4;
                WriteNewFileHeader();
            }
            collation_ = IsSingleIndex() ? &TCollationTable::ByteOrder()
                                         : &CollationOfLanguageByte(table_.LanguageByte());
        } else {
            if (!IsSingleIndex()) {
                ReadHeader();
                if (FileSize() < FileHeaderSize) Corrupt("the file header is incomplete");
                level_ = Header()[0] == 3 ? TIndexLevel::Level7 : TIndexLevel::Level4;
            }
            ChooseCollation();
            if (forceClosed_) {
                TPagedFile::Close();
                return;
            }
            ReadTags();
        }
    } catch (...) {
        tags_.clear();
        TPagedFile::Close();
        throw;
    }
    updateAllTags_ = true;
    if (!tags_.empty()) selected_ = 0;
}

void TIndexFile::Close() {
    if (Active()) Flush();
    tags_.clear();
    selected_ = -1;
    ahead_.Forget();
    TPagedFile::Close();
}

void TIndexFile::ReopenReadOnly() {
    Close();
    SetMode(TPagedFileMode::pfReadOnly);
    SetAutoCreate(false);
    Open();
}

std::unique_ptr<IIndexFile> OpenIndexFile(TDbfFile& table, const std::string& fileName, bool autoCreate) {
    auto index = std::make_unique<TIndexFile>(table);
    index->SetFileName(fileName);
    index->OnLocaleError = table.OnLocaleError;
    index->SetAutoCreate(autoCreate);
    index->Open();
    if (index->ForceClosed()) return nullptr;
    return index;
}

std::unique_ptr<IIndexFile> OpenProductionIndexFile(TDbfFile& table, const std::string& fileName) {
    auto index = std::make_unique<TIndexFile>(table);
    index->SetFileName(fileName);
    index->OnLocaleError = table.OnLocaleError;
    index->Open();
    if (index->ForceClosed()) return nullptr;
    return index;
}

std::uint8_t TIndexFile::LanguageByte() const {
    return IsSingleIndex() || HeaderLength() < 32 ? 0 : static_cast<std::uint8_t>(Header()[31]);
}

// The collation of the keys: the table's language byte B, else the file's L; both set
// and different, a byte without a driver, or a collation that cannot be derived here is a
// locale error, answered by OnLocaleError (default: the file is not used).
void TIndexFile::ChooseCollation() {
    collation_ = &TCollationTable::ByteOrder();
    if (IsSingleIndex()) return;  // single-index keys compare as unsigned bytes
    const std::uint8_t b = table_.LanguageByte();
    const std::uint8_t l = LanguageByte();
    const std::uint8_t byte = b != 0 ? b : l;
    bool failed = false;
    TLocaleError error = TLocaleError::leUnknown;
    if (b != 0 && l != 0 && b != l) {
        failed = true;
        error = TLocaleError::leTableIndexMismatch;
    } else if (byte != 0) {
        const TCollationTable& table = CollationOfLanguageByte(byte);
        if (!table.Registered() && !FindLanguageDriver(byte)) {
            failed = true;
            error = TLocaleError::leUnknown;
        } else if (!table.IsByteOrder() && !table.Available()) {
            failed = true;
            error = TLocaleError::leNotAvailable;
        } else {
            collation_ = &table;
        }
    }
    if (!failed) return;
    TLocaleSolution solution = TLocaleSolution::lsNotOpen;
    if (OnLocaleError) OnLocaleError(error, solution);
    switch (solution) {
    case TLocaleSolution::lsNotOpen: forceClosed_ = true; break;
    case TLocaleSolution::lsNoEdit:
        forcedReadOnly_ = true;
        if (byte != 0 && error == TLocaleError::leTableIndexMismatch) collation_ = &CollationOfLanguageByte(b);
        break;
    case TLocaleSolution::lsBinary: collation_ = &TCollationTable::ByteOrder(); break;
    }
}

void TIndexFile::WriteNewFileHeader() {
    char* h = Header();
    std::memset(h, 0, FileHeaderSize);
    const platform::TDateParts today = platform::DecodeDate(clock_ ? clock_->Now() : platform::TSystemClock().Now());
    h[0] = level_ == TIndexLevel::Level7 ? 3 : 2;
    h[1] = static_cast<char>(today.Year - 1900);
    h[2] = static_cast<char>(today.Month);
    h[3] = static_cast<char>(today.Day);
    const std::string name = StemOf(FileName()).substr(0, 15);
    std::memcpy(h + 4, name.data(), name.size());
    PutLE16(h + 20, 2);
    PutLE16(h + 22, 1024);
    h[24] = 1;
    // Level 7 entries are 43 bytes long: they take 48-byte slots, so the table says so.
    const int entrySize = level_ == TIndexLevel::Level7 ? Level7EntrySize : DefaultEntrySize;
    h[25] = static_cast<char>((FileHeaderSize - 512) / entrySize);
    h[26] = static_cast<char>(entrySize);
    h[31] = static_cast<char>(table_.LanguageByte());
    PutLE32(h + 32, 4);
    h[44] = h[1];
    h[45] = h[2];
    h[46] = h[3];
    h[529] = 1;
    WriteHeader();
}

int TIndexFile::TagEntrySize() const { return static_cast<unsigned char>(Header()[26]); }

int TIndexFile::TagCapacity() const {
    const int size = TagEntrySize();
    const int layout = level_ == TIndexLevel::Level7 ? 43 : 32;
    if (size <= 0) return 0;
    int n = 0;
    while (n < MaxIndexTags && 512 + size * (n + 1) + std::max(size, layout) <= FileHeaderSize) ++n;
    return n;
}

char* TIndexFile::TagEntryAddress(int i) { return Header() + 512 + TagEntrySize() * (i + 1); }

std::unique_ptr<TMdxTag> TIndexFile::TagEntry(int i) {
    if (level_ == TIndexLevel::Level7) return std::make_unique<TMdx7Tag>(TagEntryAddress(i));
    return std::make_unique<TMdx4Tag>(TagEntryAddress(i));
}

void TIndexFile::ReadTags() {
    if (IsSingleIndex()) {
        tags_.push_back(LoadTag(0, StemOf(FileName())));
        return;
    }
    const int count = static_cast<int>(GetLE16(Header() + 28));
    if (count > TagCapacity()) Corrupt("the tag table holds " + std::to_string(count) + " tags");
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<TMdxTag> view = TagEntry(i);
        tags_.push_back(LoadTag(view->HeaderPage(), view->TagName()));
    }
}

std::unique_ptr<TIndexTag> TIndexFile::LoadTag(std::uint32_t headerPage, const std::string& name) {
    auto t = std::make_unique<TIndexTag>();
    t->Name = name;
    t->HeaderPage = headerPage;
    t->Header.assign(static_cast<std::size_t>(blockSize_), 0);
    ReadTagHeader(*t);
    SetTagGeometry(*t);
    t->Parser = std::make_unique<TDbfIndexParser>(table_);
    t->Parser->Compile(t->View().Expression());
    Root(*t);
    return t;
}

// Geometry from the tag header, checked against the block (invariant 2).
void TIndexFile::SetTagGeometry(TIndexTag& t) {
    TTagHeader h = t.View();
    TNodeGeometry& g = t.Geometry;
    g.BlockSize = blockSize_;
    g.NodeHeader = IsSingleIndex() ? 4 : 8;
    g.EntryHeader = IsSingleIndex() ? 8 : 4;
    g.KeyLen = h.KeyLen();
    g.KeyRecLen = h.KeyRecLen();
    g.NumKeys = h.NumKeys();
    if (static_cast<long>(g.NumKeys) * g.KeyRecLen > blockSize_) {
        g.KeyLen = std::min(g.KeyLen, MaxKeyLength);
        g.KeyRecLen = (g.KeyLen + g.EntryHeader + 3) / 4 * 4;
        g.NumKeys = (blockSize_ - g.NodeHeader) / g.KeyRecLen;
    }
    if (g.KeyLen > MaxKeyLength || g.KeyRecLen < g.KeyLen + g.EntryHeader || g.NumKeys < 3 ||
        g.NodeHeader + g.NumKeys * g.KeyRecLen > blockSize_)
        Corrupt("tag \"" + t.Name + "\" has an invalid key geometry");
    const std::uint8_t format = h.KeyFormat();
    bool numeric = h.KeyType() == 'N';
    if (IsSingleIndex()) numeric = numeric || GetLE16(t.Header.data() + 16) == 1;
    t.KeyType = numeric ? 'N' : 'C';
    if (numeric && g.KeyLen < (IsSingleIndex() ? 8 : 12)) Corrupt("tag \"" + t.Name + "\" has a short numeric key");
    const TKeyKind kind = !numeric ? TKeyKind::Character
                          : IsSingleIndex() ? TKeyKind::NdxNumeric : TKeyKind::MdxNumeric;
    t.Compare = TKeyCompare(kind, static_cast<std::size_t>(g.KeyLen), collation_, (format & KeyFormatDescending) != 0);
    t.UniqueMode = h.UniqueMode();
    if (t.UniqueMode != UniqueModeUnique && t.UniqueMode != UniqueModeDistinct) t.UniqueMode = UniqueModeNormal;
    t.Key.assign(static_cast<std::size_t>(g.KeyLen), ' ');
    t.OtherKey.assign(static_cast<std::size_t>(g.KeyLen), ' ');
    if (!t.Root) t.Root = IsSingleIndex() ? std::unique_ptr<TIndexPage>(std::make_unique<TNdxPage>(*this, g))
                                          : std::unique_ptr<TIndexPage>(std::make_unique<TMdxPage>(*this, g));
    if (!t.Scratch) t.Scratch = t.Root->NewPage();
}

void TIndexFile::ReadTagHeader(TIndexTag& t) {
    const std::uint32_t first = IsSingleIndex() ? 0 : 4;
    if (t.HeaderPage < first || (IsSingleIndex() && t.HeaderPage != 0))
        Corrupt("tag \"" + t.Name + "\" has its header at page " + std::to_string(t.HeaderPage));
    if (ReadRecord(t.HeaderPage, t.Header.data()) < blockSize_)
        Corrupt("the header of tag \"" + t.Name + "\" lies beyond the end of the file");
    t.HeaderModified = false;
}

void TIndexFile::WriteTagHeader(TIndexTag& t) {
    t.HeaderModified = true;
    if (NeedLocks()) {
        t.HeaderModified = false;
        WriteBlock(t.HeaderPage, t.Header.data());
    }
}

// --- Blocks.

// The file header takes page 0 of a single-index file and pages 0..3 of a production index.
std::uint32_t TIndexFile::FirstNodePage() const { return IsSingleIndex() ? 1 : 4; }

void TIndexFile::ReadBlock(std::uint32_t page, char* buffer) {
    if (page < FirstNodePage()) Corrupt("a node names page " + std::to_string(page));
    if (ReadRecord(page, buffer) < blockSize_)
        Corrupt("a node names page " + std::to_string(page) + " beyond the end of the file");
}

void TIndexFile::WriteBlock(std::uint32_t page, const char* buffer) {
    if (Mode() == TPagedFileMode::pfReadOnly) return;
    WriteRecord(page, buffer);
}

void TIndexFile::LockBlock(std::uint32_t page) {
    if (NeedLocks() && !LockSection(static_cast<std::uint64_t>(page) * 512, static_cast<std::uint64_t>(blockSize_), true))
        RaiseLockFailure();
}

void TIndexFile::UnlockBlock(std::uint32_t page) {
    if (NeedLocks()) UnlockSection(static_cast<std::uint64_t>(page) * 512, static_cast<std::uint64_t>(blockSize_));
}

// A new block at the end of the file. Under the lock of page 0 (the file header): the
// block is written as zeros before the page counter names it and before the lock goes,
// so that every page a counter or a node names lies inside the file, whoever allocates
// next. A block that cannot be written is a write error, and nothing is changed.
std::uint32_t TIndexFile::AllocBlock(TIndexTag* t) {
    const bool shared = NeedLocks();
    TPageLock header(*this, std::uint64_t{0}, std::uint64_t{512});
    std::uint32_t page;
    TIndexTag* counter = nullptr;  // the single-index file keeps its counter in its tag header
    if (IsSingleIndex()) {
        counter = tags_.front().get();
        if (shared) ReadTagHeader(*counter);
        page = counter->View().PageCounter();
    } else {
        if (shared) ReadHeader();
        page = GetLE32(Header() + 32);
    }
    const std::uint32_t first = IsSingleIndex() ? 1 : 4;
    // Blocks come from the end of the file: a page counter beyond it is corrupt (writing
    // there would grow the file by the distance).
    // (The file header may not be written yet: the first block always fits.)
    if (page < first || static_cast<std::int64_t>(page) * 512 > std::max<std::int64_t>(FileSize(), first * 512))
        Corrupt("the next free page is " + std::to_string(page));
    if (zeroBlock_.size() != static_cast<std::size_t>(blockSize_)) zeroBlock_.assign(static_cast<std::size_t>(blockSize_), 0);
    WriteBlock(page, zeroBlock_.data());
    if (WriteError()) {
        // A part of the block may have reached the disk: the file goes back to its length.
        if (FileSize() > static_cast<std::int64_t>(page) * 512) TruncateRaw(static_cast<std::uint64_t>(page) * 512);
        ResetWriteError();  // reported here
        throw EDbfWriteError(msg::IndexWriteError);
    }
    if (counter) {
        counter->View().SetPageCounter(page + 1);
        WriteTagHeader(*counter);
    } else {
        PutLE32(Header() + 32, page + 2);
        WriteHeader();
    }
    header.Release();
    if (t && !IsSingleIndex()) {
        t->View().SetPageCounter(t->View().PageCounter() + 2);
        WriteTagHeader(*t);
    }
    return page;
}

// A new empty root: the tag's page counter starts again at 4.
void TIndexFile::EmptyTag(TIndexTag& t) {
    if (IsSingleIndex()) {
        t.View().SetPageCounter(1);
        WriteTagHeader(t);
    } else {
        t.View().SetPageCounter(4);
    }
    const std::uint32_t root = AllocBlock(&t);
    t.View().SetRootPage(root);
    WriteTagHeader(t);
    t.Root->Forget();
    t.Root->SetPage(root, true);
    t.Leaf = nullptr;
    position_ = TPosition::Bof;
}

// --- Tags.

const std::string& TIndexFile::TagName(int i) const { return tags_.at(static_cast<std::size_t>(i))->Name; }

std::string TIndexFile::TagExpression(int i) const {
    return tags_.at(static_cast<std::size_t>(i))->View().Expression();
}

TIndexOptions TIndexFile::TagOptions(int i) const {
    TIndexTag& t = *tags_.at(static_cast<std::size_t>(i));
    TIndexOptions options;
    if (t.View().KeyFormat() & KeyFormatDescending) options.Include(ixDescending);
    if (t.Distinct()) options.Include(ixPrimary);
    if (t.Unique()) options.Include(ixUnique);
    if (!IsSingleIndex()) {
        const char* entry = const_cast<TIndexFile*>(this)->TagEntryAddress(i);
        const std::uint8_t format = static_cast<std::uint8_t>(entry[level_ == TIndexLevel::Level7 ? 37 : 15]);
        if ((format & 0x10) == 0) options.Include(ixExpression);
    }
    return options;
}

char TIndexFile::TagKeyType(int i) const { return tags_.at(static_cast<std::size_t>(i))->KeyType; }

int TIndexFile::TagKeyLength(int i) const { return tags_.at(static_cast<std::size_t>(i))->Geometry.KeyLen; }

int TIndexFile::FindTag(std::string_view name) const {
    const std::string wanted = UpperAscii(std::string(name));
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (UpperAscii(tags_[i]->Name) == wanted) return static_cast<int>(i);
    return -1;
}

bool TIndexFile::SelectIndex(std::string_view name) {
    const int i = FindTag(name);
    if (i < 0) return false;
    if (i != selected_) {
        selected_ = i;
        position_ = TPosition::Bof;
        tags_[static_cast<std::size_t>(i)]->Leaf = nullptr;
    }
    return true;
}

const std::string& TIndexFile::IndexName() const {
    static const std::string none;
    return selected_ >= 0 ? TagName(selected_) : none;
}

void TIndexFile::CreateIndex(const std::string& expression, const std::string& tagName, TIndexOptions options) {
    table_.CheckExclusiveAccess();
    const std::string text = UpperAscii(expression);
    auto parser = std::make_unique<TDbfIndexParser>(table_);
    parser->Compile(text);
    const char keyType = parser->KeyType();

    auto t = std::make_unique<TIndexTag>();
    t->Header.assign(static_cast<std::size_t>(blockSize_), 0);
    std::uint8_t format = 0;
    if (options.Contains(ixDescending)) format |= KeyFormatDescending;
    if (keyType == 'C') format |= KeyFormatCharacter;
    std::uint8_t uniqueMode = UniqueModeNormal;
    if (options.Contains(ixPrimary)) {
        format |= KeyFormatDistinct | KeyFormatUnique;
        uniqueMode = UniqueModeDistinct;
    } else if (options.Contains(ixUnique)) {
        format |= KeyFormatUnique;
        uniqueMode = UniqueModeUnique;
    }
    const int keyLen = keyType == 'N' ? (IsSingleIndex() ? 8 : 12) : parser->KeyLength();
    const int entryHeader = IsSingleIndex() ? 8 : 4;
    const int keyRecLen = (keyLen + entryHeader + 3) / 4 * 4;
    const int numKeys = (blockSize_ - (IsSingleIndex() ? 4 : 8)) / keyRecLen;

    if (IsSingleIndex()) {
        // The one tag of the file: the header is page 0, and the file starts anew.
        tags_.clear();
        selected_ = -1;
        SetRecordCount(0);
        t->Name = UpperAscii(StemOf(FileName()));
        t->HeaderPage = 0;
    } else {
        const int number = static_cast<int>(GetLE16(Header() + 28));
        if (number >= TagCapacity()) throw EDbfError("Can not create index: too many indexes in file.");
        const std::unique_ptr<TMdxTag> entry = TagEntry(number);
        entry->Init(0, tagName, options.Contains(ixExpression) ? 0x00 : 0x10, keyType);
        WriteHeader();
        const std::uint32_t page = AllocBlock(nullptr);
        entry->SetHeaderPage(page);
        PutLE16(Header() + 28, static_cast<std::uint32_t>(number + 1));
        updateAllTags_ = true;
        WriteHeader();
        t->Name = entry->TagName();
        t->HeaderPage = page;
    }
    t->View().Fill(format, keyType, uniqueMode, keyLen, keyRecLen, numKeys, text,
                   IsSingleIndex() && keyType == 'N');
    SetTagGeometry(*t);
    t->Parser = std::move(parser);
    tags_.push_back(std::move(t));
    selected_ = static_cast<int>(tags_.size()) - 1;
    EmptyTag(*tags_.back());
    WriteTagHeader(*tags_.back());
}

void TIndexFile::DeleteIndex(const std::string& tagName) {
    const int i = FindTag(tagName);
    if (i < 0 || IsSingleIndex()) return;
    const int count = static_cast<int>(GetLE16(Header() + 28));
    const int size = TagEntrySize();
    if (i < count) {
        char* at = TagEntryAddress(i);
        std::memmove(at, at + size, static_cast<std::size_t>((count - i - 1) * size));
        std::memset(TagEntryAddress(count - 1), 0, static_cast<std::size_t>(size));
        PutLE16(Header() + 28, static_cast<std::uint32_t>(count - 1));
        WriteHeader();
    }
    tags_.erase(tags_.begin() + i);
    if (selected_ == i)
        selected_ = tags_.empty() ? -1 : 0;
    else if (selected_ > i)
        --selected_;
}

}  // namespace lodgera::storage
