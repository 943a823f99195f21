/*
 * Builds the program's objects in dependency order and tears them down in reverse. The data module
 * comes first because each window receives a reference to it; the main window follows as the Qt
 * parent of the rest. Only then are the windows handed to it, and it is placed and shown last.
 */
#include "app/Startup.h"

#include "app/Application.h"
#include "app/Lodgera1.h"
#include "app/LodgeraDM.h"
#include "frontdesk/Dnes.h"
#include "guestbook/Hostia.h"
#include "platform/linux_drives.h"
#include "reservations/Reserve.h"
#include "rooms/Izby.h"

namespace lodgera::ui {

TApplicationObjects::TApplicationObjects() = default;

TApplicationObjects::~TApplicationObjects() {
    // The windows hold references to the data module, so they must go first. Resetting here also
    // destroys them before SystemDrives, which the main window may still refer to.
    Lodgera1Form.reset();  // owns the other windows
    DM.reset();
}

// The services are taken by value, so filling in Drives below leaves the caller's copy unchanged.
std::unique_ptr<TApplicationObjects> StartUp(TApplication& app, TServices services) {
    auto objects = std::make_unique<TApplicationObjects>();
    auto created = [&](const QObject* object) { objects->CreationOrder.push_back(object->objectName().toStdString()); };

    objects->DM = std::make_unique<TDM>(services.Clock, services.Dialogs, services.TablesFolder);
    created(objects->DM.get());

    if (!services.Drives) {
        objects->SystemDrives = std::make_unique<platform::TLinuxDrives>();
        services.Drives = objects->SystemDrives.get();
    }
    objects->Lodgera1Form = std::make_unique<TLodgera1Form>(*objects->DM, services.Dialogs, *services.Drives);
    TLodgera1Form* main = objects->Lodgera1Form.get();
    created(main);
    // The other windows are separate, hidden windows owned by the main window until
    // a command docks or shows them.
    objects->HostiaForm = new THostiaForm(*objects->DM, services.Dialogs, services.Clipboard, main->ImageList1(), main);
    // Without this flag a widget with a parent is drawn inside that parent instead of being a
    // window of its own.
    objects->HostiaForm->setWindowFlags(Qt::Window);
    created(objects->HostiaForm);
    objects->IzbyForm = new TIzbyForm(*objects->DM, services.Dialogs, main);
    created(objects->IzbyForm);
    objects->ReserveForm = new TReserveForm(*objects->DM, services.Dialogs, main);
    objects->ReserveForm->setWindowFlags(Qt::Window);
    created(objects->ReserveForm);
    main->SetWindows(objects->HostiaForm, objects->ReserveForm, objects->IzbyForm);
    objects->DnesForm = new TDnesForm(*objects->DM, services.Dialogs, main);
    objects->DnesForm->setWindowFlags(Qt::Window);
    created(objects->DnesForm);
    main->SetDnesForm(objects->DnesForm);

    app.SetDialogs(&services.Dialogs);
    app.SetHintHidePause(3500);
    main->PlaceAtStart();
    main->show();
    return objects;
}

}  // namespace lodgera::ui
