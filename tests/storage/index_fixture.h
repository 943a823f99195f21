// Helpers of the index tests: a reservations-like table (D_OD date, IZBA room, NAME text
// of 100 characters for deep trees, NUM number) with its index file beside it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage_fixture.h"

namespace lodgera::storage::test {

// A fixed moment for the date bytes of headers: 15 December 2026.
inline const platform::TFakeClock& IndexTestClock() {
    static const platform::TFakeClock clock(platform::EncodeDate(2026, 12, 15));
    return clock;
}

inline void CreateReservations(const std::string& path, std::uint8_t language = 0x57, int level = 4) {
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("D_OD", 'D', 8, 0, level));
    defs.Add(DefineNativeField("IZBA", 'C', 3, 0, level));
    defs.Add(DefineNativeField("NAME", 'C', 100, 0, level));
    defs.Add(DefineNativeField("NUM", 'N', 10, 2, level));
    TDbfFile::CreateTable(path, level, language, defs);
}

// One record image of the table.
struct TReservation {
    int Year = 2016, Month = 3, Day = 4;
    std::string Room = "7";
    std::string Name = {};
    double Num = 0;
};

inline std::vector<char> RecordOf(const TDbfFile& t, const TReservation& r) {
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    t.InitRecord(rec.data());
    if (r.Year > 0)
        t.SetFieldData(*t.FindField("D_OD"), rec.data(),
                       TFieldValue::OfDate(platform::EncodeDate(r.Year, r.Month, r.Day)));
    t.SetFieldData(*t.FindField("IZBA"), rec.data(), TFieldValue::OfText(r.Room));
    t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText(r.Name));
    t.SetFieldData(*t.FindField("NUM"), rec.data(), TFieldValue::OfFloat(r.Num));
    return rec;
}

inline std::string MdxName(const std::string& dbf) { return dbf.substr(0, dbf.size() - 4) + ".MDX"; }

// Opens (creating when missing) an index file of an open table, in the table's mode.
inline std::unique_ptr<TIndexFile> OpenIndex(TDbfFile& table, const std::string& name) {
    auto x = std::make_unique<TIndexFile>(table);
    x->SetClock(&IndexTestClock());
    x->SetFileName(name);
    x->SetAutoCreate(true);
    x->Open();
    return x;
}

// The record numbers in the walk order of the selected tag.
inline std::vector<std::int64_t> Walk(TIndexFile& x) {
    std::vector<std::int64_t> order;
    x.First();
    while (x.Next()) order.push_back(x.PhysicalRecNo());
    return order;
}

inline std::vector<std::int64_t> WalkBack(TIndexFile& x) {
    std::vector<std::int64_t> order;
    x.Last();
    while (x.Prev()) order.push_back(x.PhysicalRecNo());
    return order;
}

// A reservations table in a fresh folder with the tags NAME and D_OD of its production
// index and `count` records named N0, N1, ... (made exclusively, before each test).
class TIndexedReservationsTest : public ::testing::Test {
protected:
    explicit TIndexedReservationsTest(int count) : count_(count) {}

    void SetUp() override {
        CreateReservations(path_);
        TDbfFile t;
        Open(t, TPagedFileMode::pfExclusiveOpen);
        t.OpenIndex("NAME", "NAME", true, {});
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        for (int i = 0; i < count_; ++i) Add(t, "N" + std::to_string(i), i + 1);
    }

    void Open(TDbfFile& t, TPagedFileMode mode = TPagedFileMode::pfSharedOpen) {
        t.SetFileName(path_);
        t.SetMode(mode);
        t.Open();
    }

    static std::int64_t Add(TDbfFile& t, const std::string& name, double num, int day = 4) {
        std::vector<char> rec = RecordOf(t, {2016, 3, day, "7", name, num});
        return t.Insert(rec.data());
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("RESERVE.DBF");

private:
    int count_;
};

}  // namespace lodgera::storage::test
