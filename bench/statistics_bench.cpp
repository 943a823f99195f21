// The year's statements on a generated guest house, each beside `dbftool count` with a
// filter that selects the same records (the tool run as a process, wall and processor
// time):
//   tax statement   1,000,000 guests (arrivals over 1000 days from 1 January 2015), the
//                   year 2016: the guest book read under the year's filter, each stay split
//                   into its months and the tax rule applied
//   occupancy       100,000 reservations of 60 rooms (from 2012 on, booked in the order of
//                   arrival), a year in the middle: read in the order of the index D_OD, the
//                   stays that ended before the year skipped, the walk ending after it
// Figures are medians of several runs. A plain timing program: figures, never pass/fail.
//   statistics_bench [--guests N] [--runs N]
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/guestbook_generator.h"
#include "bench/reservation_generator.h"
#include "platform/datetime.h"
#include "statistics/Occupancy.h"
#include "statistics/TaxStatement.h"
#include "storage/dataset/dbf.h"
#include "tools/tablelayouts.h"

namespace {

using namespace lodgera;
using Clock = bench::TClock;
using bench::CpuSeconds;
using bench::Median;
using bench::Seconds;

constexpr int kReservations = 100000;
constexpr int kRooms = 60;

struct TFigures {
    std::vector<double> Wall, Cpu;
};

template <class F>
void Time(TFigures& f, F run) {
    const Clock::time_point t0 = Clock::now();
    const double cpu = CpuSeconds(RUSAGE_SELF);
    run();
    f.Wall.push_back(Seconds(t0));
    f.Cpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
}

long long Count(TFigures& f, const QString& dbftool, const std::string& table, const std::string& filter) {
    QProcess process;
    const Clock::time_point t0 = Clock::now();
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    process.start(dbftool, {"count", QString::fromStdString(table), "--filter", QString::fromStdString(filter)});
    process.waitForFinished(-1);
    f.Wall.push_back(Seconds(t0));
    f.Cpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
    return process.readAllStandardOutput().trimmed().toLongLong();
}

void Print(const char* what, const TFigures& mine, const TFigures& count) {
    const double w = Median(mine.Wall), c = Median(mine.Cpu), dw = Median(count.Wall), dc = Median(count.Cpu);
    std::printf("%-16s %8.1f %8.1f\n", what, w * 1000, c * 1000);
    std::printf("%-16s %8.1f %8.1f\n", "dbftool count", dw * 1000, dc * 1000);
    std::printf("%-16s %8.2f %8.2f\n", "ratio", w / dw, c / dc);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dbftool = QStringLiteral(DBFTOOL_PATH);
    long long guests = 1000000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--guests") guests = args[i + 1].toLongLong();
        if (args[i] == "--runs") runs = args[i + 1].toInt();
    }

    {
        Clock::time_point t0 = Clock::now();
        static const std::vector<const char*> names{"NOVÁK", "KOVÁČ", "ČERNÝ", "HORVÁTH", "ŠIMKO"};
        const bench::TBenchGuestBook book(guests, names, 0);
        std::printf("guest book: %lld guests, ready in %.1f s\n", guests, Seconds(t0));
        storage::TDbf hostia("hostia");
        hostia.SetTableName(book.Path());
        TFigures mine, count;
        long long selected = 0;
        statistics::TTaxStatement s;
        for (int run = 0; run < runs; ++run) {
            Time(mine, [&] { s = statistics::ReadTaxStatement(hostia, 2016); });
            selected = Count(count, dbftool, book.Path(), statistics::TaxYearFilter(2016));
        }
        std::printf("2016: %lld stays selected; statement: %d guests, %d nights\n", selected, s.Total.Guests,
                    s.Total.Nights);
        std::printf("                  wall ms   cpu ms  (medians of %d)\n", runs);
        Print("tax statement", mine, count);
    }
    {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        Clock::time_point t0 = Clock::now();
        const platform::TDateTime end = bench::GenerateReservations(folder, kReservations, kRooms);
        const int first = platform::DecodeDate(platform::EncodeDate(2012, 1, 1)).Year;
        const int last = platform::DecodeDate(end).Year;
        const int year = (first + last) / 2;
        std::printf("\nreservations: %d in %d rooms, %d to %d, ready in %.1f s\n", kReservations, kRooms, first, last,
                    Seconds(t0));
        storage::TDbf rooms("rooms"), reserve("reserve");
        rooms.SetFilePath(folder);
        rooms.SetTableName("IZBY.DBF");
        reserve.SetFilePath(folder);
        reserve.SetTableName("RESERVE.DBF");
        TFigures mine, count;
        long long selected = 0;
        statistics::TOccupancy o;
        for (int run = 0; run < runs; ++run) {
            Time(mine, [&] { o = statistics::ReadOccupancy(rooms, reserve, year); });
            selected = Count(count, dbftool, folder + "RESERVE.DBF", statistics::OccupancyYearFilter(year));
        }
        std::printf("%d: %lld reservations selected; %d room-nights sold of %d\n", year, selected, o.Total.Sold,
                    o.Total.Available);
        std::printf("                  wall ms   cpu ms  (medians of %d)\n", runs);
        Print("occupancy", mine, count);
    }
    return 0;
}
