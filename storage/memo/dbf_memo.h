// Memo files: the blocks beside a table that hold the contents of its memo-like fields.
// The record keeps only the number of a memo's first block; block n starts at byte
// n * block length, block 0 (and, for blocks shorter than 512 bytes, those up to byte 512)
// being the header.
//
// Header (512 bytes):
//   dBASE   0  4  next free block (LE)      16 1  3 at level 3     20 2  block length (LE)
//   FoxPro  0  4  next free block (BE)       6 2  block length (BE)
// A stored block length of 0 means 64 (FoxPro) or 512 (dBASE) and is written back; level 3
// always uses 512.
//
// Memo contents:
//   level 3   the text from byte 0 of the first block, ended by two 0x1A bytes
//   level 4/7 FF FF 08 00, total length incl. these 8 bytes (LE 32), then the text
//   FoxPro    type 1 (BE 32), text length (BE 32), then the text
// The rest of a memo's last block is blanks. A memo is written anew at the next free
// block whenever it changes (never over its old blocks: the record names the old memo,
// whole, until it is written with the new block number); the blocks it leaves are
// reclaimed only by packing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storage/file/dbf_pgfile.h"
#include "storage/memo/memofile.h"

namespace lodgera::storage {

class TMemoFile : public TPagedFile, public IMemoFile {
public:
    TMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level);
    ~TMemoFile() override;

    // Opens the file in mode (a create mode writes a new header) and takes its block length.
    void OpenMemo(TPagedFileMode mode);
    const std::string& FileName() const override { return TPagedFile::FileName(); }
    int BlockLength() const override { return blockLength_; }
    void TryExclusive() override { TPagedFile::TryExclusive(); }
    void EndExclusive() override { TPagedFile::EndExclusive(); }
    bool WriteError() const override { return TPagedFile::WriteError(); }
    void ResetWriteError() override { TPagedFile::ResetWriteError(); }
    void Close() override { TPagedFile::Close(); }
    bool Missing() const override { return false; }

    std::string ReadMemo(std::int64_t block) override;
    std::int64_t WriteMemo(std::int64_t block, std::int64_t oldLength, const std::string& data) override;

protected:
    virtual int GetBlockLength() const = 0;  // from the header; 0 when unset
    virtual std::int64_t GetMemoSize(const unsigned char* firstBlock) const = 0;  // -1: no length field
    virtual std::int64_t GetNextFreeBlock() const = 0;
    virtual void SetNextFreeBlock(std::int64_t block) = 0;
    virtual void SetBlockLength(int length) = 0;
    // Writes the block header of a memo of length bytes into buffer; its size.
    virtual int PutMemoHeader(unsigned char* buffer, std::int64_t length) const = 0;
    int Level() const { return level_; }

private:
    std::string ReadTerminated(std::int64_t block);
    std::int64_t BlocksPerRun() const;
    int level_;
    int blockLength_ = 512;
};

class TDbaseMemoFile final : public TMemoFile {
public:
    using TMemoFile::TMemoFile;

protected:
    int GetBlockLength() const override;
    std::int64_t GetMemoSize(const unsigned char* firstBlock) const override;
    std::int64_t GetNextFreeBlock() const override;
    void SetNextFreeBlock(std::int64_t block) override;
    void SetBlockLength(int length) override;
    int PutMemoHeader(unsigned char* buffer, std::int64_t length) const override;
};

class TFoxProMemoFile final : public TMemoFile {
public:
    using TMemoFile::TMemoFile;

protected:
    int GetBlockLength() const override;
    std::int64_t GetMemoSize(const unsigned char* firstBlock) const override;
    std::int64_t GetNextFreeBlock() const override;
    void SetNextFreeBlock(std::int64_t block) override;
    void SetBlockLength(int length) override;
    int PutMemoHeader(unsigned char* buffer, std::int64_t length) const override;
};

// The memo file of a table opened in tableMode: the file's own object, or an empty one for
// tables in memory and for a read-only table whose memo file is missing.
// REQUIRES: the file exists unless the table is read-only or in memory.
std::unique_ptr<IMemoFile> OpenMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level,
                                        TPagedFileMode tableMode, int blockLength);

}  // namespace lodgera::storage
