/*
 * Turns a language byte into a table of 256 byte weights and compares character keys with it.
 * CollationOfLanguageByte looks in a cache for the whole process and on a miss asks
 * TCollationRegistry, which starts from byte order and derives other weights only where a
 * registered driver and its code page allow it. CollationCompare needs just the finished table, so
 * no collator runs while keys are compared. An index can be searched only under the order it was
 * built with, so a change to how weights arise affects existing index files.
 */
#include "storage/lang/collationtable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/collator.h"
#include "platform/userlocale.h"
#include "storage/lang/dbf_lang.h"

namespace lodgera::storage {
// Inline, so that TKeyCompare in the enclosing namespace can name these types without lang::.
inline namespace lang {

namespace {

// Label must not be empty, since TCollationTable::Registered tests just that, and must be a string
// that lives as long as the program, since the table keeps only a view of it.
struct TRegisteredDriver {
    std::uint8_t Byte;
    const char* Label;
    bool ByteOrder;  // registered, but ordered as plain bytes
};

// The collation registry: language bytes with a driver of their own.
constexpr TRegisteredDriver Registered[] = {
    {0x08, "DB865DA0", false}, {0x09, "DB437NL0", false}, {0x0A, "DB850NL0", false},
    {0x0B, "DB437FI0", false}, {0x0D, "DB437FR0", false}, {0x0E, "DB850FR0", false},
    {0x0F, "DB437DE0", false}, {0x10, "DB850DE0", false}, {0x11, "DB437IT0", false},
    {0x12, "DB850IT1", false}, {0x13, "DB932JP0", true},  {0x14, "DB850ES0", false},
    {0x15, "DB437SV0", false}, {0x16, "DB850SV1", false}, {0x17, "DB865NO0", false},
    {0x18, "DB437ES1", false}, {0x19, "DB437UK0", false}, {0x1A, "DB850UK0", false},
    {0x1B, "DB437US0", false}, {0x1C, "DB863CF1", false}, {0x1D, "DB850CF0", false},
    {0x1F, "DB852CZ0", false}, {0x20, "DB867CZ0", false}, {0x22, "db852hdc", false},
    {0x23, "db852po0", false}, {0x24, "DB860PT0", false}, {0x25, "DB850PT0", false},
    {0x26, "db866ru0", false}, {0x37, "DB850US0", false}, {0x4D, "DB936CN0", false},
    {0x4E, "DB949KO0", false}, {0x4F, "DB950TW0", false}, {0x50, "db874th0", false},
    {0x56, "DB932JP1", false}, {0x57, "DBWINUS0", true},  {0x58, "DBWINWE0", false},
    {0x59, "DBWINES0", false}, {0x5E, "FOXDE437", false}, {0x5F, "FOXNO437", false},
    {0x60, "FOXNO850", false}, {0x61, "FOXDEWIN", false}, {0x62, "FOXNOWIN", false},
    {0x68, "FOXCZ895", false}, {0x85, "dbHebrew", false}, {0x86, "db437gr0", false},
    {0x87, "db852sl0", false}, {0x88, "DB857TR0", false}, {0x9B, "FOXCZWIN", false},
};

const TRegisteredDriver* FindRegistered(std::uint8_t languageByte) {
    for (const TRegisteredDriver& r : Registered)
        if (r.Byte == languageByte) return &r;
    return nullptr;
}

}  // namespace

// Builds the tables; the only code that writes a TCollationTable.
class TCollationRegistry {
public:
    static std::unique_ptr<TCollationTable> MakeByteOrder() {
        std::unique_ptr<TCollationTable> t(new TCollationTable);
        for (int b = 0; b < 256; ++b) t->weights_[b] = static_cast<std::uint8_t>(b);
        return t;
    }

    // The early returns leave weights and flag at byte order, so such a table still compares. Byte
    // 0x01 has no entry and gets no label; 0x57 gets its label but stays in byte order; a driver
    // whose code page is not found also gets available_ false.
    static std::unique_ptr<TCollationTable> Make(std::uint8_t languageByte) {
        std::unique_ptr<TCollationTable> t = MakeByteOrder();
        const TRegisteredDriver* r = FindRegistered(languageByte);
        if (!r) return t;
        t->label_ = r->Label;
        if (r->ByteOrder) return t;
        const platform::TCodePage* page =
            platform::TCodePage::Find(CodePageOfLanguageByte(languageByte));
        if (!page) {
            t->available_ = false;
            return t;
        }
        Derive(*page, platform::LocaleNameOf(LocaleOfLanguageByte(languageByte)), t->weights_);
        t->byteOrder_ = false;
        return t;
    }

private:
    static void Derive(const platform::TCodePage& page, const std::string& locale,
                       TCollationTable::TWeights& weights) {
        const platform::TCollator collator(locale, true);
        std::vector<int> ignorable, ranked, rest;
        std::string text[256];
        for (int b = 0; b < 256; ++b) {
            if (!page.SingleByte() && b >= 0x80) {  // a lead or trail byte, not a character
                rest.push_back(b);
                continue;
            }
            const char in = static_cast<char>(b);
            char out[8];
            text[b].assign(out, page.ToUtf8(std::string_view(&in, 1), out, sizeof out));
            (collator.Compare(text[b], "") == 0 ? ignorable : ranked).push_back(b);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [&](int x, int y) {
            return collator.Compare(text[x], text[y]) < 0;
        });
        // Weights run without gaps through ignorable, ranked and rest. With two ignorable bytes
        // these take 0 and 1, the first ranked byte takes 2, one that compares equal to it also 2,
        // the next different one 3. At most 256 distinct weights arise, so each fits in a uint8_t.
        int w = 0;
        for (const int b : ignorable) weights[b] = static_cast<std::uint8_t>(w++);
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            if (i > 0 && collator.Compare(text[ranked[i - 1]], text[ranked[i]]) != 0) ++w;
            weights[ranked[i]] = static_cast<std::uint8_t>(w);
        }
        // Here w is still the weight of the last ranked byte, which the first byte of rest would
        // otherwise share. With nothing ranked, w is already unused.
        if (!ranked.empty()) ++w;
        for (const int b : rest) weights[b] = static_cast<std::uint8_t>(w++);
    }
};

const TCollationTable& TCollationTable::ByteOrder() {
    static const std::unique_ptr<TCollationTable> table = TCollationRegistry::MakeByteOrder();
    return *table;
}

const TCollationTable& CollationOfLanguageByte(std::uint8_t languageByte) {
    static std::mutex mutex;
    static std::unique_ptr<TCollationTable> tables[256];
    // Held during the derivation too, so threads asking for the same byte get one table. A stored
    // table is never replaced, which keeps returned references valid; this includes one that is
    // not Available. If Make throws, the entry stays null and the next request tries again.
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<TCollationTable>& t = tables[languageByte];
    if (!t) t = TCollationRegistry::Make(languageByte);
    return *t;
}

int CollationCompare(const TCollationTable& table, const void* a, std::size_t aLength,
                     const void* b, std::size_t bLength) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const std::size_t n = std::min(aLength, bLength);
    if (table.IsByteOrder()) {
        const int c = n == 0 ? 0 : std::memcmp(x, y, n);
        if (c != 0) return c < 0 ? -1 : 1;
    } else {
        const TCollationTable::TWeights& w = table.Weights();
        // Different bytes of equal weight count as equal, so a result of 0 does not mean identical
        // keys.
        for (std::size_t i = 0; i < n; ++i)
            if (w[x[i]] != w[y[i]]) return w[x[i]] < w[y[i]] ? -1 : 1;
    }
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

}  // namespace lang
}  // namespace lodgera::storage
