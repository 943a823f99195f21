// The font of every window: the design's "MS Sans Serif" of 8 points (11 pixels), which
// does not exist here, is the platform's default sans-serif face at the same pixel height.
#pragma once

#include <QFont>

namespace lodgera::ui {

QFont WindowFont();

}  // namespace lodgera::ui
