// Whether another program holds a table open, found by asking for exclusive access.
#pragma once

#include <string>
#include <vector>

namespace lodgera::ui {

// The first of the table files (paths) that another program, or another dataset of this
// one, holds open for writing; empty when none does. Each existing file is opened for a
// moment with exclusive access (deny write) and closed again; a missing file counts as
// free. Readers that opened a file read-only are not seen (they take no share lock).
std::string TableHeldOpen(const std::vector<std::string>& tables);

}  // namespace lodgera::ui
