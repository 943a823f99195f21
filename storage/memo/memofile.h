// The memo file of a table (blocks of memo text beside the table file), as far as the
// table file needs it: its name, its creation, and the object the table holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"

namespace lodgera::storage {

class IMemoFile {
public:
    IMemoFile() = default;
    IMemoFile(const IMemoFile&) = delete;
    IMemoFile& operator=(const IMemoFile&) = delete;
    virtual ~IMemoFile() = default;
    virtual const std::string& FileName() const = 0;
    virtual int BlockLength() const = 0;
    virtual void TryExclusive() = 0;
    virtual void EndExclusive() = 0;
    // The memo whose first block is block (empty for block <= 0, a block beyond the end of
    // the file or a file without blocks).
    virtual std::string ReadMemo(std::int64_t block) = 0;
    // Writes data as the new memo of a field holding block whose memo is oldLength bytes
    // long: in place when it takes one block and the old memo held at least one, else at
    // the end of the file, the old memo left whole until the record no longer names it.
    // The block number the field receives (0 for empty data).
    virtual std::int64_t WriteMemo(std::int64_t block, std::int64_t oldLength, const std::string& data) = 0;
    // A write of the memo file failed since the flag was last cleared (writes record a
    // failure here, not by raising).
    virtual bool WriteError() const = 0;
    virtual void ResetWriteError() = 0;
    virtual void Close() = 0;  // writes a modified header
    // The table's memo file was not there: every memo reads as empty (TNullMemoFile).
    virtual bool Missing() const = 0;
};

// A memo file whose every memo reads as empty and which writes nothing: used for a table
// opened read-only without its memo file.
class TNullMemoFile final : public IMemoFile {
public:
    explicit TNullMemoFile(std::string fileName, int blockLength = 512)
        : fileName_(std::move(fileName)), blockLength_(blockLength) {}
    const std::string& FileName() const override { return fileName_; }
    int BlockLength() const override { return blockLength_; }
    void TryExclusive() override {}
    void EndExclusive() override {}
    std::string ReadMemo(std::int64_t) override { return {}; }
    std::int64_t WriteMemo(std::int64_t, std::int64_t, const std::string&) override { return 0; }
    bool WriteError() const override { return false; }
    void ResetWriteError() override {}
    void Close() override {}
    bool Missing() const override { return true; }

private:
    std::string fileName_;
    int blockLength_;
};

// The memo (or index) file name of a table: its extension replaced by ext (".dbt",
// ".fpt", ".mdx"), in upper case when the table's file name is entirely upper case.
std::string CompanionFileName(const std::string& tableFileName, const std::string& ext);
// The companion file as it is on disk: CompanionFileName's name, or else the same with
// the extension in the other letter case (other programs write "Notes.FPT" beside
// "Notes.DBF"); CompanionFileName's name when neither exists.
std::string ExistingCompanionFileName(platform::IFileSystem& fs, const std::string& tableFileName,
                                      const std::string& ext);

// The shortest block any program writes. Every memo block starts with an 8-byte header
// or holds text in the one block; a header that says fewer bytes is damaged, and reading
// it would cost a system call for every byte or two of the file.
inline constexpr int MinMemoBlockLength = 32;

// Writes the header block of a new, empty memo file (512 bytes):
//   dBASE:  offset 0 next free block (LE 32), 16 the level byte 3 at level 3,
//           20 block length (LE 16)
//   FoxPro: offset 0 next free block (BE 32), 6 block length (BE 16)
// The next free block is 512 div block length (1 when that is 0). False when not written.
bool CreateEmptyMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level,
                         int blockLength);

}  // namespace lodgera::storage
