/*
 * Wraps another file system and each file it opens, asking the test's hooks before passing a call
 * on. TFaultFileSystem and its TFaultFile handles share one TState, so a hook or flag set after a
 * file was opened still affects it; FailFile is the exception, being asked once at opening.
 * Attempts are counted and locks logged before a fault is decided, so refused calls show up too.
 */
#include "platform/fault_file.h"

#include <algorithm>

namespace lodgera::platform {

namespace {

class TFaultFile final : public IFile {
public:
    // The initializers run in the order the members are declared, so state_ must stay declared
    // before failing_, which reads it. A handle keeps this answer for life, even if its file is
    // renamed.
    TFaultFile(std::unique_ptr<IFile> base, std::shared_ptr<TFaultFileSystem::TState> state, const std::string& path)
        : base_(std::move(base)), state_(std::move(state)), failing_(state_->FailFile && state_->FailFile(path)) {}

    // ReadScattered is not overridden, so the default in IFile sends it here and FailRead covers
    // it as well.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (state_->FailRead && state_->FailRead(offset, count)) return -1;
        return base_->ReadAt(offset, buffer, count);
    }
    std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
        ++state_->Writes;
        if (failing_) return -1;
        // Stopped is tested again after the hook because FailWrite may set it and still answer
        // false; that same write must then fail too.
        if (state_->Stopped || (state_->FailWrite && state_->FailWrite(offset, count)) || state_->Stopped) return -1;
        if (state_->ShortWrite) {
            const std::int64_t size = base_->Size();
            // An answer above count is capped and becomes a full write. For a count of 4096, an
            // answer of 1000 writes the first 1000 bytes and returns 1000, while an answer of 0
            // writes nothing and returns -1.
            const std::size_t n =
                std::min(state_->ShortWrite(offset, count, size < 0 ? 0 : static_cast<std::uint64_t>(size)), count);
            if (n < count) {
                const std::int64_t done = n > 0 ? base_->WriteAt(offset, data, n) : 0;
                return done > 0 ? done : -1;
            }
        }
        return base_->WriteAt(offset, data, count);
    }
    bool Truncate(std::uint64_t size) override {
        return !state_->Stopped && !state_->FailTruncate && base_->Truncate(size);
    }
    std::int64_t Size() override { return base_->Size(); }
    TLockResult Lock(std::uint64_t offset, std::uint64_t length, bool wait) override {
        state_->Locks.push_back({true, offset, length, wait});
        // Runs before the base is asked, so a range that the hook frees can be granted by this
        // very call.
        if (state_->BeforeLock) state_->BeforeLock(offset, length);
        if (state_->RefuseLock && state_->RefuseLock(offset, length)) return TLockResult::Failed;
        return base_->Lock(offset, length, wait);
    }
    void Unlock(std::uint64_t offset, std::uint64_t length) override {
        state_->Locks.push_back({false, offset, length, false});
        base_->Unlock(offset, length);
        if (state_->AfterUnlock) state_->AfterUnlock(offset, length);
    }
    bool LockedByOther(std::uint64_t offset, std::uint64_t length) override {
        return base_->LockedByOther(offset, length);
    }
    bool Sync() override {
        ++state_->Syncs;
        // As in WriteAt, the second test catches a FailSync hook that sets Stopped itself.
        return !failing_ && !state_->Stopped && !(state_->FailSync && state_->FailSync()) && !state_->Stopped && base_->Sync();
    }

private:
    std::unique_ptr<IFile> base_;
    // Shared ownership keeps the hooks and the log alive for a handle that outlives its
    // TFaultFileSystem.
    std::shared_ptr<TFaultFileSystem::TState> state_;
    bool failing_;
};

}  // namespace

TFaultFileSystem::TFaultFileSystem(IFileSystem& base)
    : base_(base), state_(std::make_shared<TState>()) {}

bool TFaultFileSystem::Exists(const std::string& path) { return base_.Exists(path); }

std::unique_ptr<IFile> TFaultFileSystem::Open(const std::string& path, TFileAccess access,
                                              TFileShare share, bool create) {
    // Once stopped, create may no longer bring a new name into being, but existing files can still
    // be opened.
    if (state_->Stopped && create && !base_.Exists(path)) throw EFOpenError(path, "The process has stopped.");
    return std::make_unique<TFaultFile>(base_.Open(path, access, share, create), state_, path);
}

std::unique_ptr<IFile> TFaultFileSystem::CreateNew(const std::string& path, TFileAccess access,
                                                   TFileShare share) {
    return std::make_unique<TFaultFile>(base_.CreateNew(path, access, share), state_, path);
}

bool TFaultFileSystem::NameTaken(const std::string& path) { return base_.NameTaken(path); }

bool TFaultFileSystem::Remove(const std::string& path) { return !state_->Stopped && base_.Remove(path); }

bool TFaultFileSystem::Rename(const std::string& from, const std::string& to) {
    if (state_->Stopped || (state_->FailRename && state_->FailRename(from, to))) return false;
    return base_.Rename(from, to);
}

bool TFaultFileSystem::SyncFolder(const std::string& folder) {
    // Folder syncs share the counter and the hook with file syncs, so a FailSync that counts its
    // calls must allow for both.
    ++state_->Syncs;
    return !state_->Stopped && !(state_->FailSync && state_->FailSync()) && !state_->Stopped && base_.SyncFolder(folder);
}

}  // namespace lodgera::platform
