// Opening the day's window ("Dnes") on 100,000 reservations, beside dbftool count with a
// filter selecting the same records (every reservation that touches the day).
//   opening         the window shown: the day's three lists read from the reservations
//                   table through its index D_OD up to the day, and put into the window's
//                   lists (no painting)
//   dbftool count   `dbftool count RESERVE.DBF --filter <touching the day> --case-insensitive`
//                   run as a process, wall time
// Each figure is the median of several runs, for days near the table's start, in its
// middle, a year before its end (as the reservation bench's today) and at its end.
// A plain timing program: figures printed, never pass/fail.
//   dnes_bench [--tables DIR] [--runs N] [--dbftool PATH]
// With --tables the table is generated into DIR once and reused by later runs.
#include <QApplication>
#include <QLabel>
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
#include "frontdesk/Dnes.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/fake_dialogs.h"
#include "reservations/CalendarText.h"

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
        bench::ParseTableBenchArgs(app.arguments(), dir.path().toStdString() + "/", 7, QStringLiteral(LODGERA_DBFTOOL));
    const std::string& folder = options.Folder;
    const int runs = options.Runs;
    const QString& dbftool = options.Dbftool;
    auto t0 = std::chrono::steady_clock::now();
    const platform::TDateTime end = bench::ReservationsIn(folder, kReservations, kRooms);
    const platform::TDateTime start = platform::EncodeDate(2012, 1, 1);
    std::printf("table: %d reservations in %d rooms, %s to %s, ready in %.1f s\n", kReservations, kRooms,
                platform::DateToStr(start).c_str(), platform::DateToStr(end).c_str(), Seconds(t0));

    platform::TFakeDialogs dialogs;
    platform::TFakeClock clock(start);
    ui::TDM dm(clock, dialogs, folder);
    ui::TDnesForm form(dm, dialogs);
    form.resize(860, 600);

    const struct {
        const char* name;
        platform::TDateTime day;
    } days[] = {{"start + 30 days", start + 30},
                {"middle", std::trunc((start + end) / 2)},
                {"end - 1 year", platform::IncMonth(std::trunc(end), -12)},
                {"end - 3 days", std::trunc(end) - 3}};
    std::printf("%-16s %7s %7s %10s %10s %10s %10s %7s %7s\n", "day", "shown", "count", "open ms", "count ms",
                "open cpu", "count cpu", "ratio", "cpu");
    for (const auto& d : days) {
        clock.Set(d.day + 0.5);
        std::vector<double> open, count, openCpu, countCpu;
        long long shown = 0, counted = 0;
        for (int run = 0; run < runs; ++run) {
            form.hide();
            t0 = std::chrono::steady_clock::now();
            double cpu = CpuSeconds(RUSAGE_SELF);
            form.show();
            open.push_back(Seconds(t0));
            openCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);

            QProcess process;
            const std::string filter = ui::PeriodFilter(d.day, d.day);
            t0 = std::chrono::steady_clock::now();
            cpu = CpuSeconds(RUSAGE_CHILDREN);
            process.start(dbftool, {"count", QString::fromStdString(folder + "RESERVE.DBF"), "--filter",
                                    QString::fromStdString(filter), "--case-insensitive"});
            process.waitForFinished(-1);
            count.push_back(Seconds(t0));
            countCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
            if (run == 0) {
                counted = process.readAllStandardOutput().trimmed().toLongLong();
                // A stay of no nights stands among the arrivals and the departures.
                const ui::TDayLists lists = ui::ReadDayLists(dm.TReserve, d.day);
                shown = static_cast<long long>(lists.Arrivals.size() + lists.Staying.size());
                for (const ui::TDayReservation& r : lists.Departures) shown += r.Nights == 0 ? 0 : 1;
            }
        }
        const double o = Median(open), c = Median(count), oc = Median(openCpu), cc = Median(countCpu);
        std::printf("%-16s %7lld %7lld %10.1f %10.1f %10.1f %10.1f %7.2f %7.2f\n", d.name, shown, counted, o * 1000,
                    c * 1000, oc * 1000, cc * 1000, o / c, oc / cc);
    }
    std::printf("(medians of %d runs; ratio = opening / dbftool count)\n", runs);
    return 0;
}
