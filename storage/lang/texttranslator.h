// Translation of a table's text between its code page and the system's (UTF-8).
//
// The mode is decided at every open from the table's use code page and the system's pair:
// none needed (it is the ANSI code page), simple (it is the OEM code page), advanced
// (another installed code page), none available (the dataset may then not be modified
// and text passes untranslated). With UTF-8 as the ANSI code page, simple and advanced
// are the same conversion, each character of the code page to its UTF-8 form and back,
// so the result may be longer than the source (up to 3 bytes for each byte). A character
// that the table's code page lacks becomes '?' (platform::SubstitutionCharacter).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/codepage.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {
inline namespace lang {

enum class TTranslationMode { tmNoneAvailable, tmNoneNeeded, tmSimple, tmAdvanced };

// OnLanguageWarning's answers, raised when the mode is none available.
enum class TLanguageAction { laReadOnly, laForceOEM, laForceANSI, laDefault };

TTranslationMode DecideTranslationMode(int useCodePage, const TDbfGlobals& globals);
// Applies an answer of OnLanguageWarning: laReadOnly keeps none available; laForceOEM
// makes the use code page the OEM one (simple), laForceANSI the ANSI one (none needed);
// laDefault takes the default code page for opening and decides again.
TTranslationMode ApplyLanguageAction(TLanguageAction action, int& useCodePage,
                                     const TDbfGlobals& globals);

// OnTranslate: translates the zero-terminated src into dest (room for capacity bytes),
// toward the table when toOem; answers the result length, or -1 for the length of the
// zero-terminated text it left in dest.
using TTranslateEvent =
    std::function<int(const char* src, char* dest, std::size_t capacity, bool toOem)>;

class TTextTranslator {
public:
    TTextTranslator(int useCodePage, TTranslationMode mode, int ansiCodePage);

    int UseCodePage() const { return useCodePage_; }
    TTranslationMode Mode() const { return mode_; }
    // Whether the table's text can be written (the dataset's modify check).
    bool CanModify() const { return mode_ != TTranslationMode::tmNoneAvailable; }

    // Translates src into dest[0, capacity), from the table (toTable false) or to it;
    // returns the result length (never more than capacity). Writes only whole characters.
    // An assigned OnTranslate does the work instead.
    // REQUIRES: with OnTranslate assigned, src is followed by a zero byte.
    std::size_t Translate(std::string_view src, char* dest, std::size_t capacity,
                          bool toTable) const;

    TTranslateEvent OnTranslate;

private:
    int useCodePage_;
    TTranslationMode mode_;
    int ansiCodePage_;
    const platform::TCodePage* codePage_;  // the use code page's tables; null for UTF-8
};

}  // namespace lang
}  // namespace lodgera::storage
