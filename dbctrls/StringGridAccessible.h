// Accessibility of the string grid: the grid answers as a table (QAccessibleTableInterface)
// whose cells carry their texts, the fixed rows as column headers and the fixed columns as
// row headers, so that screen readers can read a self-painted grid.
#pragma once

namespace lodgera::ui {

// Installs the accessibility factory of TStringGrid; once per process, later calls do
// nothing.
void InstallStringGridAccessibility();

}  // namespace lodgera::ui
