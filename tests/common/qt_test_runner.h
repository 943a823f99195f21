// The test runner of a folder of QtTest classes: every class registers itself (one line
// under its definition), the folder links them into one program, and ctest starts that
// program once per class with the class's name as its first argument. Each class runs in a
// process of its own, with the application object it asks for.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

namespace lodgera::testing {

using TQtTestFactory = std::function<std::unique_ptr<QObject>()>;
using TQtApplicationFactory = std::function<std::unique_ptr<QApplication>(int& argc, char** argv)>;

// A QApplication as QTEST_MAIN makes it (96 dpi fonts).
std::unique_ptr<QApplication> MakeQtTestApplication(int& argc, char** argv);

// Registers the class NAME; the runner makes the application first, then the test object.
bool RegisterQtTest(const char* name, TQtTestFactory makeTest,
                    TQtApplicationFactory makeApplication = MakeQtTestApplication);

}  // namespace lodgera::testing

// Registers CLASS with the runner of its folder; APP_FACTORY (optional) makes its application.
#define LODGERA_QT_TEST(CLASS, ...)                                                         \
    [[maybe_unused]] static const bool lodgeraQtTestRegistered_##CLASS =                    \
        ::lodgera::testing::RegisterQtTest(                                                 \
            #CLASS, [] { return std::unique_ptr<QObject>(std::make_unique<CLASS>()); } \
            __VA_OPT__(, ) __VA_ARGS__)
