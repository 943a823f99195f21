// Whether a table's index files still describe it, and rebuilding them when they do not.
#pragma once

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::ui {

// Opens the table that `like` names (its folder, name, level and declared indexes) in a
// dataset of its own with exclusive access, checks every open index file against the
// records (TIndexFile::Check), rebuilds the indexes when any finds a problem, and closes
// it. `like` itself is not opened. Answers whether the indexes were rebuilt.
bool CheckAndRebuildIndexes(storage::TDbf& like);

}  // namespace lodgera::ui
