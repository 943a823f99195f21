/*
 * Builds the guest book the printing tests read: a temporary folder, the program's tables in it
 * and a dataset on HOSTIA.DBF. MakeGuests computes its guests from the index alone, so every run
 * gets the same data, and Add writes them as records. The destructor removes the folder with all
 * that tests put there.
 */
#include "guestbook_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tools/tablelayouts.h"

namespace lodgera::printing::test {

TGuestBook::TGuestBook() {
    char pattern[] = "/tmp/lodgera-print-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    tables::CreateMissingTables(folder_);
    hostia_ = std::make_unique<storage::TDbf>("THostia");
    // Only names the table; Add or the test opens it.
    hostia_->SetTableName(folder_ + "/HOSTIA.DBF");
}

TGuestBook::~TGuestBook() {
    // The dataset goes first, so that its file is closed before the folder is removed.
    hostia_.reset();
    std::error_code ec;
    // The error code form reports a failure without throwing, as a destructor should not throw.
    std::filesystem::remove_all(folder_, ec);
}

void TGuestBook::Add(const std::vector<TGuest>& guests) {
    storage::TDbf& t = *hostia_;
    if (!t.Active()) t.Open();
    const auto date = [&](const char* field, platform::TDateTime value) {
        // A date of 0 leaves the new record's field blank.
        if (value != 0) t.FieldByName(field).SetAsDateTime(value);
    };
    for (const TGuest& g : guests) {
        t.Append();
        t.FieldByName("PRIEZVISKO").SetAsString(g.Priezvisko);
        t.FieldByName("MENO").SetAsString(g.Meno);
        date("D_NAR", g.DNar);
        t.FieldByName("MIESTO_NAR").SetAsString(g.MiestoNar);
        t.FieldByName("OP").SetAsString(g.Op);
        t.FieldByName("ULICA").SetAsString(g.Ulica);
        t.FieldByName("MESTO").SetAsString(g.Mesto);
        t.FieldByName("STAT").SetAsString(g.Stat);
        t.FieldByName("POZNAMKA").SetAsString(g.Poznamka);
        date("D_OD", g.DOd);
        date("D_DO", g.DDo);
        t.Post();
    }
}

std::vector<TGuest> MakeGuests(int count) {
    static const char* const surnames[] = {"NOVÁK", "KOVÁČ", "HORVÁTH", "VARGA", "TÓTH", "NAGY", "BALÁŽ", "ŠIMKO"};
    static const char* const names[] = {"Ján", "Mária", "Peter", "Zuzana", "Štefan", "Eva", "Ľubomír"};
    static const char* const towns[] = {"BRATISLAVA", "KOŠICE", "ŽILINA", "PRAHA", "BRNO"};
    std::vector<TGuest> guests;
    guests.reserve(static_cast<std::size_t>(count));
    const platform::TDateTime base = platform::EncodeDate(2016, 3, 1);
    for (int i = 0; i < count; ++i) {
        TGuest g;
        g.Priezvisko = surnames[i % 8];
        g.Meno = names[i % 7];
        g.DOd = base + (i * 3) % 40;
        // Stays last 0 to 9 nights, and the birth date is counted back from this day. For i = 8
        // that is 18 * 365.25 = 6574.5 days, 6575 after floor, and 2 more from i % 3.
        g.DDo = g.DOd + i % 10;
        // Ages at departure spread over 10 to 29 whole years, some just below or at 18.
        g.DNar = std::floor(g.DDo - (10 + i % 20) * 365.25) - (i % 3);
        g.MiestoNar = towns[(i + 2) % 5];
        g.Op = "EA" + std::to_string(100000 + i);
        g.Ulica = "Hlavná " + std::to_string(i + 1);
        g.Mesto = towns[i % 5];
        g.Stat = i % 4 == 0 ? "CZE" : "SVK";
        // Only every sixth guest has a note, "izba 1" or "izba 7".
        g.Poznamka = i % 6 == 0 ? "izba " + std::to_string(i % 12 + 1) : "";
        guests.push_back(std::move(g));
    }
    return guests;
}

}  // namespace lodgera::printing::test
