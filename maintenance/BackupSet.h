// The backup set: the four files of the tables, in the order they are copied, and the
// folder where the working files lie.
#pragma once

#include <array>
#include <string>

#include "datamodule/LodgeraDM.h"

namespace lodgera::ui {

inline constexpr std::array<const char*, 4> BackupFiles{"HOSTIA.DBF", "IZBY.DBF", "RESERVE.DBF", "RESERVE.MDX"};

// The folder of the tables, with a trailing "/": where the data module's datasets find
// them (the program's folder unless start-up gave another), never the current directory.
inline std::string TablesFolder(TDM& dm) { return dm.THostia.FilePathFull(); }

}  // namespace lodgera::ui
