// TDbf: the filter expression: parsing when it is set and at open, applying it to records.
#include "storage/dbf.h"

namespace lodgera::storage {

// PROVISIONAL: the filter expression is bound to the table by its parser, which is not yet
// part of the engine; until then only OnFilterRecord filters.
void TDbf::ParseFilterAtOpen() {}

void TDbf::ReleaseFilter() {}

bool TDbf::FilterExpressionAccepts(const std::uint8_t*) { return true; }

void TDbf::SetFilter(std::string text) { db::TDataSet::SetFilter(std::move(text)); }

}  // namespace lodgera::storage
