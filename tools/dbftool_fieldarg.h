// The FIELD arguments of "dbftool create": NAME:TYPE[:LENGTH[:DECIMALS]], TYPE a native type
// letter. Character and number fields (C, N, F, V, Q) need a length; the other types have
// a fixed one, which may be given but must then be that length.
#pragma once

#include <string_view>

#include "storage/table/dbf_fields.h"

namespace lodgera::tools {

// The field for a table of the given level. Raises std::runtime_error naming the argument
// when it is malformed or breaks the type's length rule, and the engine's EDbfError
// ("Cannot create field ...") when the level cannot store the type.
storage::TDbfFieldDef ParseFieldArgument(std::string_view arg, int level);

}  // namespace lodgera::tools
