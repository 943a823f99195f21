/*
 * Maps code-page numbers to ICU converters and translates text between them. The table of names
 * decides which pages are tried; those whose converter opens form the installed list, which
 * TCodePage::Find consults before building an object and caching it for the life of the process.
 * TranslateText picks the route: a plain copy, one step to or from UTF-8, a byte-by-byte look-up
 * between two single-byte pages, or two steps through UTF-8.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/ucnv.h>

#include "platform/icucodepage.h"
#include "platform/singlebytecodepage.h"
#include "platform/utf8.h"

namespace lodgera::platform {

namespace {

struct TConverterName {
    int CodePage;
    const char* Name;
};

// Windows code-page number -> ICU converter. DOS code pages are IBM's tables; Thai and
// the East Asian ones are Microsoft's variants; Mac code pages by their Windows numbers.
constexpr TConverterName ConverterNames[] = {
    {437, "ibm-437"},       {737, "ibm-737"},       {850, "ibm-850"},
    {852, "ibm-852"},       {857, "ibm-857"},       {860, "ibm-860"},
    {861, "ibm-861"},       {862, "ibm-862"},       {863, "ibm-863"},
    {864, "ibm-864"},       {865, "ibm-865"},       {866, "ibm-866"},
    {869, "ibm-869"},       {874, "windows-874"},   {932, "windows-932"},
    {936, "windows-936"},   {949, "windows-949"},   {950, "windows-950"},
    {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"},
    {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"},
    {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"},
    {10000, "macintosh"},   {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"},
    {10029, "x-mac-centraleurroman"},               {Utf8CodePage, "UTF-8"},
};

// The caller owns the converter returned and must close it. The answer is nullptr both for a
// number outside the table and for a name ICU cannot open.
UConverter* OpenConverter(int codePage) {
    const std::string_view name = CodePageConverterName(codePage);
    if (name.empty()) return nullptr;
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(name).c_str(), &error);
    if (U_FAILURE(error)) {
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

// Cuts by bytes, without regard to where a character ends.
std::size_t Copy(std::string_view text, char* dest, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity);
    std::copy_n(text.data(), n, dest);
    return n;
}

}  // namespace

std::string_view CodePageConverterName(int codePage) {
    for (const TConverterName& c : ConverterNames)
        if (c.CodePage == codePage) return c.Name;
    return {};
}

const std::vector<int>& InstalledCodePages() {
    // The static initialiser runs once, even when several threads arrive together, and opens each
    // converter only to see whether it can be opened.
    static const std::vector<int> installed = [] {
        std::vector<int> list;
        for (const TConverterName& c : ConverterNames) {
            if (UConverter* converter = OpenConverter(c.CodePage)) {
                list.push_back(c.CodePage);
                ucnv_close(converter);
            }
        }
        // CodePageInstalled uses a binary search, which needs ascending order whatever the order
        // of the table.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return installed;
}

bool CodePageInstalled(int codePage) {
    const std::vector<int>& list = InstalledCodePages();
    return std::binary_search(list.begin(), list.end(), codePage);
}

int OemCodePageForLocale(std::string_view locale) {
    // Keeps the part before the first separator: "sk_SK" gives "sk". With no separator,
    // find_first_of returns npos and substr keeps the whole text. The comparison is
    // case-sensitive.
    const std::string_view language = locale.substr(0, locale.find_first_of("_-@."));
    return language == "sk" || language == "cs" ? 852 : 437;
}

const TCodePage* TCodePage::Find(int codePage) {
    // UTF-8 is in the converter table and may count as installed, so it has to be excluded by
    // itself.
    if (codePage == Utf8CodePage || !CodePageInstalled(codePage)) return nullptr;
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<TCodePage>> built;
    std::lock_guard<std::mutex> lock(mutex);
    // The lock covers both look-up and building, so a page is built once. Entries are never
    // removed, and the objects sit behind unique_ptr, so the pointers handed out stay valid as the
    // map grows. A failed open leaves the entry null, and the next call tries again.
    std::unique_ptr<TCodePage>& entry = built[codePage];
    if (!entry) {
        UConverter* converter = OpenConverter(codePage);
        if (!converter) return nullptr;
        if (ucnv_getMaxCharSize(converter) == 1) {
            entry = std::make_unique<TSingleByteCodePage>(codePage, converter);
            ucnv_close(converter);
        } else {
            // An ICU converter carries conversion state, so each direction gets its own. Both are
            // handed to the new object and are not closed here.
            UConverter* encoder = OpenConverter(codePage);
            if (!encoder) {
                ucnv_close(converter);
                return nullptr;
            }
            entry = std::make_unique<TIcuCodePage>(codePage, converter, encoder);
        }
    }
    return entry.get();
}

std::size_t TranslateText(int fromCodePage, int toCodePage, std::string_view text, char* dest,
                          std::size_t capacity) {
    if (fromCodePage == toCodePage) return Copy(text, dest, capacity);
    const bool fromUtf8 = fromCodePage == Utf8CodePage;
    const bool toUtf8 = toCodePage == Utf8CodePage;
    const TCodePage* from = fromUtf8 ? nullptr : TCodePage::Find(fromCodePage);
    const TCodePage* to = toUtf8 ? nullptr : TCodePage::Find(toCodePage);
    // UTF-8 has a null pointer by design; only a null pointer for another page means that it is
    // not available.
    if ((!fromUtf8 && !from) || (!toUtf8 && !to)) return Copy(text, dest, capacity);
    if (toUtf8) return from->ToUtf8(text, dest, capacity);
    if (fromUtf8) return to->FromUtf8(text, dest, capacity);

    if (from->SingleByte() && to->SingleByte()) {
        // The casts rely on SingleByte() being true only for TSingleByteCodePage, so another class
        // that answers true would break them.
        const auto& f = static_cast<const TSingleByteCodePage&>(*from);
        const auto& t = static_cast<const TSingleByteCodePage&>(*to);
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size() && n < capacity; ++i) {
            const char32_t c = f.CharOf(static_cast<unsigned char>(text[i]));
            // A negative result means the target lacks the character. A dropped character does not
            // advance n, so each input byte yields at most one output byte.
            const int b = t.ByteOf(c);
            if (b >= 0)
                dest[n++] = static_cast<char>(b);
            else if (!DroppedWhenUnmapped(c))
                dest[n++] = SubstitutionCharacter;
        }
        return n;
    }
    // A multi-byte code page on either side: through UTF-8.
    std::string utf8(3 * text.size(), '\0');
    // Three bytes per input byte are enough for the whole intermediate text, so only the final
    // step can be cut by capacity.
    utf8.resize(from->ToUtf8(text, utf8.data(), utf8.size()));
    return to->FromUtf8(utf8, dest, capacity);
}

std::string TranslateText(int fromCodePage, int toCodePage, std::string_view text) {
    // Sized for the worst growth: the euro sign is one byte in 1252 and three in UTF-8, so 10
    // bytes of text get a buffer of 30, trimmed afterwards to what was written.
    std::string out(std::max<std::size_t>(3 * text.size(), 1), '\0');
    out.resize(TranslateText(fromCodePage, toCodePage, text, out.data(), out.size()));
    return out;
}

}  // namespace lodgera::platform
