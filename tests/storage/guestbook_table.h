// Test helpers for expressions over tables: the user's locale set to Slovak for a test,
// and guest-book tables with Slovak names stored in a given code page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unicode/uloc.h>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage::test {

// Sets the engine's settings and ICU's default locale to sk_SK; restores both after.
class TSlovakLocale {
public:
    TSlovakLocale() : saved_(DbfGlobals()), savedIcu_(uloc_getDefault()) {
        DbfGlobals() = TDbfGlobals::ForLocale("sk_SK");
        UErrorCode e = U_ZERO_ERROR;
        uloc_setDefault("sk_SK", &e);
    }
    ~TSlovakLocale() {
        DbfGlobals() = saved_;
        UErrorCode e = U_ZERO_ERROR;
        uloc_setDefault(savedIcu_.c_str(), &e);
    }
    TSlovakLocale(const TSlovakLocale&) = delete;
    TSlovakLocale& operator=(const TSlovakLocale&) = delete;

private:
    TDbfGlobals saved_;
    std::string savedIcu_;
};

// One guest: texts in UTF-8, dates as y/m/d (0: empty).
struct TGuest {
    std::string Priezvisko, Meno, Op, Mesto;
    int OdY = 0, OdM = 0, OdD = 0;
    int DoY = 0, DoM = 0, DoD = 0;
};

inline TDbfFieldDefs GuestBookFields() {
    TDbfFieldDefs defs;
    const auto c = [&](const char* name, int width) { defs.Add(DefineNativeField(name, 'C', width, 0, 4)); };
    c("PRIEZVISKO", 20);
    c("MENO", 15);
    defs.Add(DefineNativeField("D_NAR", 'D', 8, 0, 4));
    c("MIESTO_NAR", 20);
    c("OP", 10);
    c("ULICA", 25);
    c("MESTO", 20);
    c("STAT", 15);
    c("TELEFON", 15);
    c("EMAIL", 30);
    c("POZNAMKA", 40);
    defs.Add(DefineNativeField("D_OD", 'D', 8, 0, 4));
    defs.Add(DefineNativeField("D_DO", 'D', 8, 0, 4));
    return defs;
}

// Writes a UTF-8 text into a character field in the table's code page.
inline void SetText(TDbfFile& t, char* rec, const char* field, const std::string& utf8) {
    const std::string stored = platform::TranslateText(platform::Utf8CodePage, t.UseCodePage(), utf8);
    t.SetFieldData(*t.FindField(field), rec, TFieldValue::OfText(stored));
}

inline void SetDate(TDbfFile& t, char* rec, const char* field, int y, int m, int d) {
    if (y != 0) t.SetFieldData(*t.FindField(field), rec, TFieldValue::OfDate(platform::EncodeDate(y, m, d)));
}

// Creates a level-4 guest book with the language byte and the guests.
inline void CreateGuestBook(const std::string& path, std::uint8_t languageByte, const std::vector<TGuest>& guests) {
    TDbfFile::CreateTable(path, 4, languageByte, GuestBookFields());
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfExclusiveOpen);
    t.Open();
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    for (const TGuest& g : guests) {
        t.InitRecord(rec.data());
        SetText(t, rec.data(), "PRIEZVISKO", g.Priezvisko);
        SetText(t, rec.data(), "MENO", g.Meno);
        SetText(t, rec.data(), "OP", g.Op);
        SetText(t, rec.data(), "MESTO", g.Mesto);
        SetDate(t, rec.data(), "D_OD", g.OdY, g.OdM, g.OdD);
        SetDate(t, rec.data(), "D_DO", g.DoY, g.DoM, g.DoD);
        t.Insert(rec.data());
    }
    t.Close();
}

// Reads every record of an open table.
inline std::vector<std::vector<char>> AllRecords(TDbfFile& t) {
    std::vector<std::vector<char>> records;
    for (std::int64_t n = 1, count = t.RecordCount(); n <= count; ++n) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.ReadRecord(n, rec.data());
        records.push_back(std::move(rec));
    }
    return records;
}

}  // namespace lodgera::storage::test
