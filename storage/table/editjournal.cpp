/*
 * Saves one record's before and after images in a file beside the table, and reads them back. The
 * layout is a fixed head, the two images, then an end marker. The reader returns a journal only if
 * size, head and marker all agree with the table's record length, so a partly written file yields
 * nothing.
 */
#include "storage/table/editjournal.h"

#include <cstring>

#include "storage/file/lebytes.h"

namespace lodgera::storage {

namespace {

// Fifteen characters plus the terminating zero fill the 16 bytes exactly.
constexpr char Magic[16] = "lodgera-edit 1\n";
constexpr char End[4] = {'e', 'n', 'd', '\n'};
// 16 bytes of Magic, 8 of record number (low half first) and 4 of image length.
constexpr std::size_t Head = 28;

}  // namespace

std::string EditJournalName(const std::string& tableFileName) { return tableFileName + ".edit"; }

bool WriteEditJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TEditJournal& journal) {
    const std::string name = EditJournalName(tableFileName);
    std::string bytes(Head, '\0');
    std::memcpy(bytes.data(), Magic, sizeof Magic);
    PutLE32(bytes.data() + 16, static_cast<std::uint32_t>(journal.Record));
    PutLE32(bytes.data() + 20, static_cast<std::uint32_t>(static_cast<std::uint64_t>(journal.Record) >> 32));
    // Only the length of Before is stored; the reader expects After to be equally long.
    PutLE32(bytes.data() + 24, static_cast<std::uint32_t>(journal.Before.size()));
    bytes += journal.Before;
    bytes += journal.After;
    bytes.append(End, sizeof End);
    try {
        fs.Remove(name);
        auto file = fs.CreateNew(name, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
        // Success needs both a full write and a completed Sync.
        return file->WriteAt(0, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
               file->Sync();
    } catch (const platform::EFOpenError&) {
        return false;
    }
}

std::optional<TEditJournal> ReadEditJournal(platform::IFileSystem& fs, const std::string& tableFileName,
                                            std::int64_t recordLength) {
    const std::string name = EditJournalName(tableFileName);
    if (recordLength <= 0 || !fs.Exists(name)) return std::nullopt;
    const auto length = static_cast<std::size_t>(recordLength);
    // For a record length of 100 this is 28 + 200 + 4 = 232 bytes, and the file must match it
    // exactly.
    std::string bytes(Head + 2 * length + sizeof End, '\0');
    try {
        auto file = fs.Open(name, platform::TFileAccess::ReadOnly, platform::TFileShare::DenyNone, false);
        if (file->Size() != static_cast<std::int64_t>(bytes.size()) ||
            file->ReadAt(0, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size()))
            return std::nullopt;
    } catch (const platform::EFOpenError&) {
        return std::nullopt;
    }
    if (std::memcmp(bytes.data(), Magic, sizeof Magic) != 0 || GetLE32(bytes.data() + 24) != length ||
        std::memcmp(bytes.data() + Head + 2 * length, End, sizeof End) != 0)
        return std::nullopt;
    TEditJournal journal;
    journal.Record = static_cast<std::int64_t>(GetLE32(bytes.data() + 16) |
                                               static_cast<std::uint64_t>(GetLE32(bytes.data() + 20)) << 32);
    journal.Before = bytes.substr(Head, length);
    journal.After = bytes.substr(Head + length, length);
    return journal;
}

}  // namespace lodgera::storage
