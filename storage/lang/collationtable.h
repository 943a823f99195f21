// Collation of character index keys: for each language byte a table of 256 weights, one
// per byte value, and the 8-character label of its dBASE language driver.
//
// Bytes without a registered driver, and DB932JP0 and DBWINUS0, use the byte-order table.
// The other registered tables are derived once from ICU: the driver's code page decodes
// the 256 bytes, the collator of the driver's locale (tertiary strength, blanks
// significant) sorts them, and the weights are their ranks; characters the collator
// ranks equal share a weight. Bytes whose character the collator ignores (controls, the
// soft hyphen) weigh least, in byte order; the high bytes of a multi-byte code page weigh
// most, in byte order. So the blank, the digits and the letters keep their usual order
// (blank < 0 < ... < 9 < letters, A < ... < Z), and accented letters sit beside their
// base letters as the locale orders them (db852sl0: A < Á < Ä < B, C < Č < D). A table
// orders single bytes: the Slovak letter "ch" (after "h") cannot be expressed in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lodgera::storage {
inline namespace lang {

class TCollationTable {
public:
    using TWeights = std::array<std::uint8_t, 256>;

    TCollationTable(const TCollationTable&) = delete;
    TCollationTable& operator=(const TCollationTable&) = delete;

    // The plain unsigned byte order (keys of tables without a language byte).
    static const TCollationTable& ByteOrder();

    // The driver label ("db852sl0"); empty for a byte without a registered driver.
    std::string_view Label() const { return label_; }
    // Whether the language byte has its own entry in the registry.
    bool Registered() const { return !label_.empty(); }
    // Whether keys compare as unsigned bytes.
    bool IsByteOrder() const { return byteOrder_; }
    // False when the driver's code page is not installed: its order cannot be derived
    // (the weights are then the byte order).
    bool Available() const { return available_; }
    std::uint8_t Weight(unsigned char b) const { return weights_[b]; }
    const TWeights& Weights() const { return weights_; }

private:
    friend class TCollationRegistry;
    TCollationTable() = default;

    TWeights weights_{};
    std::string_view label_;
    bool byteOrder_ = true;
    bool available_ = true;
};

// The collation of a language byte (derived on first request, then kept; thread-safe).
const TCollationTable& CollationOfLanguageByte(std::uint8_t languageByte);

// Compares two keys position by position over the shorter length, by unsigned byte value
// (byte-order table) or by weight; the first difference decides; when all compared
// positions are equal, the shorter key is the lesser. Returns -1, 0 or 1.
int CollationCompare(const TCollationTable& table, const void* a, std::size_t aLength,
                     const void* b, std::size_t bLength);

}  // namespace lang
}  // namespace lodgera::storage
