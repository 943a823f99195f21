/*
 * Builds new content in a temporary file beside the target and renames it into place once it is
 * verified. CopyFileComplete opens the source, guards an existing target and hands
 * WriteFileComplete two callbacks: Transfer to fill the file and SameContent to check it.
 * WriteFileComplete does not itself look at whether the target is in use, so a direct caller gets
 * no such guard.
 */
#include "platform/filecopy.h"

#include <cstring>
#include <memory>
#include <vector>

namespace lodgera::platform {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// Keeps the slash, so "/a" gives "/" and not an empty name; a bare "a" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::unique_ptr<IFile> TryOpen(IFileSystem& fs, const std::string& path, TFileAccess access, TFileShare share,
                               bool create) {
    // Only a refused open becomes null; other exceptions pass through.
    try {
        return fs.Open(path, access, share, create);
    } catch (const EFOpenError&) {
        return nullptr;
    }
}

// Every byte of source into target from offset 0; false on a failed or short transfer.
bool Transfer(IFile& source, IFile& target, std::vector<char>& buffer) {
    std::uint64_t offset = 0;
    for (;;) {
        const std::int64_t n = source.ReadAt(offset, buffer.data(), buffer.size());
        if (n < 0) return false;
        // An empty source ends here on the first pass and counts as a success.
        if (n == 0) return true;
        if (target.WriteAt(offset, buffer.data(), static_cast<std::size_t>(n)) != n) return false;
        offset += static_cast<std::uint64_t>(n);
    }
}

// Same size and the same bytes, both read back from their files.
bool SameContent(IFile& a, IFile& b, std::vector<char>& bufferA, std::vector<char>& bufferB) {
    const std::int64_t size = a.Size();
    // Two failed Size calls would both give -1 and compare equal, hence the test for a negative
    // size first.
    if (size < 0 || size != b.Size()) return false;
    std::uint64_t offset = 0;
    for (;;) {
        const std::int64_t na = a.ReadAt(offset, bufferA.data(), bufferA.size());
        const std::int64_t nb = b.ReadAt(offset, bufferB.data(), bufferB.size());
        // na is not negative past the first test, so a failed read of b (-1) shows up as a
        // difference.
        if (na < 0 || na != nb) return false;
        // Both files ending together is not enough: the bytes compared must also add up to the
        // size taken at the start.
        if (na == 0) return offset == static_cast<std::uint64_t>(size);
        if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<std::size_t>(na)) != 0) return false;
        offset += static_cast<std::uint64_t>(na);
    }
}

}  // namespace

bool CopyFileComplete(IFileSystem& fs, const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || !fs.Exists(from)) return false;
    std::unique_ptr<IFile> source = TryOpen(fs, from, TFileAccess::ReadOnly, TFileShare::DenyNone, false);
    if (!source) return false;
    // Held until the rename: refused while another program writes the target, and keeps
    // others from opening it for writing meanwhile.
    std::unique_ptr<IFile> targetGuard;
    if (fs.Exists(to)) {
        targetGuard = TryOpen(fs, to, TFileAccess::ReadWrite, TFileShare::DenyWrite, false);
        if (!targetGuard) return false;
    }

    // Comparing needs a block of each file at once; Transfer borrows only the first buffer.
    std::vector<char> buffer(ChunkSize), check(ChunkSize);
    return WriteFileComplete(
        fs, to, [&](IFile& copy) { return Transfer(*source, copy, buffer); },
        [&](IFile& copy) { return SameContent(*source, copy, buffer, check); });
}

bool WriteFileComplete(IFileSystem& fs, const std::string& to, const std::function<bool(IFile&)>& fill,
                       const std::function<bool(IFile&)>& verify) {
    const std::string temporary = to + ".~cp";
    bool complete = false;
    try {
        std::unique_ptr<IFile> copy = TryOpen(fs, temporary, TFileAccess::ReadWrite, TFileShare::DenyWrite, true);
        if (!copy) return false;
        // The order matters. An older temporary file may still be there: without the cut, 60 new
        // bytes over 100 old ones would leave a tail of 40. The sync comes before verify so that
        // the check follows the flush.
        complete = copy->Truncate(0) && fill(*copy) && copy->Sync() && verify(*copy);
    } catch (...) {
        // Unwinding has already closed the copy by the time its name is removed.
        fs.Remove(temporary);
        throw;
    }
    // The copy's handle closed with the try block, so its share lock is gone before the rename.
    if (!complete || !fs.Rename(temporary, to)) {
        fs.Remove(temporary);
        return false;
    }
    // The new name belongs to the folder's entries, which syncing the file itself did not cover.
    fs.SyncFolder(FolderOf(to));
    return true;
}

}  // namespace lodgera::platform
