// Real tables for the data-aware controls' tests: the program's three tables in a
// temporary folder, opened through table datasets, and a few ways to fill them.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "db/datasource.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "storage/dataset/dbf.h"
#include "tools/tablelayouts.h"

namespace lodgera::ui::test {

class TTables {
public:
    TTables() {
        platform::FormatSettings().ShortDateFormat = "d.m.yyyy";
        platform::FormatSettings().DateSeparator = '.';
        tables::CreateMissingTables(Folder());
    }
    std::string Folder() const { return dir_.path().toStdString() + "/"; }

    // A table dataset on one of the program's tables (not opened).
    std::unique_ptr<storage::TDbf> Table(const char* fileName, const char* name) const {
        auto t = std::make_unique<storage::TDbf>(name);
        t->SetFilePath(Folder());
        t->SetTableName(fileName);
        return t;
    }

private:
    QTemporaryDir dir_;
};

// Guest i (from 0): surname "HOST" and five digits, first name "Jan", arrival on
// 1.1.2016 + (i % 50) days, departure a day later. Appended through the dataset.
inline void FillGuests(storage::TDbf& t, int count) {
    const double first = platform::EncodeDate(2016, 1, 1);
    for (int i = 0; i < count; ++i) {
        t.Append();
        char name[16];
        std::snprintf(name, sizeof name, "HOST%05d", i);
        t.FieldByName("PRIEZVISKO").SetAsString(name);
        t.FieldByName("MENO").SetAsString("Jan");
        t.FieldByName("D_OD").SetAsDateTime(first + i % 50);
        t.FieldByName("D_DO").SetAsDateTime(first + i % 50 + 1);
        t.Post();
    }
}

// What another user reads in the file now: the field's text of physical record recNo.
inline std::string StoredText(const TTables& tables, const char* fileName, std::int64_t recNo, const char* field) {
    auto t = tables.Table(fileName, "check");
    t->ReadOnly = true;
    t->Open();
    t->SetRecNo(recNo);
    return t->FieldByName(field).AsString();
}

}  // namespace lodgera::ui::test
