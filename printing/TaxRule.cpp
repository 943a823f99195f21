#include "printing/TaxRule.h"

#include <cmath>

namespace lodgera::printing {

int WholeYears(platform::TDateTime earlier, platform::TDateTime later) {
    return static_cast<int>(std::trunc((later - earlier) / 365.25));
}

int FnPlatiDan(platform::TDateTime birth, platform::TDateTime departure) {
    return WholeYears(birth, departure) >= 18 ? 1 : 0;
}

}  // namespace lodgera::printing
