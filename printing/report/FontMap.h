// Font faces of report templates on this platform. "Arial" and "Arial CE" are not
// installed here: they map to Liberation Sans, whose letters have Arial's widths, so that
// texts take the room the template gave them. Other faces are kept.
#pragma once

#include <string>

namespace lodgera::printing::report {

std::string MapFontFace(const std::string& face);

}  // namespace lodgera::printing::report
