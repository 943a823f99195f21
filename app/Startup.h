// Start-up: creates the data module and every window once, in their order, and shows
// the main window. Used by the program, the screenshots tool and the window tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/drives.h"

namespace lodgera::ui {

class TApplication;
class TDM;
class TDnesForm;
class THostiaForm;
class TIzbyForm;
class TLodgera1Form;
class TReserveForm;

// The services every window receives by injection.
struct TServices {
    platform::IDialogs& Dialogs;
    platform::IClock& Clock;
    platform::IClipboard& Clipboard;
    // Where the tables lie; empty: the program's folder (tests and pictures give another).
    std::string TablesFolder = {};
    // The drives of backup and restore; null: the computer's own (TLinuxDrives).
    platform::IDrives* Drives = nullptr;
};

// The objects created at start-up. The windows belong to the main window (Qt parents),
// which is destroyed before the data module.
struct TApplicationObjects {
    std::unique_ptr<TDM> DM;
    std::unique_ptr<TLodgera1Form> Lodgera1Form;
    THostiaForm* HostiaForm = nullptr;
    TIzbyForm* IzbyForm = nullptr;
    TReserveForm* ReserveForm = nullptr;
    TDnesForm* DnesForm = nullptr;
    std::vector<std::string> CreationOrder;  // object names, as created
    std::unique_ptr<platform::IDrives> SystemDrives;  // when the services gave none

    TApplicationObjects();
    ~TApplicationObjects();
};

// Start-up on an initialised application object (whose error box then uses the
// services' dialogs): the data module, the windows in order (only the main
// window shown), the hint hide pause of 3500 ms. The caller then runs the event loop.
std::unique_ptr<TApplicationObjects> StartUp(TApplication& app, TServices services);

}  // namespace lodgera::ui
