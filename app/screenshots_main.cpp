// Writes PNG pictures of the main window, alone and with each docked window, and of the
// rooms dialog into a folder, without a display (QT_QPA_PLATFORM=offscreen); the two
// docked windows also at 1920 x 1080 (reservations-large.png, guestbook-large.png).
//   lodgera_screenshots OUT [--tables DIR] [--today YYYY-MM-DD]
// Without --tables the demo guest house is made in a temporary folder; the clock stands
// on --today (default 15 June 2026), so the same arguments give the same pictures.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/Application.h"
#include "app/DateLiterals.h"
#include "app/LodgeraDM.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "frontdesk/Dnes.h"
#include "dbctrls/StringGrid.h"
#include "guestbook/Hostia.h"
#include "maintenance/BackupPictures.h"
#include "platform/clock.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "platform/qt/translation.h"
#include "printing/PrintingPictures.h"
#include "reservations/Reserve.h"
#include "rooms/Izby.h"
#include "statistics/StatisticsPictures.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

namespace {

// A drag over three free days of a room after today's column, as the receptionist makes a
// selection, so that the picture shows its read-out.
void SelectFreeDays(lodgera::ui::TStringGrid& grid, int fromCol) {
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        for (int col = fromCol; col + 2 < grid.ColCount(); ++col) {
            if (!grid.Cells(col, row).isEmpty() || !grid.Cells(col + 1, row).isEmpty() ||
                !grid.Cells(col + 2, row).isEmpty() || grid.CellRect(col + 2, row).isEmpty()) {
                continue;
            }
            const QPoint from = grid.CellRect(col, row).center(), to = grid.CellRect(col + 2, row).center();
            QWidget* area = grid.viewport();
            QMouseEvent press(QEvent::MouseButtonPress, from, area->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
            QMouseEvent move(QEvent::MouseMove, to, area->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QMouseEvent release(QEvent::MouseButtonRelease, to, area->mapToGlobal(to), Qt::LeftButton, {}, {});
            QCoreApplication::sendEvent(area, &press);
            QCoreApplication::sendEvent(area, &move);
            QCoreApplication::sendEvent(area, &release);
            return;
        }
    }
}

int Usage() {
    std::fprintf(stderr, "usage: lodgera_screenshots OUT [--tables DIR] [--today YYYY-MM-DD]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lodgera;
    // A screen of 1920 x 1080, so that the main window opens at its start size and the
    // large pictures fit.
    QTemporaryDir screenConfig;
    if (const QByteArray platform = qgetenv("QT_QPA_PLATFORM"); platform.isEmpty() || platform == "offscreen") {
        QFile config(screenConfig.filePath("screen.json"));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.close();
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    ui::TApplication app(argc, argv);
    ui::InstallTranslations(app);
    QString folder = QStringLiteral("screenshots");
    std::string tablesFolder;
    platform::TDateTime today = platform::EncodeDate(2026, 6, 15);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tables") == 0 && i + 1 < argc) {
            tablesFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--today") == 0 && i + 1 < argc) {
            int y = 0, m = 0, d = 0;
            if (std::sscanf(argv[++i], "%4d-%2d-%2d", &y, &m, &d) != 3 || !platform::TryEncodeDate(y, m, d, today)) {
                return Usage();
            }
        } else if (argv[i][0] == '-') {
            return Usage();
        } else {
            folder = QString::fromLocal8Bit(argv[i]);
        }
    }
    QDir().mkpath(folder);
    QTemporaryDir demo;
    // Settings of a run of its own (no last backup), so that the pictures do not depend on
    // the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, demo.path());
    if (tablesFolder.empty()) {
        tablesFolder = demo.path().toStdString();
        tables::CreateMissingTables(tablesFolder);
        tables::FillDemoTables(tablesFolder, today);
    }

    platform::TFakeDialogs dialogs;
    platform::TFakeClock clock(today + 0.5);
    platform::TFakeClipboard clipboard;
    auto objects = ui::StartUp(app, {dialogs, clock, clipboard, tablesFolder});
    ui::TLodgera1Form& main = *objects->Lodgera1Form;

    const auto shoot = [&](const char* name, QWidget* window = nullptr) {
        QCoreApplication::processEvents();
        const QString path = folder + "/" + name;
        if (!(window ? window : &main)->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    const auto choose = [&](const char* action) {
        if (auto* a = main.findChild<QAction*>(action)) a->trigger();
    };
    bool ok = shoot("main.png");
    choose("Knihahost1");
    ok = shoot("guestbook.png") && ok;
    if (auto* filter = objects->HostiaForm->findChild<QAbstractButton*>("BitBtnFilter")) {
        filter->click();
        ok = shoot("guestbook-filter.png") && ok;
        filter->click();
    }
    choose("Rezervcie1");
    if (auto* grid = objects->ReserveForm->findChild<ui::TStringGrid*>("Grid")) {
        SelectFreeDays(*grid, objects->ReserveForm->DateToCol(today) + 1);
    }
    ok = shoot("reservations.png") && ok;
    // Both windows on a large screen.
    const QRect startGeometry = main.geometry();
    main.resize(1920, 1080);
    ok = shoot("reservations-large.png") && ok;
    choose("Knihahost1");
    ok = shoot("guestbook-large.png") && ok;
    main.setGeometry(startGeometry);
    // The day's lists on the first day from today on with an unpaid departure, its first
    // arrival chosen.
    choose("Dnes1");
    ui::TDnesForm& dnes = *objects->DnesForm;
    for (int k = 0; k < 14; ++k) {
        dnes.SetDay(today + k);
        if (auto* title = dnes.findChild<QLabel*>("LabelOdchody"); title && title->text().contains("nezaplatené")) break;
    }
    if (auto* arrivals = dnes.findChild<QTableView*>("gridPrichody"); arrivals && arrivals->model()->rowCount() > 0) {
        arrivals->selectRow(0);
    }
    ok = shoot("today.png") && ok;
    objects->IzbyForm->open();
    ok = shoot("rooms.png", objects->IzbyForm) && ok;
    objects->IzbyForm->close();
    // The report and the form over the guest book as its window shows it.
    storage::TDbf& hostia = objects->DM->THostia;
    if (!hostia.Active()) {
        const platform::TDateParts day = platform::DecodeDate(clock.Today() - 10);
        hostia.SetFilter("dtos(D_OD)>=" + ui::DateToFilterLiteral(platform::EncodeDate(day.Year, day.Month, 1)));
        hostia.SetFiltered(true);
        hostia.Open();
    }
    ok = printing::WritePrintingPictures(folder.toStdString(), hostia, clock) && ok;
    ok = ui::WriteStatisticsPictures(folder.toStdString(), *objects->DM) && ok;
    ok = ui::WriteBackupPictures(folder.toStdString(), *objects->DM) && ok;  // closes the tables
    app.Terminate();
    return ok ? 0 : 1;
}
