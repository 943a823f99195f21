// The application object of the window tests: the program's own (hints, guarded events),
// kept alive when the last window closes, as the tests open and close windows in turn.
#pragma once

#include <memory>

#include "app/Application.h"

inline std::unique_ptr<QApplication> MakeShellApplication(int& argc, char** argv) {
    auto app = std::make_unique<lodgera::ui::TApplication>(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    return app;
}
