// Opening a table for dbftool's commands and visiting its records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::tools {

// Opens path in mode; raises the engine's errors. A table without a usable structure
// (ForceClose()) opens with no fields and is scanned as empty.
void OpenTable(storage::TDbfFile& table, const std::string& path, storage::TPagedFileMode mode);

// Opens path exclusively for a command that rewrites the table and its production index.
// When the index file is missing the table is left as it is (its index link kept): false,
// after saying so on standard error with the advice given.
bool OpenTableWithIndex(storage::TDbfFile& table, const std::string& path, const char* advice);

// The fields a user sees (Visual FoxPro's system fields left out), in record order.
std::vector<const storage::TDbfFieldDef*> VisibleFields(const storage::TDbfFile& table);

inline bool IsDeleted(const char* record) { return record[0] == '*'; }

// Calls visit(record number, record bytes) for the records in the file when the scan
// starts, in file order, leaving out deleted ones unless withDeleted. Records are read a
// block at a time into one buffer: memory stays bounded whatever the table's size.
// The record bytes are valid only during the call.
void ScanRecords(storage::TDbfFile& table, bool withDeleted,
                 const std::function<void(std::int64_t n, const char* record)>& visit);

}  // namespace lodgera::tools
