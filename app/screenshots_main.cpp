// Writes PNG pictures of the main window, alone and with each docked window, into the
// folder given as the argument. Runs without a display (QT_QPA_PLATFORM=offscreen).
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "app/Application.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "guestbook/Hostia.h"
#include "platform/clock.h"
#include "platform/fake_dialogs.h"
#include "reservations/Reserve.h"

int main(int argc, char** argv) {
    using namespace lodgera;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::TApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    platform::TFakeDialogs dialogs;
    platform::TSystemClock clock;
    auto objects = ui::StartUp(app, {dialogs, clock});
    ui::TLodgera1Form& main = *objects->Lodgera1Form;

    const auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();
        const QString path = folder + "/" + name;
        if (!main.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    bool ok = shoot("main.png");
    main.ClientArea()->Dock(objects->HostiaForm);
    ok = shoot("guestbook.png") && ok;
    main.ClientArea()->Dock(objects->ReserveForm);
    ok = shoot("reservations.png") && ok;
    app.Terminate();
    return ok ? 0 : 1;
}
