#include "storage/lang/dbfglobals.h"

#include <algorithm>

#include <unistd.h>

#include "platform/codepage.h"
#include "platform/userlocale.h"
#include "storage/lang/dbf_lang.h"

namespace lodgera::storage {
inline namespace lang {

namespace {

// The computer name, as asked with room for 16 characters: at most 15 of them.
std::string ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    std::string result(name);
    if (result.size() > 15) result.resize(15);
    return result;
}

}  // namespace

TDbfGlobals TDbfGlobals::ForLocale(std::string_view locale) {
    TDbfGlobals g;
    g.AnsiCodePage = platform::SystemAnsiCodePage();
    g.OemCodePage = platform::OemCodePageForLocale(locale);
    g.DefaultOpenCodePage = g.AnsiCodePage;
    g.UserLocale = std::string(locale);
    g.UserLocaleId = platform::LocaleIdOf(locale);
    g.DefaultLanguageByte = ChooseLanguageByte(g.AnsiCodePage, g.UserLocaleId, false);
    g.InstalledCodePages = platform::InstalledCodePages();
    g.UserName = ComputerName();
    return g;
}

bool TDbfGlobals::CodePageInstalled(int codePage) const {
    return std::binary_search(InstalledCodePages.begin(), InstalledCodePages.end(), codePage);
}

TDbfGlobals& DbfGlobals() {
    static TDbfGlobals globals = TDbfGlobals::ForLocale(platform::UserLocaleName());
    return globals;
}

}  // namespace lang
}  // namespace lodgera::storage
