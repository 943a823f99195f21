// Calibration of the registration form for a pre-printed sheet: a per-printer shift in
// millimetres kept in the program's settings, and a test page to measure it with.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "printing/tlac.h"

namespace lodgera::printing {

// The shift kept for a printer (none: zero, the form's own positions).
TMmOffset LoadCalibration(const std::string& printerName);
void SaveCalibration(const std::string& printerName, TMmOffset offset);

// A test page: a millimetre grid with labelled centimetre lines, and the form's eight
// value boxes where the values would land with the offset.
void PrintCalibrationPage(TTlaciaren& tlac, TMmOffset offset);

// Asks for the shift of the millimetre printer's printer ("Posun vpravo (mm)", "Posun
// nadol (mm)"), starting from the kept one, and keeps it; false when cancelled or when a
// text is not a number (said in a message).
bool EditCalibration(platform::IDialogs& dialogs);

}  // namespace lodgera::printing
