// The accommodation-tax rule: a stay is subject to the tax when the guest's age at the
// departure date in whole years (datamodule/DateLiterals: WholeYearsBetween) is at least 18.
#pragma once

#include "platform/datetime.h"

namespace lodgera::printing {

// 1 when a guest born on `birth` and leaving on `departure` pays the tax, else 0. An empty
// date reads as day 0: no birth date pays, no departure date does not.
int FnPlatiDan(platform::TDateTime birth, platform::TDateTime departure);

}  // namespace lodgera::printing
