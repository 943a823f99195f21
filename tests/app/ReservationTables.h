// Rooms and reservations written into real tables in a folder as another program would:
// through datasets of their own, so that the windows' datasets see them as another user's
// records.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/datetime.h"
#include "storage/dataset/dbf.h"

namespace lodgera::fixtures {

struct TStayRow {
    platform::TDateTime Od, Do;  // Do 0: stored without a departure
    const char* Izba;
    const char* Priezvisko;
    bool Paid = false;
    double Cena = 0;
    int N1 = 0, N2 = 0, N3 = 0;
    const char* Strava = "";
};

// Rooms with their beds; an adult's night costs 10.
inline void AddRooms(const std::string& folder, std::initializer_list<std::pair<const char*, int>> rooms) {
    storage::TDbf t("rooms");
    t.SetFilePath(folder);
    t.SetTableName("IZBY.DBF");
    t.Open();
    for (const auto& [izba, beds] : rooms) {
        t.Append();
        t.FieldByName("IZBA").SetAsString(izba);
        t.FieldByName("KAPACITA").SetAsInteger(beds);
        t.FieldByName("CENA1").SetAsFloat(10);
        t.Post();
    }
}

// Reservations of the guest "Ján" with the surname given; the index D_OD kept.
inline void AddStays(const std::string& folder, std::initializer_list<TStayRow> stays) {
    storage::TDbf t("stays");
    t.SetFilePath(folder);
    t.SetTableName("RESERVE.DBF");
    t.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
    t.Open();
    for (const TStayRow& s : stays) {
        t.Append();
        t.FieldByName("D_OD").SetAsDateTime(s.Od);
        if (s.Do != 0) t.FieldByName("D_DO").SetAsDateTime(s.Do);
        t.FieldByName("IZBA").SetAsString(s.Izba);
        t.FieldByName("PRIEZVISKO").SetAsString(s.Priezvisko);
        t.FieldByName("MENO").SetAsString("Ján");
        t.FieldByName("ZAPLATENE").SetAsBoolean(s.Paid);
        t.FieldByName("CENA").SetAsFloat(s.Cena);
        if (s.N1) t.FieldByName("N1").SetAsInteger(s.N1);
        if (s.N2) t.FieldByName("N2").SetAsInteger(s.N2);
        if (s.N3) t.FieldByName("N3").SetAsInteger(s.N3);
        if (*s.Strava) t.FieldByName("STRAVA").SetAsString(s.Strava);
        t.Post();
    }
}

}  // namespace lodgera::fixtures
