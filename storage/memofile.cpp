/*
 * Derives the name of a table's companion file and writes an empty memo file. The name is first
 * built from the table's name, then checked on disk with its extension in either letter case.
 * Creation is separate: it takes a finished file name and writes one 512-byte header.
 */
#include "storage/memofile.h"

#include <vector>

#include "storage/dbf_common.h"
#include "storage/dbf_fields.h"

namespace lodgera::storage {

std::string CompanionFileName(const std::string& tableFileName, const std::string& ext) {
    const std::size_t slash = tableFileName.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = tableFileName.find_last_of('.');
    // A dot before the base name belongs to a directory, so "data.d/rooms" is kept whole.
    const std::string stem =
        dot == std::string::npos || dot < base ? tableFileName : tableFileName.substr(0, dot);
    bool upper = true;
    // One lower-case ASCII letter anywhere in the base name, extension included, keeps ext as
    // given: "ROOMS.DBF" with ".dbt" gives "ROOMS.DBT", "Rooms.DBF" gives "Rooms.dbt".
    for (std::size_t i = base; i < tableFileName.size(); ++i)
        if (tableFileName[i] >= 'a' && tableFileName[i] <= 'z') upper = false;
    return stem + (upper ? UpperName(ext) : ext);
}

std::string ExistingCompanionFileName(platform::IFileSystem& fs, const std::string& tableFileName,
                                      const std::string& ext) {
    const std::string name = CompanionFileName(tableFileName, ext);
    if (fs.Exists(name)) return name;
    const std::size_t dot = name.find_last_of('.');
    std::string other = name;
    // Without a dot, npos ends the loop at once and other stays equal to name.
    for (std::size_t i = dot; i < other.size(); ++i) {
        char& c = other[i];
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // When neither spelling exists, the caller still gets the derived name.
    return fs.Exists(other) ? other : name;
}

bool CreateEmptyMemoFile(platform::IFileSystem& fs, const std::string& fileName, int level,
                         int blockLength) {
    std::vector<unsigned char> header(512, 0);
    // Blocks are counted from the file's start, header included: length 64 gives 8, while 1024 or
    // 0 gives 1.
    const unsigned nextFree = blockLength <= 0 || blockLength > 512 ? 1u : 512u / static_cast<unsigned>(blockLength);
    if (IsFoxProLevel(level)) {
        // High byte first here; the other branch stores the same numbers low byte first.
        header[0] = static_cast<unsigned char>(nextFree >> 24);
        header[1] = static_cast<unsigned char>(nextFree >> 16);
        header[2] = static_cast<unsigned char>(nextFree >> 8);
        header[3] = static_cast<unsigned char>(nextFree);
        header[6] = static_cast<unsigned char>(blockLength >> 8);
        header[7] = static_cast<unsigned char>(blockLength);
    } else {
        header[0] = static_cast<unsigned char>(nextFree);
        header[1] = static_cast<unsigned char>(nextFree >> 8);
        header[2] = static_cast<unsigned char>(nextFree >> 16);
        header[3] = static_cast<unsigned char>(nextFree >> 24);
        if (level == LevelDBase3) header[16] = 3;
        header[20] = static_cast<unsigned char>(blockLength);
        header[21] = static_cast<unsigned char>(blockLength >> 8);
    }
    // A new memo file is made new, never through a link planted at its name.
    auto file = fs.Exists(fileName)
                    ? fs.Open(fileName, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone, false)
                    : fs.CreateNew(fileName, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
    // Truncating first drops an existing file's old blocks; a short write returns false.
    return file->Truncate(0) && file->WriteAt(0, header.data(), header.size()) == 512;
}

}  // namespace lodgera::storage
