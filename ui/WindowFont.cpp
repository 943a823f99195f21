/*
 * Builds the font anew on each call, sized in pixels, not points.
 */
#include "ui/WindowFont.h"

namespace lodgera::ui {

QFont WindowFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace lodgera::ui
