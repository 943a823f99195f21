// The mark of an index file whose changes are under way in exclusive use:
// "<index file>.rebuild" beside it. Exclusive use defers the writes of changed nodes (to
// when the path moves on, and to the flush), so between a change and the flush the file on
// the disk may match the table neither before nor after. The mark is written and synced
// before the first such write and removed once a flush has put every change on the disk
// and synced it; an index found marked at an opening for writing is rebuilt from the table.
// Its presence is what counts (a mark cut short is a mark).
#pragma once

#include <string>

#include "platform/file.h"

namespace lodgera::storage {

std::string RebuildMarkName(const std::string& indexFileName);

// Writes the mark as a new file and syncs it. False when it did not reach the disk.
bool WriteRebuildMark(platform::IFileSystem& fs, const std::string& indexFileName);

bool RebuildMarked(platform::IFileSystem& fs, const std::string& indexFileName);

}  // namespace lodgera::storage
