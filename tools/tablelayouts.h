// The layouts of the program's three tables (guest book, rooms, reservations) and their
// creation. The program itself never creates a table: the set-up script, the demo data
// and the tests do, all from these one definitions.
#pragma once

#include <string>
#include <vector>

#include "storage/table/dbf_fields.h"

namespace lodgera::tables {

// Central-European (code page 1250) dBASE IV language byte of the program's tables.
inline constexpr unsigned char LanguageByte = 0xC8;

struct TTableLayout {
    const char* FileName;  // "HOSTIA.DBF"
    storage::TDbfFieldDefs Fields;
};

// HOSTIA.DBF, IZBY.DBF and RESERVE.DBF in this order, at table level 4.
std::vector<TTableLayout> LodgeraLayouts();

// Creates each table of the program in `folder` (ending in "/" or not) that is missing
// there; an existing file is never touched. Returns the names of the tables it created.
std::vector<std::string> CreateMissingTables(const std::string& folder);

}  // namespace lodgera::tables
