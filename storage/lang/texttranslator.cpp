/*
 * Moves text between a table's code page and the system's. DecideTranslationMode picks the mode;
 * when none is available, ApplyLanguageAction can replace both mode and code page, and a
 * TTextTranslator is built from the pair. Its Translate lets an assigned OnTranslate do the work
 * and otherwise acts on the mode.
 */
#include "storage/lang/texttranslator.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace lodgera::storage {
inline namespace lang {

TTranslationMode DecideTranslationMode(int useCodePage, const TDbfGlobals& globals) {
    // Tested first, so text is copied, not converted, when both system code pages are the same.
    if (useCodePage == globals.AnsiCodePage) return TTranslationMode::tmNoneNeeded;
    if (useCodePage == globals.OemCodePage) return TTranslationMode::tmSimple;
    if (globals.CodePageInstalled(useCodePage)) return TTranslationMode::tmAdvanced;
    return TTranslationMode::tmNoneAvailable;
}

TTranslationMode ApplyLanguageAction(TLanguageAction action, int& useCodePage,
                                     const TDbfGlobals& globals) {
    switch (action) {
    case TLanguageAction::laForceOEM:
        useCodePage = globals.OemCodePage;
        return TTranslationMode::tmSimple;
    case TLanguageAction::laForceANSI:
        useCodePage = globals.AnsiCodePage;
        return TTranslationMode::tmNoneNeeded;
    case TLanguageAction::laDefault:
        useCodePage = globals.DefaultOpenCodePage;
        // The default may itself be a code page that is not installed, so the answer can still be
        // none available.
        return DecideTranslationMode(useCodePage, globals);
    case TLanguageAction::laReadOnly:
        break;
    }
    return TTranslationMode::tmNoneAvailable;
}

TTextTranslator::TTextTranslator(int useCodePage, TTranslationMode mode, int ansiCodePage)
    : useCodePage_(useCodePage),
      mode_(mode),
      ansiCodePage_(ansiCodePage),
      codePage_(platform::TCodePage::Find(useCodePage)) {}

std::size_t TTextTranslator::Translate(std::string_view src, char* dest, std::size_t capacity,
                                       bool toTable) const {
    if (OnTranslate) {
        // The handler gets no source length, hence the zero byte src needs. With capacity 10, an
        // answer of 12 counts as 10 and one of -5 as 0.
        const int n = OnTranslate(src.data(), dest, capacity, toTable);
        // -1: the handler left a zero-terminated text; never read or count past capacity.
        if (n == -1) return ::strnlen(dest, capacity);
        return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), capacity);
    }
    switch (mode_) {
    case TTranslationMode::tmSimple:
    case TTranslationMode::tmAdvanced:
        // A null codePage_, or an ANSI code page other than UTF-8, takes the general route below,
        // with the pair ordered by direction.
        if (codePage_ && ansiCodePage_ == platform::Utf8CodePage)
            return toTable ? codePage_->FromUtf8(src, dest, capacity)
                           : codePage_->ToUtf8(src, dest, capacity);
        return toTable ? platform::TranslateText(ansiCodePage_, useCodePage_, src, dest, capacity)
                       : platform::TranslateText(useCodePage_, ansiCodePage_, src, dest, capacity);
    case TTranslationMode::tmNoneNeeded:
    case TTranslationMode::tmNoneAvailable:
        break;
    }
    const std::size_t n = std::min(src.size(), capacity);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (n != 0) std::memcpy(dest, src.data(), n);
    return n;
}

}  // namespace lang
}  // namespace lodgera::storage
