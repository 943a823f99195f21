/*
 * Gathers the engine's settings from the platform layer and the language-driver table: the first
 * DbfGlobals() call runs ForLocale on the user's locale name, and later calls return the same
 * object.
 */
#include "storage/lang/dbfglobals.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/computername.h"
#include "platform/userlocale.h"
#include "storage/lang/dbf_lang.h"

namespace lodgera::storage {
inline namespace lang {

TDbfGlobals TDbfGlobals::ForLocale(std::string_view locale) {
    TDbfGlobals g;
    g.AnsiCodePage = platform::SystemAnsiCodePage();
    g.OemCodePage = platform::OemCodePageForLocale(locale);
    g.DefaultOpenCodePage = g.AnsiCodePage;
    g.UserLocale = std::string(locale);
    g.UserLocaleId = platform::LocaleIdOf(locale);
    // Needs AnsiCodePage and UserLocaleId set above; when no driver has the ANSI code page the
    // locale alone decides, so 0x041B gives 0x87.
    g.DefaultLanguageByte = ChooseLanguageByte(g.AnsiCodePage, g.UserLocaleId, false);
    g.InstalledCodePages = platform::InstalledCodePages();
    // The computer name as asked with room for 16 characters: at most 15 of them.
    g.UserName = platform::ComputerName().substr(0, 15);
    return g;
}

bool TDbfGlobals::CodePageInstalled(int codePage) const {
    // Correct only while the list stays ascending.
    return std::binary_search(InstalledCodePages.begin(), InstalledCodePages.end(), codePage);
}

TDbfGlobals& DbfGlobals() {
    static TDbfGlobals globals = TDbfGlobals::ForLocale(platform::UserLocaleName());
    return globals;
}

}  // namespace lang
}  // namespace lodgera::storage
