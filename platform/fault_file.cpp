#include "platform/fault_file.h"

namespace lodgera::platform {

namespace {

class TFaultFile final : public IFile {
public:
    TFaultFile(std::unique_ptr<IFile> base, std::shared_ptr<TFaultFileSystem::TState> state, const std::string& path)
        : base_(std::move(base)), state_(std::move(state)), failing_(state_->FailFile && state_->FailFile(path)) {}

    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (state_->FailRead && state_->FailRead(offset, count)) return -1;
        return base_->ReadAt(offset, buffer, count);
    }
    std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
        ++state_->Writes;
        if (failing_) return -1;
        if (state_->FailWrite && state_->FailWrite(offset, count)) return -1;
        return base_->WriteAt(offset, data, count);
    }
    bool Truncate(std::uint64_t size) override {
        return !state_->FailTruncate && base_->Truncate(size);
    }
    std::int64_t Size() override { return base_->Size(); }
    TLockResult Lock(std::uint64_t offset, std::uint64_t length, bool wait) override {
        state_->Locks.push_back({true, offset, length, wait});
        return base_->Lock(offset, length, wait);
    }
    void Unlock(std::uint64_t offset, std::uint64_t length) override {
        state_->Locks.push_back({false, offset, length, false});
        base_->Unlock(offset, length);
    }
    bool Sync() override { return !failing_ && base_->Sync(); }

private:
    std::unique_ptr<IFile> base_;
    std::shared_ptr<TFaultFileSystem::TState> state_;
    bool failing_;
};

}  // namespace

TFaultFileSystem::TFaultFileSystem(IFileSystem& base)
    : base_(base), state_(std::make_shared<TState>()) {}

bool TFaultFileSystem::Exists(const std::string& path) { return base_.Exists(path); }

std::unique_ptr<IFile> TFaultFileSystem::Open(const std::string& path, TFileAccess access,
                                              TFileShare share, bool create) {
    return std::make_unique<TFaultFile>(base_.Open(path, access, share, create), state_, path);
}

bool TFaultFileSystem::Remove(const std::string& path) { return base_.Remove(path); }

bool TFaultFileSystem::Rename(const std::string& from, const std::string& to) {
    if (state_->FailRename && state_->FailRename(from, to)) return false;
    return base_.Rename(from, to);
}

bool TFaultFileSystem::SyncFolder(const std::string& folder) { return base_.SyncFolder(folder); }

}  // namespace lodgera::platform
