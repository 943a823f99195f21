// Combo boxes to accessibility tools: named by their caption (the accessible name given,
// else the caption of the label that buddies them), their text as the value, the list and
// the text box as children, opening the list as an action. Qt's own combo interface on
// this platform tells the value as the name, so a reader says "SR" for the "Štát" box.
#pragma once

namespace lodgera::ui {

// Makes every combo box created from now on answer so; once per process, idempotent.
void InstallComboAccessibility();

}  // namespace lodgera::ui
