// Real guest tables in a temporary folder with the data module over them, for the guest
// book's tests: guests are written with their fields as texts (dates "d.m.yyyy").
#pragma once

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/LodgeraDM.h"
#include "platform/clock.h"
#include "platform/fake_dialogs.h"
#include "tools/tablelayouts.h"

namespace lodgera::fixtures {

using TGuestFields = std::vector<std::pair<const char*, std::string>>;

class TGuestBookTables {
    QTemporaryDir dir_;  // first made, last removed

public:
    explicit TGuestBookTables(platform::TDateTime today) : clock(today) {
        tables::CreateMissingTables(Folder());
        dm = std::make_unique<ui::TDM>(clock, dialogs, Folder());
    }
    std::string Folder() const { return dir_.path().toStdString() + "/"; }

    // Appends saved guests through a dataset of its own, so that the guest book's
    // dataset sees them as another user's records.
    void AddGuests(std::initializer_list<TGuestFields> guests) {
        storage::TDbf t("writer");
        t.SetTableName("HOSTIA.DBF");
        t.SetFilePath(Folder());
        t.Open();
        for (const TGuestFields& guest : guests) {
            t.Append();
            for (const auto& [field, text] : guest) t.FieldByName(field).SetAsString(text);
            t.Post();
        }
        t.Close();
    }
    // A field of every record in the guest table's file, read through a dataset of its own.
    std::vector<std::string> Stored(const char* field) {
        storage::TDbf t("reader");
        t.SetTableName("HOSTIA.DBF");
        t.SetFilePath(Folder());
        t.Open();
        return Column(t, field);
    }
    // A field of every listed record of a dataset, in its order.
    static std::vector<std::string> Column(db::TDataSet& ds, const char* field) {
        std::vector<std::string> texts;
        const db::TBookmark here = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next()) texts.push_back(ds.FieldByName(field).AsString());
        ds.GotoBookmark(here);
        return texts;
    }

    platform::TFakeClock clock;
    platform::TFakeDialogs dialogs;
    std::unique_ptr<ui::TDM> dm;
};

}  // namespace lodgera::fixtures
