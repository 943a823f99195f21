// A table file's records as bytes, for window tests that check what reached the disk, and
// a deletion written as a program that takes no locks writes it.
#pragma once

#include <fstream>
#include <string>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::fixtures {

// The bytes of record n of the table file.
inline std::string StoredRecord(const std::string& table, int n) {
    storage::TDbfFile f;
    f.SetFileName(table);
    f.SetMode(storage::TPagedFileMode::pfReadOnly);
    f.Open();
    std::string record(static_cast<std::size_t>(f.RecordLength()), '\0');
    f.ReadRecord(n, record.data());
    return record;
}

// Record n flagged deleted ("*") straight in the file, past every lock.
inline void DeletePastTheLocks(const std::string& table, int n) {
    storage::TDbfFile f;
    f.SetFileName(table);
    f.SetMode(storage::TPagedFileMode::pfReadOnly);
    f.Open();
    std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(f.PageOffset(n));
    file.put('*');
}

}  // namespace lodgera::fixtures
