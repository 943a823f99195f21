// A file system for tests that passes calls to a real one and can inject I/O faults
// (failed, short or stopped writes, failed reads, truncations and syncs, refused locks)
// and records every lock call of its files (a hook runs right after each unlock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lodgera::platform {

class TFaultFileSystem final : public IFileSystem {
public:
    struct TLockCall {
        bool Lock;  // false: an unlock
        std::uint64_t Offset;
        std::uint64_t Length;
        bool Wait;
    };
    // The hooks and the log, shared with every file opened through this system.
    struct TState {
        // A write for which this answers true writes nothing and fails.
        std::function<bool(std::uint64_t offset, std::size_t count)> FailWrite;
        // A read for which this answers true fails.
        std::function<bool(std::uint64_t offset, std::size_t count)> FailRead;
        // A write for which this answers fewer bytes than asked writes only that many (the
        // rest is lost, as when the disk fills in the middle of it). size: the file's size.
        std::function<std::size_t(std::uint64_t offset, std::size_t count, std::uint64_t size)> ShortWrite;
        bool FailTruncate = false;
        // A sync (of a file or a folder) for which this answers true fails.
        std::function<bool()> FailSync;
        // A lock for which this answers true is refused by the system (TLockResult::Failed),
        // as on a file system without lock support.
        std::function<bool(std::uint64_t offset, std::uint64_t length)> RefuseLock;
        // Called before every lock, once it is in the log (a test frees the range from
        // another handle at exactly the n-th ask).
        std::function<void(std::uint64_t offset, std::uint64_t length)> BeforeLock;
        // Called after every unlock, once the range is free (a test lets another process
        // in at exactly that moment).
        std::function<void(std::uint64_t offset, std::uint64_t length)> AfterUnlock;
        // Set (by a hook, or by the test) when the process is to be taken as stopped: from
        // then on nothing reaches the files any more (writes, truncations, syncs, renames
        // and removals fail), and the files keep what was written before.
        bool Stopped = false;
        // Every write and sync of a file opened under a path for which this answers true fails.
        std::function<bool(const std::string& path)> FailFile;
        // A rename for which this answers true renames nothing and fails.
        std::function<bool(const std::string& from, const std::string& to)> FailRename;
        int Writes = 0;  // writes attempted
        int Syncs = 0;   // syncs attempted
        std::vector<TLockCall> Locks;
    };

    explicit TFaultFileSystem(IFileSystem& base = DefaultFileSystem());
    TFaultFileSystem(const TFaultFileSystem&) = delete;
    TFaultFileSystem& operator=(const TFaultFileSystem&) = delete;

    TState& State() { return *state_; }

    bool Exists(const std::string& path) override;
    std::unique_ptr<IFile> Open(const std::string& path, TFileAccess access, TFileShare share,
                                bool create) override;
    std::unique_ptr<IFile> CreateNew(const std::string& path, TFileAccess access, TFileShare share) override;
    bool NameTaken(const std::string& path) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool SyncFolder(const std::string& folder) override;

private:
    IFileSystem& base_;
    std::shared_ptr<TState> state_;
};

}  // namespace lodgera::platform
