// Fuzzes the memo file: arbitrary bytes opened as a memo file (in a memory stream) at
// level 3, 4 or FoxPro (chosen by the first byte), every block's memo read, then memos
// written in place and at the end and read back. A corrupt file must raise EDbfError or
// read as what is there, never crash, read out of bounds, or cost more than its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/file.h"
#include "storage/file/dbf_common.h"
#include "storage/memo/dbf_memo.h"

namespace {

using namespace lodgera::storage;

constexpr int Levels[] = {LevelDBase3, LevelDBase4, LevelFoxPro};

// The next free block of the header as the level stores it.
std::uint64_t NextFree(const std::uint8_t* h, bool fox) {
    return fox ? (std::uint64_t{h[0]} << 24 | h[1] << 16 | h[2] << 8 | h[3])
               : (std::uint64_t{h[3]} << 24 | h[2] << 16 | h[1] << 8 | h[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int level = Levels[data[0] % 3];
    const bool fox = IsFoxProLevel(level);
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;
    auto stream = lodgera::platform::NewMemoryFile();
    if (fileSize > 0 && stream->WriteAt(0, file, fileSize) != static_cast<std::int64_t>(fileSize)) return 0;
    std::unique_ptr<TMemoFile> memo;
    if (fox)
        memo = std::make_unique<TFoxProMemoFile>(lodgera::platform::DefaultFileSystem(), "F.FPT", level);
    else
        memo = std::make_unique<TDbaseMemoFile>(lodgera::platform::DefaultFileSystem(), "F.DBT", level);
    memo->SetMemoryStream(std::move(stream));
    try {
        memo->OpenMemo(TPagedFileMode::pfMemoryOpen);
    } catch (const std::exception&) {
        return 0;  // refused: a header no program writes
    }
    const std::int64_t bl = memo->BlockLength();
    volatile std::size_t sink = 0;
    const std::int64_t blocks = static_cast<std::int64_t>(fileSize) / bl + 2;
    for (std::int64_t b = -1; b <= blocks && b < 512; ++b) sink = sink + memo->ReadMemo(b).size();
    sink = sink + memo->ReadMemo(0x7FFFFFFF).size();

    // In place over the first memo block, then appended when the header's next free block
    // lies within reach (a far one would only grow the memory file).
    const std::string text = "written " + std::to_string(fileSize);
    const std::int64_t first = std::max<std::int64_t>(1, 512 / bl);
    if (memo->WriteMemo(first, 4 * bl, text) == first && memo->ReadMemo(first) != text)
        __builtin_trap();
    if (fileSize >= 4 && NextFree(file, fox) * static_cast<std::uint64_t>(bl) <= fileSize + (1u << 20)) {
        const std::int64_t at = memo->WriteMemo(0, 0, text + text);
        sink = sink + memo->ReadMemo(at).size();
    }
    return 0;
}
