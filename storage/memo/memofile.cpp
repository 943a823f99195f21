/*
 * Derives the name of a table's companion file, looks for it on disk, and writes the header of an
 * empty memo file. The lookup starts from the derived name; creation takes its file name as given.
 */
#include "storage/memo/memofile.h"

#include <vector>

#include "storage/file/dbf_common.h"
#include "storage/file/lebytes.h"
#include "storage/file/pathnames.h"

namespace lodgera::storage {

std::string CompanionFileName(const std::string& tableFileName, const std::string& ext) {
    const std::size_t dot = ExtensionDot(tableFileName);
    const std::string stem = dot == std::string::npos ? tableFileName : tableFileName.substr(0, dot);
    // One a-z letter in the plain name is enough to keep ext as given; digits and other characters
    // do not count against upper case.
    bool upper = true;
    for (const char c : PlainName(tableFileName))
        if (c >= 'a' && c <= 'z') upper = false;
    return stem + (upper ? UpperAsciiName(ext) : ext);
}

std::string ExistingCompanionFileName(platform::IFileSystem& fs, const std::string& tableFileName,
                                      const std::string& ext) {
    const std::string name = CompanionFileName(tableFileName, ext);
    if (fs.Exists(name)) return name;
    const std::size_t dot = name.find_last_of('.');
    std::string other = name;
    // Each letter from the last dot on changes case, so ".fpt" is tried as ".FPT" while the stem
    // stays as it is.
    for (std::size_t i = dot; i < other.size(); ++i) {
        char& c = other[i];
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return fs.Exists(other) ? other : name;
}

bool CreateEmptyMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level,
                         int blockLength) {
    std::vector<char> header(512, 0);
    // Blocks of 64 bytes give 512 / 64 = 8, the first block past the header; a length of 1024
    // would give 0, the header's own block, hence 1.
    const unsigned nextFree = blockLength <= 0 || blockLength > 512 ? 1u : 512u / static_cast<unsigned>(blockLength);
    if (IsFoxProLevel(level)) {
        PutBE32(header.data(), nextFree);
        PutBE16(header.data() + 6, static_cast<std::uint32_t>(blockLength));
    } else {
        PutLE32(header.data(), nextFree);
        if (level == LevelDBase3) header[16] = 3;
        PutLE16(header.data() + 20, static_cast<std::uint32_t>(blockLength));
    }
    // A new memo file is made new, never through a link planted at its name.
    auto file = fs.Exists(fileName)
                    ? fs.Open(fileName, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone, false)
                    : fs.CreateNew(fileName, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    // Cutting to zero first discards the memos of a file that already existed; a short header
    // write answers false.
    return file->Truncate(0) && file->WriteAt(0, header.data(), header.size()) == 512;
}

}  // namespace lodgera::storage
