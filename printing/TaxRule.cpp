/*
 * Turns the guest's whole years at departure into 1 or 0; exactly 18 pays.
 */
#include "printing/TaxRule.h"

#include "datamodule/DateLiterals.h"

namespace lodgera::printing {

int FnPlatiDan(platform::TDateTime birth, platform::TDateTime departure) {
    return ui::WholeYearsBetween(birth, departure) >= 18 ? 1 : 0;
}

}  // namespace lodgera::printing
