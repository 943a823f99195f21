#include "maintenance/TableCopy.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <QCryptographicHash>

#include "platform/filecopy.h"
#include "storage/file/dbf_common.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/table/indexfile.h"
#include "storage/file/dbf_pgfile.h"
#include "storage/file/lebytes.h"

namespace lodgera::ui {

namespace {

constexpr auto LockRetryPause = std::chrono::milliseconds(10);

// Table file header (little-endian): 4 record count (32), 8 header length (16),
// 10 record length (16). Index file header: 26 tag-table entry size (8), 28 tags in use
// (16); tag-table entry i at 512 + size * (i + 1), its first 4 bytes the tag header's page.
constexpr std::size_t TableHeaderPrefix = 32;
constexpr std::size_t IndexHeaderLength = 2048;

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

enum class TLockOutcome { Granted, Held, Refused };

// Asks without waiting, again every 10 ms until the copy's lock wait has passed: Held
// when another program kept it all along, Refused when the system cannot lock at all.
template <class TTry>
TLockOutcome LockWithin(int waitMilliseconds, TTry tryLock) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        const platform::TLockResult r = tryLock();
        if (r == platform::TLockResult::Granted) return TLockOutcome::Granted;
        if (r == platform::TLockResult::Failed) return TLockOutcome::Refused;
        if (std::chrono::steady_clock::now() >= deadline) return TLockOutcome::Held;
        std::this_thread::sleep_for(LockRetryPause);
    }
}

TLockOutcome LockPageWithin(storage::TPagedFile& file, std::int64_t n, int waitMilliseconds) {
    return LockWithin(waitMilliseconds, [&] {
        if (file.LockPage(n, false)) return platform::TLockResult::Granted;
        return file.LastLockConflict() ? platform::TLockResult::Conflict : platform::TLockResult::Failed;
    });
}

std::string LockProblem(TLockOutcome outcome, const std::string& held, const std::string& name) {
    return outcome == TLockOutcome::Held ? held
                                         : "Súbor " + name + " sa nepodarilo zamknúť na čítanie (priečinok tabuliek "
                                                             "nepodporuje zámky súborov).";
}

std::string HeldExclusively(const std::string& name) {
    return "Súbor " + name + " má iný program otvorený výhradne (napríklad ho práve balí). Zálohujte znova, keď skončí.";
}

// Every byte of the file from offset 0; false on a read error.
bool ReadAll(platform::IFile& file, std::string& bytes) {
    const std::int64_t size = file.Size();
    if (size < 0) return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t n = file.ReadAt(done, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes written to `to` through a temporary file, read back and compared.
TFileCopy WriteCopy(platform::IFileSystem& fs, const std::string& to, const std::string& bytes) {
    TFileCopy result;
    const bool written = platform::WriteFileComplete(
        fs, to,
        [&](platform::IFile& f) { return f.WriteAt(0, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()); },
        [&](platform::IFile& f) {
            std::string back;
            return ReadAll(f, back) && back == bytes;
        });
    if (!written) {
        result.Problem = "Súbor " + NameOf(to) + " sa nepodarilo zapísať do priečinka zálohy (je disk plný alebo "
                                                 "len na čítanie?).";
        return result;
    }
    result.Complete = true;
    result.Size = static_cast<std::int64_t>(bytes.size());
    result.Sha256 = Sha256Hex(bytes.data(), bytes.size());
    return result;
}

// Locks taken on a raw file, released on every way out.
class TRangeLocks {
public:
    TRangeLocks(platform::IFile& file, int waitMilliseconds) : file_(file), wait_(waitMilliseconds) {}
    ~TRangeLocks() {
        for (std::uint64_t offset : held_) file_.Unlock(offset, 1);
    }
    TRangeLocks(const TRangeLocks&) = delete;
    TRangeLocks& operator=(const TRangeLocks&) = delete;
    TLockOutcome Lock(std::uint64_t offset) {
        if (std::find(held_.begin(), held_.end(), offset) != held_.end()) return TLockOutcome::Granted;
        const TLockOutcome outcome = LockWithin(wait_, [&] { return file_.Lock(offset, 1, false); });
        if (outcome == TLockOutcome::Granted) held_.push_back(offset);
        return outcome;
    }

private:
    platform::IFile& file_;
    int wait_;
    std::vector<std::uint64_t> held_;
};

}  // namespace

std::string Sha256Hex(const void* data, std::size_t size) {
    const QByteArrayView view(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return QCryptographicHash::hash(view, QCryptographicHash::Sha256).toHex().toStdString();
}

TFileCopy CopyTableUnderLocks(platform::IFileSystem& fs, const std::string& from, const std::string& to,
                              int lockWaitMilliseconds) {
    TFileCopy result;
    const std::string name = NameOf(from);
    storage::TPagedFile table(fs);
    table.SetFileName(from);
    table.SetMode(storage::TPagedFileMode::pfSharedOpen);  // as a writer opens it: no exclusive user meanwhile
    try {
        table.Open();
    } catch (const platform::EFOpenError&) {
        result.Problem = HeldExclusively(name);
        return result;
    } catch (const storage::EFileNotFound&) {
        result.Problem = "Súbor " + name + " chýba v priečinku tabuliek.";
        return result;
    }

    // The header, and the number of record slots the file holds, under the header lock.
    if (const TLockOutcome o = LockPageWithin(table, 0, lockWaitMilliseconds); o != TLockOutcome::Granted) {
        result.Problem = LockProblem(o, "Tabuľku " + name + " práve zapisuje iný program. Zálohujte znova o chvíľu.", name);
        return result;
    }
    table.SetHeaderLength(TableHeaderPrefix);
    table.ReadHeader();
    const std::int64_t headerLength = storage::GetLE16(table.Header() + 8);
    const std::int64_t recordLength = storage::GetLE16(table.Header() + 10);
    if (headerLength <= static_cast<std::int64_t>(TableHeaderPrefix) || recordLength < 1) {
        table.UnlockPage(0);
        result.Problem = "Súbor " + name + " nie je tabuľka (jeho hlavička je poškodená).";
        return result;
    }
    table.SetHeaderLength(headerLength);
    table.SetRecordLength(recordLength);
    table.ReadHeader();
    const std::int64_t slotCount = table.RecordCount();
    std::string bytes(table.Header(), static_cast<std::size_t>(headerLength));
    table.UnlockPage(0);

    // Each record under its own lock. None is held with another: no waiting cycle with a
    // writer, who may hold a record's lock while it waits for the header's.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(slotCount * recordLength) + 1);
    std::vector<char> slot(static_cast<std::size_t>(recordLength));
    std::int64_t held = 0;  // the slots up to the last that holds a record
    for (std::int64_t n = 1; n <= slotCount; ++n) {
        if (const TLockOutcome o = LockPageWithin(table, n, lockWaitMilliseconds); o != TLockOutcome::Granted) {
            result.Problem = LockProblem(o,
                                         "Záznam č. " + std::to_string(n) + " tabuľky " + name +
                                             " má v úprave iný program. Dokončite tam úpravu a zálohujte znova.",
                                         name);
            return result;
        }
        const std::int64_t got = table.ReadRecord(n, slot.data());
        table.UnlockPage(n);
        if (got < recordLength) break;  // cut off meanwhile: an add given up
        bytes.append(slot.data(), slot.size());
        if (storage::TDbfFile::HoldsRecord(slot.data())) held = n;
    }
    table.Close();
    bytes.resize(static_cast<std::size_t>(headerLength + held * recordLength));
    storage::PutLE32(bytes.data() + 4, static_cast<std::uint32_t>(held));
    bytes.push_back('\x1A');

    result = WriteCopy(fs, to, bytes);
    if (result.Complete) result.Records = held;
    return result;
}

TFileCopy CopyIndexUnderLocks(platform::IFileSystem& fs, const std::string& from, const std::string& to,
                              int lockWaitMilliseconds) {
    TFileCopy result;
    const std::string name = NameOf(from);
    if (!fs.Exists(from)) {
        result.Problem = "Súbor " + name + " chýba v priečinku tabuliek.";
        return result;
    }
    std::unique_ptr<platform::IFile> file;
    try {
        file = fs.Open(from, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone, false);
    } catch (const platform::EFOpenError&) {
        result.Problem = HeldExclusively(name);
        return result;
    }
    std::string bytes;
    {
        // Every tag's change lock: no tag is in the middle of a change while the file is read.
        char header[IndexHeaderLength] = {};
        const std::int64_t got = file->ReadAt(0, header, sizeof header);
        TRangeLocks locks(*file, lockWaitMilliseconds);
        if (got >= 30) {
            const std::size_t entrySize = static_cast<unsigned char>(header[26]);
            const int tags = std::min<int>(static_cast<int>(storage::GetLE16(header + 28)), storage::MaxIndexTags);
            for (int i = 0; i < tags && entrySize >= 4; ++i) {
                const std::size_t at = 512 + entrySize * static_cast<std::size_t>(i + 1);
                if (at + 4 > static_cast<std::size_t>(got)) break;
                const TLockOutcome o = locks.Lock(storage::TagChangeLockBase + storage::GetLE32(header + at));
                if (o != TLockOutcome::Granted) {
                    result.Problem = LockProblem(
                        o, "Index " + name + " práve mení iný program. Zálohujte znova o chvíľu.", name);
                    return result;
                }
            }
        }
        if (!ReadAll(*file, bytes)) {
            result.Problem = "Súbor " + name + " sa nepodarilo prečítať.";
            return result;
        }
    }
    file.reset();
    return WriteCopy(fs, to, bytes);
}

}  // namespace lodgera::ui
