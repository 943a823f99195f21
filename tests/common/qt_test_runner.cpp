/*
 * Keeps a table of test factories by class name and runs the one named on the command line. Static
 * initialisers fill the table through RegisterQtTest before main looks anything up; main then
 * builds the application, the test object after it, and returns QtTest's result. With --classes it
 * compares the table with the given names and runs no test.
 */
#include "tests/common/qt_test_runner.h"

#include <QtTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace lodgera::testing {

namespace {

struct TEntry {
    TQtTestFactory MakeTest;
    TQtApplicationFactory MakeApplication;
};

// Filled by the static initialisers of the test files, read only by main.
std::map<std::string, TEntry>& Registry() {
    // Built on the first call, so a static initialiser in another source file can register
    // whatever the initialisation order.
    static std::map<std::string, TEntry> registry;
    return registry;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s CLASS [QtTest options] | --classes CLASS...\nclasses:\n", program);
    for (const auto& [name, entry] : Registry()) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

// The build lists the classes ctest runs; a class registered but not listed would never run.
int CheckClasses(int count, char** names) {
    std::map<std::string, int> listed;
    for (int i = 0; i < count; ++i) ++listed[names[i]];
    int faults = 0;
    for (const auto& [name, entry] : Registry())
        if (!listed.count(name)) ++faults, std::fprintf(stderr, "class %s is not run by ctest\n", name.c_str());
    for (const auto& [name, times] : listed)
        if (!Registry().count(name) || times > 1)
            ++faults, std::fprintf(stderr, "class %s is listed but not registered once\n", name.c_str());
    return faults == 0 ? 0 : 1;
}

}  // namespace

std::unique_ptr<QApplication> MakeQtTestApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
}

bool RegisterQtTest(const char* name, TQtTestFactory makeTest, TQtApplicationFactory makeApplication) {
    // A second registration under the same name replaces the first without notice.
    Registry()[name] = {std::move(makeTest), std::move(makeApplication)};
    return true;
}

}  // namespace lodgera::testing

int main(int argc, char** argv) {
    using lodgera::testing::Registry;
    if (argc >= 2 && std::strcmp(argv[1], "--classes") == 0) return lodgera::testing::CheckClasses(argc - 2, argv + 2);
    if (argc < 2 || argv[1][0] == '-') return lodgera::testing::Usage(argv[0]);
    const auto found = Registry().find(argv[1]);
    if (found == Registry().end()) {
        std::fprintf(stderr, "%s: no test class %s\n", argv[0], argv[1]);
        return lodgera::testing::Usage(argv[0]);
    }
    // QtTest sees the program name and the options after the class name.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    // The class name is dropped: "prog CLASS -v2" has argc 3 and leaves {prog, -v2, nullptr} with
    // count 2.
    int count = argc - 1;
    // QApplication keeps references to count and the array and may remove options it knows, so
    // both are declared before app and outlive it.
    auto app = found->second.MakeApplication(count, args.data());
    if (!app) return 1;
    const std::unique_ptr<QObject> test = found->second.MakeTest();
    return QTest::qExec(test.get(), count, args.data());
}
