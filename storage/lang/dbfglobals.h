// Engine-wide settings: one object per process, created on first use (with the first
// table dataset) and freed at program end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lodgera::storage {
inline namespace lang {

struct TDbfGlobals {
    // The system's code-page pair. ANSI is UTF-8 on this platform; OEM is a setting: 852
    // for Slovak and Czech users, 437 for others.
    int AnsiCodePage = 65001;
    int OemCodePage = 437;
    // The code page of a table whose language byte names none: the ANSI code page.
    int DefaultOpenCodePage = 65001;
    // The language byte of a new dBASE-level table when the caller sets none; chosen from
    // the ANSI code page and the user's locale.
    std::uint8_t DefaultLanguageByte = 0x03;
    // FoxPro currency fields are ftBCD (on) or ftCurrency.
    bool CurrencyAsBCD = true;
    // The code pages installed on the system, ascending (enumerated once).
    std::vector<int> InstalledCodePages;
    // The user name of the lock field: the computer name, at most 15 characters.
    std::string UserName;
    // The user's locale: ICU name ("sk_SK") and Windows locale identifier (0x041B).
    std::string UserLocale;
    std::uint32_t UserLocaleId = 0;
    // How long a waiting lock (a table or memo header, an index page) is asked for before
    // the operation gives up with an error, in milliseconds.
    int LockWaitMilliseconds = 30000;

    // The settings of a system whose user locale is locale (an ICU name).
    static TDbfGlobals ForLocale(std::string_view locale);
    bool CodePageInstalled(int codePage) const;
};

// The process's settings, for the user's locale of the environment (LANG).
TDbfGlobals& DbfGlobals();

}  // namespace lang
}  // namespace lodgera::storage
