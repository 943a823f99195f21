// The texts of STR: numbers written into a caller's buffer, without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lodgera::expr {

class TStrFormatter {
public:
    // Widths and decimals are taken within 0..kMaxWidth, so that a text never exceeds
    // kBufferSize bytes.
    static constexpr int kMaxWidth = 255;
    static constexpr int kDefaultFloatWidth = 18;
    static constexpr std::size_t kBufferSize = 2 * kMaxWidth + 64;

    // A float in fixed notation with 18 significant digits and `decimals` decimals
    // (rounded half away from zero), "." as separator; right-aligned in `width` when a
    // width was given and the text is shorter; cut to its first `width` characters (18
    // when none was given) when longer. Returns the length written to out.
    static std::size_t Float(double value, bool hasWidth, int width, int decimals, char* out);

    // An integer: its digits with "-" when negative; with a width exactly width
    // characters, right-aligned with blanks, keeping only the lowest-order digits that
    // fit (a minus sign takes one more place); with decimals too, "." and that many "0".
    static std::size_t Integer(std::int64_t value, bool hasWidth, int width, bool hasDecimals,
                               int decimals, char* out);
};

}  // namespace lodgera::expr
