// Building the guest book report (both passes) over 1,000 and 10,000 guests: time per
// record and the memory of the built pages (drawing lists, no page images).
// Usage: report_bench   (runs on the offscreen platform)
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "guestbook_generator.h"
#include "platform/clock.h"
#include "printing/HostiaPrinting.h"
#include "storage/dataset/dbf.h"

using namespace lodgera;

namespace {

// Capacities are summed rather than sizes, so reserved but unused room counts too. A text of
// capacity 15 or less is taken to lie inside the item, already counted; one of capacity 30 adds 31
// bytes with its terminator.
std::size_t PageBytes(const printing::report::TBuiltReport& report) {
    std::size_t bytes = 0;
    for (const auto& page : report.Pages) {
        bytes += page.Items.capacity() * sizeof(printing::report::TPageItem);
        for (const auto& item : page.Items)
            if (item.Text.capacity() > 15) bytes += item.Text.capacity() + 1;
    }
    return bytes;
}

// Linux gives ru_maxrss in kilobytes as a high-water mark of the whole process: it never falls, so
// the second row's figure also covers the first row's work.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, whose construction chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::TFakeClock clock(platform::EncodeDate(2016, 4, 2));
    std::printf("%8s %8s %7s %9s %12s %14s %12s %12s\n", "guests", "records", "pages", "items", "best ms",
                "us/record", "pages KiB", "peak RSS KiB");
    for (const std::int64_t guests : {1000, 10000}) {
        // Whole blocks of 256 turn 1000 guests into 1024 records and 10000 into 10240. Declared
        // before hostia, the book is destroyed after it, so the file outlives the table open on
        // it.
        bench::TBenchGuestBook book(guests, {"NOVÁK", "KOVÁČ", "HORVÁTH", "VARGA", "TÓTH"}, 0);
        storage::TDbf hostia("THostia");
        hostia.SetTableName(book.Path());
        hostia.Open();
        const std::int64_t records = hostia.RecordCount();
        double best = 1e300;
        std::size_t pages = 0, items = 0, bytes = 0;
        // The fastest of three builds is kept; the page, item and byte counts come from the last.
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const printing::report::TBuiltReport built = printing::BuildKnihaHosti(hostia, clock);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, ms);
            pages = built.Pages.size();
            items = 0;
            for (const auto& page : built.Pages) items += page.Items.size();
            bytes = PageBytes(built);
        }
        std::printf("%8lld %8lld %7zu %9zu %12.1f %14.2f %12zu %12ld\n", static_cast<long long>(guests),
                    static_cast<long long>(records), pages, items, best, best * 1000 / static_cast<double>(records),
                    bytes / 1024, PeakRssKb());
    }
    return 0;
}
