// Real tables of the program in a temporary folder, and typing helpers, for the tests of
// the field controls.
#pragma once

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "storage/dataset/dbf.h"
#include "tools/tablelayouts.h"

namespace lodgera::testing {

class TTables {
public:
    TTables() { tables::CreateMissingTables(dir_.path().toStdString()); }

    // The table opened as a dataset of its own (each its own file handle).
    std::unique_ptr<storage::TDbf> Open(const char* tableName) {
        auto ds = std::make_unique<storage::TDbf>(tableName);
        ds->SetTableName(tableName);
        ds->SetFilePath(dir_.path().toStdString());
        ds->SetClock(&clock_);
        ds->Open();
        return ds;
    }

    platform::TFakeClock& Clock() { return clock_; }

private:
    QTemporaryDir dir_;
    platform::TFakeClock clock_{platform::EncodeDate(2016, 3, 10)};
};

// Appends and posts one record: pairs of field name and text.
inline void AddRecord(db::TDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> values) {
    ds.Append();
    for (const auto& [name, text] : values) ds.FieldByName(name).SetAsString(text);
    ds.Post();
}

// Types text with real key events, letters outside Latin-1 included (QTest::keyClicks
// sends Latin-1 only).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

// Shows a widget in a window of its own and gives it the keyboard focus.
inline bool ShowFocused(QWidget& widget) {
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) return false;
    widget.activateWindow();
    widget.setFocus();
    return QTest::qWaitForWindowActive(&widget) && widget.hasFocus();
}

}  // namespace lodgera::testing
