/*
 * Checks the current record field by field and throws at the first broken rule, with the Slovak
 * message and the field to correct.
 */
#include "app/GuestStayRules.h"

#include "db/field.h"

namespace lodgera::ui {

namespace {
constexpr const char* NoSurname = "Zadajte priezvisko hosťa.";
constexpr const char* DepartureBeforeArrival = "Dátum odchodu je pred dátumom príchodu. Opravte dátumy pobytu.";
constexpr const char* BirthInFuture = "Dátum narodenia nemôže byť v budúcnosti. Opravte ho.";
}  // namespace

void CheckGuestStay(const db::TDataSet& stay, platform::TDateTime today) {
    // Blanks alone count as no surname: the search finds nothing in them, just as in an empty
    // text.
    if (stay.FieldByName("PRIEZVISKO").AsString().find_first_not_of(' ') == std::string::npos)
        throw EGuestStayRefused(NoSurname, "PRIEZVISKO");
    const db::TField& arrival = stay.FieldByName("D_OD");
    const db::TField& departure = stay.FieldByName("D_DO");
    if (!arrival.IsNull() && !departure.IsNull() && departure.AsDateTime() < arrival.AsDateTime())
        throw EGuestStayRefused(DepartureBeforeArrival, "D_DO");
    const db::TField& birth = stay.FieldByName("D_NAR");
    // The comparison is strict, so a birth dated today passes.
    if (!birth.IsNull() && birth.AsDateTime() > platform::DateOf(today))
        throw EGuestStayRefused(BirthInFuture, "D_NAR");
}

}  // namespace lodgera::ui
