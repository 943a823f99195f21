// The cost of the data grid: a generated guest book filtered to one month, shown in a
// grid (opening the dataset, the grid's one filtered walk, the first page painted), then
// paged from the first row to the last (Page Down, painting each page). Beside it, the
// same filtered count as `dbftool count` does it (in this process, and the tool itself
// as a second process). Reported: times (median of runs), records read per visible record
// while paging, and the memory that the open grid holds at several table sizes.
// Figures only; run: dbgrid_bench [records] (default 100000).
#include <QApplication>
#include <QKeyEvent>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/guestbook_generator.h"
#include "db/datasource.h"
#include "dbctrls/DBGrid.h"
#include "storage/dataset/dbf.h"
#include "storage/lang/dbfglobals.h"

namespace {

using namespace lodgera;
using Clock = std::chrono::steady_clock;

const char* const kMonth = "DTOS(D_OD)>='20160301' and DTOS(D_OD)<='20160331'";
const char* const kSurnames[] = {"NOVÁK", "NOVOTNÝ", "ČERNÝ", "HORVÁTH", "KOVÁČ", "VARGA", "TÓTH", "ŠIMKO"};
constexpr int kRuns = 5;

double ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

double HeapInUseKilobytes() { return static_cast<double>(mallinfo2().uordblks) / 1024.0; }

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

using bench::Median;

// A table dataset that counts the records it reads.
class TCountingDbf final : public storage::TDbf {
public:
    using TDbf::TDbf;
    ~TCountingDbf() override { Close(); }
    std::int64_t Reads = 0;

protected:
    db::TGetResult GetRecord(std::uint8_t* buffer, db::TGetMode mode) override {
        ++Reads;
        return TDbf::GetRecord(buffer, mode);
    }
};

// What `dbftool count FILE --filter EXPR` does: open, filter, walk to the end.
std::int64_t CountInProcess(const std::string& path) {
    storage::TDbf t("count");
    t.SetTableName(path);
    t.ReadOnly = true;
    t.Open();
    t.SetFilter(kMonth);
    t.SetFiltered(true);
    std::int64_t n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
}

double DbftoolMilliseconds(const std::string& path) {
    const std::string command =
        std::string(DBFTOOL_PATH) + " count '" + path + "' --filter \"" + kMonth + "\" > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return Milliseconds(start);
}

struct TGridFigures {
    double OpenMs = 0;
    double DatasetMs = 0;  // of OpenMs: the dataset's open
    double RowsMs = 0;     // of OpenMs: the grid's walk for its rows
    double PagingMs = 0;
    int Rows = 0;
    int Pages = 0;
    std::int64_t OpenReads = 0;
    std::int64_t PagingReads = 0;
    double HeapKb = 0;  // heap in use added by the open grid after paging
    double RssKb = 0;   // resident memory added
};

void Paint(QWidget& w) {
    w.repaint();
    QApplication::processEvents();
}

// Opens a grid with the guest book window's columns on the filtered table and pages
// through it.
TGridFigures OpenAndPage(const std::string& path) {
    TGridFigures f;
    const double heapBefore = HeapInUseKilobytes();
    const double rssBefore = ResidentKilobytes();
    TCountingDbf t("THostia");
    t.SetTableName(path);
    db::TDataSource source(&t);
    ui::TDBGrid grid;
    grid.SetOptions({ui::dgTitles, ui::dgIndicator, ui::dgColumnResize, ui::dgColLines, ui::dgRowLines,
                     ui::dgRowSelect, ui::dgConfirmDelete});
    grid.SetColumns({{"Priezvisko", "PRIEZVISKO", 88}, {"Meno", "MENO", -1}, {"Dátum nar.", "D_NAR", 62},
                     {"OP", "OP", -1}, {"MESTO", "MESTO", -1}});
    grid.resize(600, 420);
    grid.show();
    QApplication::processEvents();

    const auto start = Clock::now();
    t.SetFilter(kMonth);
    t.SetFiltered(true);
    t.Open();
    f.DatasetMs = Milliseconds(start);
    grid.SetDataSource(&source);
    f.RowsMs = Milliseconds(start) - f.DatasetMs;
    Paint(grid);
    f.OpenMs = Milliseconds(start);
    f.OpenReads = t.Reads;
    f.Rows = grid.model()->rowCount();

    const auto pagingStart = Clock::now();
    const std::int64_t before = t.Reads;
    while (grid.currentIndex().row() < f.Rows - 1) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&grid, &down);
        Paint(grid);
        ++f.Pages;
    }
    f.PagingMs = Milliseconds(pagingStart);
    f.PagingReads = t.Reads - before;
    f.HeapKb = HeapInUseKilobytes() - heapBefore;
    f.RssKb = ResidentKilobytes() - rssBefore;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    storage::DbfGlobals() = storage::TDbfGlobals::ForLocale("sk_SK");
    const std::int64_t records = argc > 1 ? std::atoll(argv[1]) : 100000;
    const std::vector<const char*> surnames(std::begin(kSurnames), std::end(kSurnames));

    {
        const bench::TBenchGuestBook book(records, surnames, 50);
        OpenAndPage(book.Path());  // warm-up: fonts, page cache
        std::vector<double> count, tool, open, dataset, rows, paging;
        std::int64_t counted = 0;
        TGridFigures f;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            counted = CountInProcess(book.Path());
            count.push_back(Milliseconds(start));
            tool.push_back(DbftoolMilliseconds(book.Path()));
            f = OpenAndPage(book.Path());
            open.push_back(f.OpenMs);
            dataset.push_back(f.DatasetMs);
            rows.push_back(f.RowsMs);
            paging.push_back(f.PagingMs);
        }
        std::printf("guest book of %lld records, filter %s: %lld visible records\n",
                    static_cast<long long>(records), kMonth, static_cast<long long>(counted));
        std::printf("  filtered count in this process (dbftool count's walk): %8.2f ms\n", Median(count));
        std::printf("  dbftool count as a process (its start-up included):   %8.2f ms\n", Median(tool));
        std::printf("  grid opening (dataset open, rows, first page painted): %8.2f ms = %.2f x the count\n",
                    Median(open), Median(open) / Median(count));
        std::printf("    of which the dataset's open %.2f ms, the grid's rows %.2f ms, the first page %.2f ms\n",
                    Median(dataset), Median(rows), Median(open) - Median(dataset) - Median(rows));
        std::printf("  rows %d; records read while opening %lld (%.3f per row)\n", f.Rows,
                    static_cast<long long>(f.OpenReads), static_cast<double>(f.OpenReads) / std::max(f.Rows, 1));
        std::printf("  paging first -> last: %d pages in %.2f ms (%.3f ms a page)\n", f.Pages, Median(paging),
                    Median(paging) / std::max(f.Pages, 1));
        std::printf("  records read while paging: %lld = %.2f per row\n", static_cast<long long>(f.PagingReads),
                    static_cast<double>(f.PagingReads) / std::max(f.Rows, 1));
    }

    // The memory the open grid holds after paging, for growing tables with the same month
    // filter (the generator spreads arrivals over 1000 days, so the rows grow with the
    // table): heap in use (dataset, grid, rows) and resident memory added.
    std::printf("memory held by the open grid after paging:\n");
    for (const std::int64_t n : {records / 4, records, records * 4}) {
        const bench::TBenchGuestBook book(n, surnames, 50);
        const TGridFigures f = OpenAndPage(book.Path());
        std::printf("  %8lld records, %6d rows: heap %7.0f kB (%.1f bytes a row), resident %+7.0f kB\n",
                    static_cast<long long>(n), f.Rows, f.HeapKb, f.HeapKb * 1024 / std::max(f.Rows, 1), f.RssKb);
    }
    return 0;
}
