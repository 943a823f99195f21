// TDbf: settings, the table's path, record count and number, bookmarks, the modify check.
#include "storage/dataset/dbf.h"

#include <cstring>
#include <filesystem>

#include "platform/collator.h"
#include "platform/exepath.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/parser/dbf_parser.h"
#include "storage/file/pathnames.h"
#include "storage/table/recordreadahead.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {

namespace {

// "/...", "\\server\..." and "X:..." name a folder by themselves.
bool IsFullPath(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/') return true;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    const char c = path[0];
    return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

std::string WithSlashes(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (IsPathSeparator(c)) c = '/';
    return s;
}

}  // namespace

TDbf::TDbf(std::string name, platform::IFileSystem& fs) : TDataSet(std::move(name)), fs_(fs) {
    DbfGlobals();  // the engine-wide settings exist from the first table dataset on
}

TDbf::~TDbf() {
    try {
        Close();
    } catch (...) {
        // Closing releases the file whatever happens; a destructor reports nothing.
    }
}

std::string TDbf::Version() { return "7.00"; }

void TDbf::SetTableName(std::string_view name) {
    CheckInactive();
    const std::size_t slash = LastSeparator(name);
    if (slash == std::string_view::npos) {
        tableName_ = std::string(name);
        return;
    }
    tableName_ = std::string(name.substr(slash + 1));
    SetFilePath(name.substr(0, slash + 1));
}

void TDbf::SetFilePath(std::string_view path) {
    CheckInactive();
    filePath_ = std::string(path);
    if (!filePath_.empty() && !IsPathSeparator(filePath_.back())) filePath_ += '/';
}

std::string TDbf::FilePathFull() const {
    if (filePath_.empty()) return platform::ExecutableFolder();
    if (IsFullPath(filePath_)) return WithSlashes(filePath_);
    std::string full =
        (std::filesystem::path(platform::ExecutableFolder()) / WithSlashes(filePath_)).lexically_normal().string();
    if (full.empty() || full.back() != '/') full += '/';
    return full;
}

void TDbf::SetTableLevel(int level) {
    if (Active()) return;
    if (level == LevelDBase3 || level == LevelDBase4 || level == LevelDBase7 || level == LevelFoxPro ||
        level == LevelVisualFoxPro)
        tableLevel_ = level;
}

void TDbf::SetShowDeleted(bool show) {
    if (show == showDeleted_) return;
    showDeleted_ = show;
    if (Active()) Refresh();
}

TTranslationMode TDbf::TranslationMode() const {
    return translator_ ? translator_->Mode() : TTranslationMode::tmNoneNeeded;
}

std::size_t TDbf::GetRecordSize() const { return RecordPrefix + recordLength_; }

std::int64_t TDbf::RecordCount() const { return cursor_ ? cursor_->SequentialRecordCount() : 0; }

std::int64_t TDbf::RecNo() const {
    const std::uint8_t* buffer = ActiveBuffer();
    if (!buffer) return 0;
    std::int64_t n;
    std::memcpy(&n, buffer + SequentialOffset, sizeof n);
    return n;
}

void TDbf::SetRecNo(std::int64_t recNo) {
    CheckBrowseMode();
    if (!cursor_ || recNo == RecNo()) return;
    DoBeforeScroll();
    cursor_->SetSequentialRecNo(recNo);
    CursorPosChanged();
    Resync();
    DoAfterScroll();
}

bool TDbf::CanModify() const {
    return file_ && !ReadOnly && !file_->ForceClose() && file_->Mode() != TPagedFileMode::pfReadOnly &&
           translator_ && translator_->CanModify();
}

bool TDbf::IsDeleted() const {
    const std::uint8_t* buffer = ActiveBuffer();
    return buffer && recordLength_ > 0 && buffer[RecordPrefix] == '*';
}

const char* TDbf::ActiveRecord() const {
    const std::uint8_t* buffer = ActiveBuffer();
    return buffer && recordLength_ > 0 ? reinterpret_cast<const char*>(buffer + RecordPrefix) : nullptr;
}

std::int64_t TDbf::GetBookmarkData(const std::uint8_t* buffer) const {
    std::int64_t n;
    std::memcpy(&n, buffer + PhysicalOffset, sizeof n);
    return n;
}

void TDbf::SetBookmarkData(std::uint8_t* buffer, std::int64_t bookmark) {
    std::memcpy(buffer + PhysicalOffset, &bookmark, sizeof bookmark);
}

void TDbf::InternalGotoBookmark(std::int64_t bookmark) {
    if (cursor_) cursor_->SetPhysicalRecNo(bookmark);
}

bool TDbf::BookmarkValid(const db::TBookmark& bookmark) {
    return file_ && bookmark && *bookmark >= 1 && file_->RecordExists(*bookmark);
}

}  // namespace lodgera::storage
