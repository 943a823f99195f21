// The surname filter scan, process to process: `dbftool count FILE --filter EXPR` beside
// surname_floor, a plain program that reads the same file in large blocks and memcmp's
// the surname bytes. Both are started as processes, so start-up is in both figures.
// The guest book (1,000,000 records by default, code page 1250) is generated into a
// temporary folder. Reported per filter: the best of several runs of each, wall time and
// CPU time (user + system: steadier on a shared machine), the ratios and both counts.
// Figures only; run: filter_scan_bench [records] [runs] [dbftool] (another build of the
// tool to measure, such as a copy of an earlier one).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/guestbook_generator.h"
#include "platform/codepage.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSurnames[] = {
    "NOVÁK", "NOVOTNÝ", "Novák", "ANOVA", "ČERNÝ", "HORVÁTH", "KOVÁČ", "VARGA", "TÓTH", "NAGY",
    "BALÁŽ", "SZABÓ", "MOLNÁR", "LUKÁČ", "ŠIMKO", "ŽÁK", "ONDRUŠ", "ĽUBOŠ", "ŠTEFÁNIK", "POLÁK",
    "NOVOSAD", "KRAJČÍ", "HUDEC", "CHUDÝ", "ÁRVAI", "ÔSMA", "NEMEC", "MARKO", "ĎURICA", "ŤAŽKÝ",
};

struct TTimes {
    double Wall = 1e300, Cpu = 1e300;  // milliseconds
};

double Milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Runs argv as a process with its standard output read back.
TTimes Run(const std::vector<std::string>& args, std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const Clock::time_point start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    close(out[1]);
    output.clear();
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TTimes times;
    times.Wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    times.Cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return times;
}

TTimes Best(const std::vector<std::string>& args, int runs, std::string& output) {
    TTimes best;
    for (int i = 0; i < runs; ++i) {
        const TTimes t = Run(args, output);
        best.Wall = std::min(best.Wall, t.Wall);
        best.Cpu = std::min(best.Cpu, t.Cpu);
    }
    return best;
}

struct TCase {
    const char* Label;
    const char* Filter;
    bool CaseInsensitive;
    const char* FloorPrefix;  // UTF-8; the floor compares its code-page bytes
};

}  // namespace

int main(int argc, char** argv) {
    const long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string dbftool = argc > 3 ? argv[3] : DBFTOOL_PATH;
    setenv("LANG", "sk_SK.UTF-8", 1);  // the user locale of the front desk
    std::fprintf(stderr, "generating %lld records ...\n", records);
    const lodgera::bench::TBenchGuestBook book(records, {std::begin(kSurnames), std::end(kSurnames)}, 0, 0xC8);

    const TCase cases[] = {
        {"prefix, case significant", "priezvisko='NOV*'", false, "NOV"},
        {"prefix, ignoring case", "priezvisko='NOV*'", true, "NOV"},
        {"prefix with diacritics", "priezvisko='NOVÁ*'", false, "NOVÁ"},
        {"whole surname", "priezvisko='NOVÁK'", false, "NOVÁK "},
    };
    std::printf("%-26s %21s %21s %15s %8s %8s\n", "", "dbftool ms", "floor ms", "ratio", "", "");
    std::printf("%-26s %10s %10s %10s %10s %7s %7s %8s %8s\n", "filter (code page 1250)", "wall", "cpu", "wall",
                "cpu", "wall", "cpu", "count", "floor");
    for (const TCase& c : cases) {
        std::vector<std::string> tool = {dbftool, "count", book.Path(), "--filter", c.Filter};
        if (c.CaseInsensitive) tool.push_back("--case-insensitive");
        const std::vector<std::string> floor = {SURNAME_FLOOR_PATH, book.Path(), "PRIEZVISKO",
                                                lodgera::platform::TranslateText(65001, 1250, c.FloorPrefix)};
        std::string toolCount, floorCount;
        // Alternating, so that both see the same load.
        TTimes floorMs, toolMs;
        for (int i = 0; i < runs; ++i) {
            const TTimes f = Best(floor, 1, floorCount), t = Best(tool, 1, toolCount);
            floorMs = {std::min(floorMs.Wall, f.Wall), std::min(floorMs.Cpu, f.Cpu)};
            toolMs = {std::min(toolMs.Wall, t.Wall), std::min(toolMs.Cpu, t.Cpu)};
        }
        std::printf("%-26s %10.1f %10.1f %10.1f %10.1f %6.2fx %6.2fx %8s %8s\n", c.Label, toolMs.Wall, toolMs.Cpu,
                    floorMs.Wall, floorMs.Cpu, toolMs.Wall / floorMs.Wall, toolMs.Cpu / floorMs.Cpu,
                    toolCount.c_str(), floorCount.c_str());
    }
    return 0;
}
