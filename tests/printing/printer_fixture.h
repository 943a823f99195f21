// The recording printer installed as the application's printer before the first
// GetTlaciaren of the test program, so that the millimetre printer prints on it.
#pragma once

#include "platform/fake_printer.h"

namespace lodgera::printing::test {

// The fake under the process's TTlaciaren, reset to 600 pixels per inch on an A4 sheet
// without margins, installed, and with no documents.
platform::TFakePrinter& ResetFakePrinter();

}  // namespace lodgera::printing::test
