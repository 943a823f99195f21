// The cost of the guest book window on a generated guest book: showing it (the default
// filter set, the table opened, the grid's walk over the listed stays, the first paint)
// and "&Sumár" over the default filter, each beside `dbftool count` with the same filter
// (the tool as a process, and its walk in this process). Times are medians of runs.
// Figures only; run: guestbook_bench [records] (default 100000).
#include <QAbstractButton>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "bench/guestbook_generator.h"
#include "datamodule/LodgeraDM.h"
#include "guestbook/GuestFilters.h"
#include "guestbook/Hostia.h"
#include "platform/clock.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"

namespace {

using namespace lodgera;
using Clock = std::chrono::steady_clock;

const char* const kSurnames[] = {"NOVÁK", "NOVOTNÝ", "ČERNÝ", "HORVÁTH", "KOVÁČ", "VARGA", "TÓTH", "ŠIMKO"};
constexpr int kRuns = 5;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double MedianOf(F run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(Milliseconds(start));
    }
    return Median(times);
}

// What `dbftool count FILE --filter EXPR` does: open, filter, walk to the end.
std::int64_t CountInProcess(const std::string& path, const std::string& filter) {
    storage::TDbf t("count");
    t.SetTableName(path);
    t.ReadOnly = true;
    t.Open();
    t.SetFilter(filter);
    t.SetFiltered(true);
    std::int64_t n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::TApplication app(argc, argv);
    const std::int64_t records = argc > 1 ? std::atoll(argv[1]) : 100000;
    // Arrivals are spread over 1000 days from 1 January 2015: on 15 March 2016 the
    // default filter lists the stays from 1 March 2016 on, about 57% of the book.
    const platform::TDateTime today = platform::EncodeDate(2016, 3, 15);
    const std::string filter = ui::DefaultGuestFilter(today);

    const bench::TBenchGuestBook book(records, {std::begin(kSurnames), std::end(kSurnames)}, 0);
    const std::string folder = book.Path().substr(0, book.Path().rfind('/') + 1);
    platform::TFakeDialogs dialogs;
    platform::TFakeClock clock(today + 0.5);
    platform::TFakeClipboard clipboard;
    auto objects = ui::StartUp(app, {dialogs, clock, clipboard, folder});
    ui::TLodgera1Form& main = *objects->Lodgera1Form;
    ui::THostiaForm& form = *objects->HostiaForm;
    auto* sum = form.findChild<QAbstractButton*>("BitBtnSum");

    // Showing the window as the program does after start-up or a backup: the table closed.
    const double show = MedianOf([&] {
        form.hide();
        objects->DM->CloseAllTables();
        main.ClientArea()->Dock(&form);
        QCoreApplication::processEvents();
        form.grab();
    });
    const double showAgain = MedianOf([&] {
        form.hide();
        main.ClientArea()->Dock(&form);
        QCoreApplication::processEvents();
        form.grab();
    });
    const double summary = MedianOf([&] {
        dialogs.ClearCalls();
        sum->click();
    });
    std::string message = dialogs.Calls().empty() ? std::string("(none)") : dialogs.Calls().back().Text;
    for (std::size_t at; (at = message.find("\r\n")) != std::string::npos;) message.replace(at, 2, "; ");

    std::int64_t counted = 0;
    const double inProcess = MedianOf([&] { counted = CountInProcess(book.Path(), filter); });
    const std::string command = std::string(DBFTOOL_PATH) + " count '" + book.Path() + "' --filter \"" + filter + "\" >/dev/null";
    const double tool = MedianOf([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "dbftool failed\n");
    });

    std::printf("guest book of %lld records, default filter %s: %lld listed\n", static_cast<long long>(records),
                filter.c_str(), static_cast<long long>(counted));
    std::printf("  showing the window (table opened, grid filled, painted): %8.2f ms  %5.2fx dbftool\n", show,
                show / tool);
    std::printf("  showing it again (table open):                           %8.2f ms  %5.2fx dbftool\n", showAgain,
                showAgain / tool);
    std::printf("  \"&Sumár\" over the default filter:                       %8.2f ms  %5.2fx dbftool\n", summary,
                summary / tool);
    std::printf("  dbftool count --filter as a process:                     %8.2f ms\n", tool);
    std::printf("  its filtered walk in this process:                       %8.2f ms\n", inProcess);
    std::printf("  summary message: %s\n", message.c_str());
    app.Terminate();
    return 0;
}
