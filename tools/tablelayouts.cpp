/*
 * Describes the three tables in memory and creates the files that are missing from those
 * descriptions. The order of the Field calls is the order of the fields in the record. The demo
 * data fill these fields by name, so a renamed field must be changed there too.
 */
#include "tools/tablelayouts.h"

#include <sys/stat.h>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::tables {

namespace {

// A character (C), date (D), number (N) or logical (L) field of a level-4 table.
void Field(storage::TDbfFieldDefs& defs, const char* name, char type, int width = 0, int decimals = 0) {
    // Dates and logicals have a fixed size whatever width is passed; the other types need theirs
    // given, as the default is 0.
    const int size = type == 'D' ? 8 : type == 'L' ? 1 : width;
    defs.Add(storage::DefineNativeField(name, type, size, decimals, 4));
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<TTableLayout> LodgeraLayouts() {
    // All three are made at once, so the references to their Fields taken below stay valid.
    std::vector<TTableLayout> layouts(3);
    layouts[0].FileName = "HOSTIA.DBF";
    storage::TDbfFieldDefs& h = layouts[0].Fields;
    Field(h, "PRIEZVISKO", 'C', 20);
    Field(h, "MENO", 'C', 15);
    Field(h, "D_NAR", 'D');
    Field(h, "MIESTO_NAR", 'C', 20);
    Field(h, "OP", 'C', 15);
    Field(h, "ULICA", 'C', 30);
    Field(h, "MESTO", 'C', 20);
    Field(h, "STAT", 'C', 20);
    Field(h, "TELEFON", 'C', 20);
    Field(h, "EMAIL", 'C', 40);
    Field(h, "POZNAMKA", 'C', 40);
    Field(h, "D_OD", 'D');
    Field(h, "D_DO", 'D');

    layouts[1].FileName = "IZBY.DBF";
    storage::TDbfFieldDefs& i = layouts[1].Fields;
    Field(i, "IZBA", 'C', 3);
    Field(i, "KAPACITA", 'N', 2);
    // The width counts the decimal point and the decimals: 8 with 2 holds up to 99999.99.
    Field(i, "CENA1", 'N', 8, 2);
    Field(i, "CENA2", 'N', 8, 2);

    // The first eleven fields (D_OD ... OP) are what "another room" copies.
    layouts[2].FileName = "RESERVE.DBF";
    storage::TDbfFieldDefs& r = layouts[2].Fields;
    Field(r, "D_OD", 'D');
    Field(r, "D_DO", 'D');
    Field(r, "IZBA", 'C', 3);
    Field(r, "PRIEZVISKO", 'C', 20);
    Field(r, "MENO", 'C', 15);
    Field(r, "ULICA", 'C', 30);
    Field(r, "MESTO", 'C', 20);
    Field(r, "STAT", 'C', 20);
    Field(r, "TELEFON", 'C', 20);
    Field(r, "EMAIL", 'C', 40);
    Field(r, "OP", 'C', 15);
    Field(r, "N1", 'N', 2);
    Field(r, "N2", 'N', 2);
    Field(r, "N3", 'N', 2);
    Field(r, "STRAVA", 'C', 1);
    Field(r, "ZAPLATENE", 'L');
    Field(r, "CENA", 'N', 10, 2);
    Field(r, "D_ZAPIS", 'D');
    return layouts;
}

std::vector<std::string> CreateMissingTables(const std::string& folder) {
    std::string dir = folder;
    // "data" and "data/" both lead to "data/IZBY.DBF"; an empty folder means the current
    // directory, not the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::vector<std::string> created;
    for (const TTableLayout& layout : LodgeraLayouts()) {
        const std::string path = dir + layout.FileName;
        if (Exists(path)) continue;
        // The level 4 must agree with the one Field gives to its definitions.
        storage::TDbfFile::CreateTable(path, 4, LanguageByte, layout.Fields);
        created.push_back(layout.FileName);
    }
    return created;
}

}  // namespace lodgera::tables
