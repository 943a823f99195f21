/*
 * Checks the current reservation record field by field and stops at the first fault; one function
 * reports it as a value, the other turns it into an exception.
 */
#include "app/ReserveChecks.h"

#include <cmath>

#include "db/databaseerror.h"

namespace lodgera::ui {

std::optional<TReserveFault> ReservationFault(const db::TDataSet& reservations) {
    const db::TField& arrival = reservations.FieldByName("D_OD");
    const db::TField& departure = reservations.FieldByName("D_DO");
    if (arrival.IsNull()) return TReserveFault{"D_OD", "Zadajte dátum príchodu (Termín od)."};
    if (departure.IsNull()) return TReserveFault{"D_DO", "Zadajte dátum odchodu (do)."};
    // Whole days: a stay of no nights arrives and departs on the same day.
    if (std::trunc(departure.AsDateTime()) < std::trunc(arrival.AsDateTime())) {
        return TReserveFault{"D_DO", "Dátum odchodu je pred dátumom príchodu. Opravte termín."};
    }
    // True for an empty text and for one of spaces only.
    if (reservations.FieldByName("IZBA").AsString().find_first_not_of(' ') == std::string::npos) {
        return TReserveFault{"IZBA", "Vyberte izbu."};
    }
    return std::nullopt;
}

void CheckReservation(const db::TDataSet& reservations) {
    if (const std::optional<TReserveFault> fault = ReservationFault(reservations)) {
        throw db::EDatabaseError(fault->Message);
    }
}

}  // namespace lodgera::ui
