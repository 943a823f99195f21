/*
 * Fills a folder with rooms and then with stays, each given to the room that falls free first. The
 * random numbers start from a fixed seed, so equal arguments give equal bookings. A later run can
 * reuse the table, and the end of the bookings is then read back from its records.
 */
#include "bench/reservation_generator.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "storage/dataset/dbf.h"
#include "tools/tablelayouts.h"

namespace lodgera::bench {

platform::TDateTime GenerateReservations(const std::string& folder, int reservations, int rooms) {
    tables::CreateMissingTables(folder);
    storage::TDbf roomTable("rooms");
    roomTable.SetFilePath(folder);
    roomTable.SetTableName("IZBY.DBF");
    roomTable.Open();
    for (int i = 1; i <= rooms; ++i) {
        roomTable.Append();
        roomTable.FieldByName("IZBA").SetAsString(std::to_string(100 + i));
        roomTable.FieldByName("KAPACITA").SetAsInteger(2 + i % 3);
        roomTable.Post();
    }
    storage::TDbf t("reserve");
    t.SetFilePath(folder);
    t.SetTableName("RESERVE.DBF");
    t.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
    t.Open();
    std::uint64_t dice = 20161215;
    auto below = [&](int n) {
        // A linear congruential step, wrapping modulo 2^64. The low bits of such a generator
        // repeat quickly, so the top 31 are used; the result lies in 0 to n - 1.
        dice = dice * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((dice >> 33) % static_cast<std::uint64_t>(n));
    };
    const platform::TDateTime start = platform::EncodeDate(2012, 1, 1);
    std::vector<platform::TDateTime> next(rooms);
    for (int r = 0; r < rooms; ++r) next[r] = start + below(10);
    static const char* const names[] = {"Novák", "Horváthová", "Kováč", "Šťastný", "Dvořák", "Černá", "Ľupták"};
    for (int i = 0; i < reservations; ++i) {
        // On a tie the lowest room wins. Taking the earliest free day each time keeps arrivals in
        // ascending order over all rooms.
        const int r = static_cast<int>(std::min_element(next.begin(), next.end()) - next.begin());
        const platform::TDateTime od = next[r], dd = od + 1 + below(7);
        t.Append();
        t.FieldByName("D_OD").SetAsDateTime(od);
        t.FieldByName("D_DO").SetAsDateTime(dd);
        t.FieldByName("IZBA").SetAsString(std::to_string(101 + r));
        t.FieldByName("PRIEZVISKO").SetAsString(names[i % 7]);
        t.FieldByName("MENO").SetAsString("Ján");
        t.FieldByName("N1").SetAsInteger(2);
        t.FieldByName("ZAPLATENE").SetAsBoolean(i % 3 != 0);
        t.FieldByName("CENA").SetAsFloat(100);
        t.Post();
        // An arrival on the 3rd with a draw of 4 leaves on the 8th; a gap of 2 then frees the room
        // on the 10th.
        next[r] = dd + below(5);
    }
    return *std::max_element(next.begin(), next.end());
}

platform::TDateTime ReservationsIn(const std::string& folder, int reservations, int rooms) {
    // A table already there is used as it is, whatever counts are passed.
    if (!QFile::exists(QString::fromStdString(folder + "RESERVE.DBF"))) GenerateReservations(folder, reservations, rooms);
    storage::TDbf t("reserve");
    t.SetFilePath(folder);
    t.SetTableName("RESERVE.DBF");
    t.ReadOnly = true;
    t.Open();
    platform::TDateTime end = 0;
    // All records are read because a later arrival may leave earlier; an empty table gives 0.
    for (t.First(); !t.Eof(); t.Next()) end = std::max(end, t.FieldByName("D_DO").AsDateTime());
    return end;
}

}  // namespace lodgera::bench
