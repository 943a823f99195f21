// Lodgera: the front desk of a small guest house.
#include "app/Application.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "platform/clock.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/translation.h"

int main(int argc, char** argv) {
    using namespace lodgera;
    ui::TApplication app(argc, argv);
    ui::InstallTranslations(app);
    // The application's printer: the system's default printer.
    platform::SetPrinter(std::make_unique<platform::TQtPrinter>());
    platform::TQtDialogs dialogs;
    platform::TSystemClock clock;
    platform::TQtClipboard clipboard;
    auto objects = ui::StartUp(app, {dialogs, clock, clipboard});
    dialogs.SetParent(objects->Lodgera1Form.get());
    const int result = app.exec();
    platform::SetPrinter(nullptr);  // before the application object goes
    return result;
}
