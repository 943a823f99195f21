// A real guest book for the printing tests: HOSTIA.DBF made by the program's table
// layouts in a temporary folder, filled through the table dataset, and the dataset open
// on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "storage/dataset/dbf.h"

namespace lodgera::printing::test {

// One guest; texts in UTF-8, dates as date values (0: left empty).
struct TGuest {
    std::string Priezvisko, Meno;
    platform::TDateTime DNar = 0;
    std::string MiestoNar, Op, Ulica, Mesto, Stat, Poznamka;
    platform::TDateTime DOd = 0, DDo = 0;
};

class TGuestBook {
public:
    TGuestBook();  // an empty HOSTIA.DBF in a new temporary folder
    ~TGuestBook();
    TGuestBook(const TGuestBook&) = delete;
    TGuestBook& operator=(const TGuestBook&) = delete;

    const std::string& Folder() const { return folder_; }
    // The dataset on HOSTIA.DBF (closed until Add or Open).
    storage::TDbf& Hostia() { return *hostia_; }
    void Add(const std::vector<TGuest>& guests);  // appends and posts each; leaves it open
    std::string TempFile(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
    std::unique_ptr<storage::TDbf> hostia_;
};

// `count` guests with varied names, ages around 18 at departure, stays of 0 to 9 nights.
std::vector<TGuest> MakeGuests(int count);

}  // namespace lodgera::printing::test
