/*
 * Replaces template font names by installed faces through a fixed table, comparing whole names
 * without letter case. A name outside the table comes back unchanged.
 */
#include "printing/report/FontMap.h"

#include <cctype>

namespace lodgera::printing::report {

namespace {

struct TFaceMapping {
    const char* Face;       // as templates name it, letter case ignored
    const char* Installed;  // metric-compatible face from Debian's fonts-liberation2
};

constexpr TFaceMapping kMappings[] = {
    {"Arial", "Liberation Sans"},
    {"Arial CE", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman CE", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier New CE", "Liberation Mono"},
};

// Both names must end together: "Arial" against "Arial CE" stops after five letters with text left
// in the second, so they differ and the table's order does not matter.
bool SameFace(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && !b[i];
}

}  // namespace

std::string MapFontFace(const std::string& face) {
    for (const TFaceMapping& m : kMappings)
        if (SameFace(face, m.Face)) return m.Installed;
    return face;
}

}  // namespace lodgera::printing::report
