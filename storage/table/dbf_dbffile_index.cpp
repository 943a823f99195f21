// TDbfFile: its index files. The production index is opened at table open through the
// registered opener; the index definitions of a dataset open (and create) their indexes
// through OpenIndex. The files themselves are the index engine's (OpenIndexFile).
#include <algorithm>

#include "storage/table/dbf_dbffile.h"
#include "storage/file/pathnames.h"
#include "storage/file/rebuildmark.h"

namespace lodgera::storage {

namespace {

std::string Trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

void TDbfFile::OpenIndex(const std::string& indexName, const std::string& expression, bool create,
                         TIndexOptions options) {
    const std::string name = UpperAscii(Trimmed(indexName));
    const bool single = HasExtension(name);
    std::string path;
    if (single)
        path = HasFolder(name) ? Trimmed(indexName) : FolderOf(FileName()) + Trimmed(indexName);
    else
        path = ExistingCompanionFileName(FileSystem(), FileName(), ".mdx");

    // An open file: the production index, or the single-index file of that name.
    IIndexFile* file = nullptr;
    for (auto& f : indexFiles_)
        if (single ? UpperAscii(f->FileName()) == UpperAscii(path) : !f->IsSingleIndex()) file = f.get();
    if (file && !create && (single || file->FindTag(name) >= 0)) return;

    bool opened = false;
    if (!file) {
        auto x = OpenIndexFile(*this, path, create || !Trimmed(expression).empty());
        if (!x) return;  // a locale error: the index stays unused
        file = x.get();
        indexFiles_.push_back(std::move(x));
        opened = true;
    }
    const bool newFile = opened && file->Created();
    const std::string tagName = single ? (file->TagCount() > 0 ? file->TagName(0) : name) : name;
    if (!newFile && !create && file->FindTag(tagName) >= 0) return;

    // The tag is made and filled under exclusive use of the table.
    try {
        TryExclusive();
        if (!single && file->FindTag(tagName) >= 0) file->DeleteIndex(tagName);
        file->CreateIndex(UpperAscii(Trimmed(expression)), tagName, options);
        file->PackIndex(tagName);
        if (!single && (level_ == LevelDBase3 || level_ == LevelDBase4 || level_ == LevelDBase7)) {
            Header()[28] = 1;
            dropIndexLink_ = false;
            WriteHeader();
        }
        EndExclusive();
    } catch (...) {
        try {
            EndExclusive();
        } catch (...) {
        }
        if (opened) {
            const auto it = std::find_if(indexFiles_.begin(), indexFiles_.end(),
                                         [&](const auto& f) { return f.get() == file; });
            if (it != indexFiles_.end()) indexFiles_.erase(it);
            if (newFile) FileSystem().Remove(path);
        }
        throw;
    }
    if (Mode() == TPagedFileMode::pfReadOnly && file->Mode() != TPagedFileMode::pfReadOnly) file->ReopenReadOnly();
}

// An index file left marked by an exclusive user who stopped before the flush is rebuilt
// from the table, under exclusive use, with the message of a missing index (the file is
// kept: its tags are what is rebuilt). Without exclusive use (another user has the table
// open) the opening fails with the exclusive-access error.
void TDbfFile::RebuildMarkedIndexes() {
    for (auto& f : indexFiles_) {
        IIndexFile* x = f.get();
        if (!x->Active() || !RebuildMarked(FileSystem(), x->FileName())) continue;
        bool deleteLink = true;
        if (OnIndexMissing) OnIndexMissing(deleteLink);
        TryExclusive();
        try {
            x->RebuildAfterStop();
        } catch (...) {
            try {
                EndExclusive();
            } catch (...) {
                // The first error is the one reported.
            }
            throw;
        }
        EndExclusive();
    }
}

}  // namespace lodgera::storage
