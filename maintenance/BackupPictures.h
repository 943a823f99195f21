// The backups' picture of scripts/screenshots: the list of sets that "Obnovenie z
// priečinka…" shows (backup-sets.png), over two sets made from the tables in a folder of
// its own, the older one with a byte changed (listed as damaged).
#pragma once

#include <string>

namespace lodgera::ui {

class TDM;

// Writes the picture into the folder and prints its path; false when it fails (said on
// standard error). Closes the data module's tables (the backups close them).
bool WriteBackupPictures(const std::string& folder, TDM& dm);

}  // namespace lodgera::ui
