// Memo files: the bytes of memos at each level, writing in place or at the end, and
// reading damaged files without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fault_file.h"
#include "platform/file.h"
#include "storage/file/dbf_common.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/memo/dbf_memo.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::LE32At;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

std::string Text(std::size_t n, char seed = 'a') {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 26);
    return s;
}

class MemoTest : public ::testing::Test {
protected:
    std::unique_ptr<IMemoFile> Open(int level, int block = 512,
                                    TPagedFileMode mode = TPagedFileMode::pfExclusiveOpen) {
        if (!platform::DefaultFileSystem().Exists(path_)) {
            EXPECT_TRUE(CreateEmptyMemoFile(platform::DefaultFileSystem(), path_, level, block));
        }
        return OpenMemoFile(platform::DefaultFileSystem(), path_, level, mode, block);
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("T.DBT");
};

TEST_F(MemoTest, Level4MemoOf600BytesTakesTwoBlocks) {
    const std::string text = Text(600);
    {
        auto memo = Open(LevelDBase4);
        EXPECT_EQ(memo->WriteMemo(0, 0, text), 1);
        EXPECT_EQ(memo->ReadMemo(1), text);
    }
    const std::string bytes = ReadBytes(path_);
    ASSERT_EQ(bytes.size(), 3u * 512);
    EXPECT_EQ(LE32At(bytes, 0), 3u);  // next free block
    EXPECT_EQ(bytes.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(LE32At(bytes, 516), 608u);
    EXPECT_EQ(bytes.substr(520, 504), text.substr(0, 504));
    EXPECT_EQ(bytes.substr(1024, 96), text.substr(504));
    EXPECT_EQ(bytes.substr(1120), std::string(416, ' '));
    EXPECT_EQ(Open(LevelDBase4, 512, TPagedFileMode::pfReadOnly)->ReadMemo(1), text);
}

TEST_F(MemoTest, Level3MemoOf511BytesEndsAcrossTheBlockBoundary) {
    const std::string text = Text(511);
    {
        auto memo = Open(LevelDBase3);
        EXPECT_EQ(memo->WriteMemo(0, 0, text), 1);
        EXPECT_EQ(memo->WriteMemo(0, 0, "short"), 3);
    }
    const std::string bytes = ReadBytes(path_);
    ASSERT_EQ(bytes.size(), 4u * 512);
    EXPECT_EQ(bytes[16], 3);
    EXPECT_EQ(bytes.substr(512, 511), text);
    EXPECT_EQ(bytes[1023], '\x1A');
    EXPECT_EQ(bytes[1024], '\x1A');
    EXPECT_EQ(bytes.substr(1025, 511), std::string(511, ' '));
    EXPECT_EQ(bytes.substr(1536, 7), "short\x1A\x1A");
    auto memo = Open(LevelDBase3, 512, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(memo->ReadMemo(1), text);
    EXPECT_EQ(memo->ReadMemo(3), "short");
}

TEST_F(MemoTest, ChangedMemosMoveToTheEndEmptyClears) {
    auto memo = Open(LevelDBase4);
    ASSERT_EQ(memo->WriteMemo(0, 0, Text(600)), 1);
    ASSERT_EQ(memo->WriteMemo(0, 0, Text(100, 'A')), 3);
    // Even a memo that would fit its blocks goes to new ones: the old stays whole until
    // the record names the new.
    EXPECT_EQ(memo->WriteMemo(1, 600, Text(550, 'b')), 4);
    EXPECT_EQ(memo->ReadMemo(4), Text(550, 'b'));
    EXPECT_EQ(memo->ReadMemo(1), Text(600));
    EXPECT_EQ(ReadBytes(path_).size(), 6u * 512);
    EXPECT_EQ(memo->WriteMemo(3, 100, Text(1100, 'c')), 6);  // needs three blocks
    EXPECT_EQ(memo->ReadMemo(6), Text(1100, 'c'));
    EXPECT_EQ(memo->ReadMemo(4), Text(550, 'b'));  // neighbours untouched
    EXPECT_EQ(memo->ReadMemo(3), Text(100, 'A'));
    EXPECT_EQ(memo->WriteMemo(6, 1100, ""), 0);
    EXPECT_EQ(memo->ReadMemo(0), "");
    EXPECT_EQ(memo->WriteMemo(0, 0, "x"), 9);  // the next free block was advanced
    // One block that fits the old memo's blocks: rewritten in place by its one write.
    EXPECT_EQ(memo->WriteMemo(9, 1, "yz"), 9);
    EXPECT_EQ(memo->WriteMemo(4, 550, "short"), 4);
    EXPECT_EQ(memo->ReadMemo(9), "yz");
    EXPECT_EQ(memo->ReadMemo(4), "short");
    memo.reset();
    EXPECT_EQ(LE32At(ReadBytes(path_), 0), 10u);
}

TEST_F(MemoTest, SharedWritersAppendAfterEachOther) {
    auto a = Open(LevelDBase4, 512, TPagedFileMode::pfSharedOpen);
    auto b = Open(LevelDBase4, 512, TPagedFileMode::pfSharedOpen);
    EXPECT_EQ(a->WriteMemo(0, 0, "first"), 1);
    EXPECT_EQ(b->WriteMemo(0, 0, "second"), 2);  // b re-reads the header under its lock
    EXPECT_EQ(a->ReadMemo(2), "second");
    EXPECT_EQ(LE32At(ReadBytes(path_), 0), 3u);
}

TEST_F(MemoTest, FoxProBlocksOf64WithBigEndianHeader) {
    path_ = dir_.Path("T.FPT");
    const std::string text = Text(100);
    {
        auto memo = Open(LevelFoxPro, 64);
        EXPECT_EQ(memo->BlockLength(), 64);
        EXPECT_EQ(memo->WriteMemo(0, 0, text), 8);  // the header fills blocks 0 to 7
        EXPECT_EQ(memo->ReadMemo(8), text);
    }
    const std::string bytes = ReadBytes(path_);
    ASSERT_EQ(bytes.size(), 10u * 64);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x0A", 4));
    EXPECT_EQ(bytes.substr(512, 8), std::string("\0\0\0\x01\0\0\0\x64", 8));
    EXPECT_EQ(bytes.substr(520, 100), text);
    EXPECT_EQ(bytes.substr(620), std::string(20, ' '));
}

TEST_F(MemoTest, ZeroBlockLengthMeans512AndIsWrittenBack) {
    std::string header(512, '\0');
    header[0] = 1;
    WriteBytes(path_, header);
    { EXPECT_EQ(Open(LevelDBase4)->BlockLength(), 512); }
    EXPECT_EQ(test::LE16At(ReadBytes(path_), 20), 512u);
}

// Damaged files: every read ends with what is there, never beyond the file.
TEST_F(MemoTest, DamagedMemosReadSafely) {
    std::string header(512, '\0');
    header[0] = 3;
    header[21] = 2;
    struct TCase {
        const char* Name;
        std::string Block1;
        std::int64_t Block;
        std::string Expected;
    };
    const TCase cases[] = {
        {"beyond the end", "x", 9, ""},
        {"negative block", "x", -1, ""},
        {"length beyond the file", std::string("\xFF\xFF\x08\x00\xFF\xFF\xFF\xFF", 8) + "abc", 1, "abc"},
        {"length below the header", std::string("\xFF\xFF\x08\x00\x02\0\0\0", 8) + "abc", 1, ""},
        {"no terminator, short block", "text", 1, "text"},
        {"one end-of-text and zero", std::string("ab\x1A\0cd", 6), 1, "ab"},
        {"lone end-of-text at the end", std::string(511, 'q') + "\x1A", 1, std::string(511, 'q')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path_, header + c.Block1);
        EXPECT_EQ(Open(LevelDBase4, 512, TPagedFileMode::pfReadOnly)->ReadMemo(c.Block), c.Expected);
    }
}

// The same memos over every block length that programs write, with lengths around each
// block boundary (the 8-byte block header counted) and past a 64 KB read.
struct TBlockCase {
    int Level;
    int Block;
};

class MemoBlocks : public MemoTest, public ::testing::WithParamInterface<TBlockCase> {};

TEST_P(MemoBlocks, MemosAroundEachBoundaryReadBackAndTakeTheirBlocks) {
    const auto [level, bl] = GetParam();
    if (IsFoxProLevel(level)) path_ = dir_.Path("T.FPT");
    auto memo = Open(level, bl);
    ASSERT_EQ(memo->BlockLength(), bl);
    std::int64_t next = std::max(1, 512 / bl);
    for (const int length : {1, bl - 9, bl - 8, bl - 7, 2 * bl - 9, 2 * bl - 8, 2 * bl - 7, 3 * bl, 70000}) {
        SCOPED_TRACE(length);
        const std::string text = Text(static_cast<std::size_t>(length), static_cast<char>('a' + length % 7));
        const std::int64_t block = memo->WriteMemo(0, 0, text);
        EXPECT_EQ(block, next);
        next += (length + 8 + bl - 1) / bl;
        EXPECT_EQ(memo->ReadMemo(block), text);
        // Rewritten shorter (in place when it takes one block, else at the end), then one
        // byte longer than its blocks hold (at the end).
        const std::string shorter = text.substr(0, text.size() / 2) + "!";
        const std::int64_t at = memo->WriteMemo(block, length, shorter);
        const std::int64_t shorterBlocks = (static_cast<std::int64_t>(shorter.size()) + 8 + bl - 1) / bl;
        if (shorterBlocks == 1) {  // one block: in place
            EXPECT_EQ(at, block);
        } else {
            EXPECT_EQ(at, next);
            next += shorterBlocks;
        }
        EXPECT_EQ(memo->ReadMemo(at), shorter);
        if (at != block) {
            EXPECT_EQ(memo->ReadMemo(block), text);  // the old memo stays whole
        }
        const std::int64_t room = (length + 8 + bl - 1) / bl * bl - 8;
        const std::string longer = Text(static_cast<std::size_t>(room + 1), 'A');
        const std::int64_t moved = memo->WriteMemo(at, static_cast<std::int64_t>(shorter.size()), longer);
        EXPECT_EQ(moved, next);
        next += (room + 9 + bl - 1) / bl;
        EXPECT_EQ(memo->ReadMemo(moved), longer);
    }
    memo.reset();
    EXPECT_EQ(ReadBytes(path_).size(), static_cast<std::size_t>(next * bl));
}

INSTANTIATE_TEST_SUITE_P(All, MemoBlocks,
                         ::testing::Values(TBlockCase{LevelDBase4, 32}, TBlockCase{LevelDBase4, 64},
                                           TBlockCase{LevelDBase4, 512}, TBlockCase{LevelDBase4, 1024},
                                           TBlockCase{LevelFoxPro, 32}, TBlockCase{LevelFoxPro, 64},
                                           TBlockCase{LevelFoxPro, 512}, TBlockCase{LevelFoxPro, 1024}),
                         [](const auto& info) {
                             return std::string(IsFoxProLevel(info.param.Level) ? "FoxPro" : "dBase") +
                                    std::to_string(info.param.Block);
                         });

// Memos without a length field (level 3, or dBASE blocks without the marker) end at two
// end-of-text bytes, which may straddle a block boundary.
class TerminatedMemoBlocks : public MemoTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminatedMemoBlocks, MemosAroundEachBoundaryEndAtTheirTerminator) {
    const int bl = GetParam();
    std::string header(512, '\0');
    header[20] = static_cast<char>(bl & 0xFF);
    header[21] = static_cast<char>(bl >> 8);
    const std::size_t first = static_cast<std::size_t>(std::max(1, 512 / bl));
    for (const int length : {bl - 2, bl - 1, bl, bl + 1, 2 * bl - 1, 70000}) {
        SCOPED_TRACE(length);
        const std::string text = Text(static_cast<std::size_t>(length));
        std::string file = header + std::string(first * bl - 512, '\0') + text + "\x1A\x1A";
        file += std::string((bl - file.size() % bl) % bl, ' ');
        WriteBytes(path_, file);
        EXPECT_EQ(Open(LevelDBase4, bl, TPagedFileMode::pfReadOnly)->ReadMemo(static_cast<std::int64_t>(first)), text);
    }
}

INSTANTIATE_TEST_SUITE_P(All, TerminatedMemoBlocks, ::testing::Values(32, 64, 512, 1024));

TEST_F(MemoTest, Level3MemosAroundTheBlockBoundary) {
    auto memo = Open(LevelDBase3);
    for (const int length : {509, 510, 511, 512, 513, 1022, 1023, 1024, 70000}) {
        SCOPED_TRACE(length);
        const std::string text = Text(static_cast<std::size_t>(length));
        EXPECT_EQ(memo->ReadMemo(memo->WriteMemo(0, 0, text)), text);
    }
}

// A block length that no program writes is refused: reading by such blocks would cost a
// system call for every byte or two of a hostile file.
TEST_F(MemoTest, BlockLengthsBelow32AreRefused) {
    for (const int bl : {1, 2, 16, 31}) {
        SCOPED_TRACE(bl);
        std::string header(512, '\0');
        header[0] = 1;
        header[20] = static_cast<char>(bl);
        WriteBytes(path_, header + std::string(64, 'x'));
        try {
            Open(LevelDBase4, 512, TPagedFileMode::pfReadOnly);
            FAIL() << "opened";
        } catch (const EDbfError& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid memo file \"" + path_ + "\": block length " + std::to_string(bl) + ".");
        }
    }
    path_ = dir_.Path("F.FPT");
    std::string fox(512, '\0');
    fox[7] = 8;
    WriteBytes(path_, fox);
    EXPECT_THROW(Open(LevelFoxPro, 64, TPagedFileMode::pfReadOnly), EDbfError);
}

// A long memo is read in a few large reads, not one read a block.
TEST_F(MemoTest, ALongMemoIsReadInFewReads) {
    const std::string text = Text(300000);
    { ASSERT_EQ(Open(LevelDBase4, 32)->WriteMemo(0, 0, text), 16); }
    platform::TFaultFileSystem fs;
    int reads = 0;
    fs.State().FailRead = [&reads](std::uint64_t, std::size_t) {
        ++reads;
        return false;
    };
    auto memo = OpenMemoFile(fs, path_, LevelDBase4, TPagedFileMode::pfReadOnly, 32);
    reads = 0;
    EXPECT_EQ(memo->ReadMemo(16), text);
    EXPECT_LE(reads, 8);
}

// A table without a language byte opens as level 3; the block headers of its memos are honoured.
TEST_F(MemoTest, TableOpensItsMemoFile) {
    path_ = dir_.Path("T.DBT");
    { Open(LevelDBase4)->WriteMemo(0, 0, "poznamka"); }
    WriteBytes(dir_.Path("T.DBF"), test::RawTable(0x8B, 0, {{"POZNAMKA", 'M', 10}}, {" 0000000001"}));
    TDbfFile table;
    table.SetFileName(dir_.Path("T.DBF"));
    table.SetMode(TPagedFileMode::pfReadOnly);
    table.Open();
    ASSERT_NE(table.MemoFile(), nullptr);
    EXPECT_EQ(table.MemoFile()->ReadMemo(1), "poznamka");
}

}  // namespace
}  // namespace lodgera::storage
