// Choosing a month in the reservation window on 100,000 reservations, beside dbftool count
// with the same filter.
//   period change   the period box's choice: the reservations table closed, filtered to the
//                   month's shown days and reopened in the order of its index, the columns
//                   and header rows written and the calendar filled (no painting)
//   dbftool count   `dbftool count RESERVE.DBF --filter <the same filter> --case-insensitive`
//                   run as a process, wall time
// Each figure is the median of several runs over four months spread over the table.
// A plain timing program: figures printed, never pass/fail.
//   reserve_period_bench [--tables DIR] [--runs N] [--dbftool PATH]
// With --tables the table is generated into DIR once and reused by later runs.
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/bench_timing.h"
#include "bench/reservation_generator.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/StringGrid.h"
#include "platform/clock.h"
#include "platform/fake_dialogs.h"
#include "reservations/CalendarText.h"
#include "reservations/Reserve.h"
#include "tools/tablelayouts.h"

namespace {

using namespace lodgera;

constexpr int kReservations = 100000;
constexpr int kRooms = 60;

using bench::CpuSeconds;
using bench::Median;
using bench::Seconds;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const bench::TTableBenchArgs options =
        bench::ParseTableBenchArgs(app.arguments(), dir.path().toStdString() + "/", 5, QStringLiteral(LODGERA_DBFTOOL));
    const std::string& folder = options.Folder;
    const int runs = options.Runs;
    const QString& dbftool = options.Dbftool;
    auto t0 = std::chrono::steady_clock::now();
    const platform::TDateTime end = bench::ReservationsIn(folder, kReservations, kRooms);
    const platform::TDateParts last = platform::DecodeDate(end);
    std::printf("table: %d reservations in %d rooms, to %d/%d, ready in %.1f s\n", kReservations, kRooms,
                last.Month, last.Year, Seconds(t0));

    // Today a year before the end, so that the period box reaches months across the table.
    platform::TFakeDialogs dialogs;
    platform::TFakeClock clock(platform::IncMonth(end, -12));
    ui::TDM dm(clock, dialogs, folder);
    ui::TReserveForm form(dm, dialogs);
    form.resize(1000, 700);
    form.show();
    auto* box = form.findChild<QComboBox*>("cbObdobie");
    auto* grid = form.findChild<ui::TStringGrid*>("Grid");

    std::vector<double> change, count, changeCpu, countCpu;
    long long records = 0;
    for (int run = 0; run < runs; ++run) {
        for (int item : {0, 4, 9, box->count() - 1}) {
            box->setCurrentIndex(item);
            t0 = std::chrono::steady_clock::now();
            double cpu = CpuSeconds(RUSAGE_SELF);
            emit box->activated(item);
            change.push_back(Seconds(t0));
            changeCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);

            const std::string filter = ui::PeriodFilter(form.ColToDate(1), form.ColToDate(grid->ColCount() - 1));
            QProcess process;
            t0 = std::chrono::steady_clock::now();
            cpu = CpuSeconds(RUSAGE_CHILDREN);
            process.start(dbftool, {"count", QString::fromStdString(folder + "RESERVE.DBF"), "--filter",
                                    QString::fromStdString(filter), "--case-insensitive"});
            process.waitForFinished(-1);
            count.push_back(Seconds(t0));
            countCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
            if (run == 0) records += process.readAllStandardOutput().trimmed().toLongLong();
        }
    }
    std::printf("months: %s, %s, %s, %s; %lld reservations shown in all\n", qPrintable(box->itemText(0)),
                qPrintable(box->itemText(4)), qPrintable(box->itemText(9)), qPrintable(box->itemText(box->count() - 1)),
                records);
    const double c = Median(change), d = Median(count), cc = Median(changeCpu), dc = Median(countCpu);
    std::printf("                wall ms   cpu ms  (medians of %zu)\n", change.size());
    std::printf("period change  %8.1f %8.1f\n", c * 1000, cc * 1000);
    std::printf("dbftool count  %8.1f %8.1f\n", d * 1000, dc * 1000);
    std::printf("ratio          %8.2f %8.2f\n", c / d, cc / dc);
    return 0;
}
