/*
 * Installs one fake printer for the whole test process on the first call, and puts that same
 * object back to its starting state on every call.
 */
#include "printer_fixture.h"

#include <memory>

#include "printing/tlac.h"

namespace lodgera::printing::test {

platform::TFakePrinter& ResetFakePrinter() {
    static platform::TFakePrinter* fake = [] {
        auto owned = std::make_unique<platform::TFakePrinter>();
        platform::TFakePrinter* raw = owned.get();
        platform::SetPrinter(std::move(owned));
        GetTlaciaren();
        return raw;
    }();
    // A test that stopped midway may have left its document open.
    if (fake->Printing()) fake->Abort();
    fake->SetResolution(600, 600);
    fake->SetPaper(platform::TFakePrinter::A4At600, platform::TFakePrinter::A4At600);
    fake->SetInstalled(true);
    fake->ClearDocuments();
    return *fake;
}

}  // namespace lodgera::printing::test
