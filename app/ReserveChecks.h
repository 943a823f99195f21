// What a reservation must hold before it is saved: an arrival, a departure that is not
// before the arrival (the same day is a stay of no nights) and a room. The data module
// refuses to post a reservation that lacks one, whichever way the post comes (the save
// command, or a move that settles a pending edit); the record then stays in editing.
#pragma once

#include <optional>
#include <string>

#include "db/dataset.h"

namespace lodgera::ui {

struct TReserveFault {
    const char* Field = "";  // the field to correct
    std::string Message;     // what the receptionist is told to do
};

// The first fault of the current reservation (arrival, departure, their order, room);
// none when it may be saved.
std::optional<TReserveFault> ReservationFault(const db::TDataSet& reservations);

// Raises db::EDatabaseError with the fault's message when the reservation has one.
void CheckReservation(const db::TDataSet& reservations);

}  // namespace lodgera::ui
