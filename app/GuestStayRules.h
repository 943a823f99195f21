// What a guest-book stay must hold before it is written: a surname, a departure that is
// not before the arrival (the same day is allowed), and no date of birth after today.
// The data module checks it before every write of the guest book's record, so a refused
// record stays in editing and nothing reaches the table.
#pragma once

#include <string>

#include "db/databaseerror.h"
#include "db/dataset.h"
#include "platform/datetime.h"

namespace lodgera::ui {

// A stay refused; what() is the Slovak message saying what to correct.
class EGuestStayRefused : public db::EDatabaseError {
public:
    EGuestStayRefused(const std::string& message, std::string fieldName)
        : db::EDatabaseError(message), fieldName_(std::move(fieldName)) {}
    // The field to correct (PRIEZVISKO, D_DO, D_NAR).
    const std::string& FieldName() const { return fieldName_; }

private:
    std::string fieldName_;
};

// Raises EGuestStayRefused for the first rule the current record of `stay` breaks
// (surname, then the dates of the stay, then the date of birth). Empty dates pass.
void CheckGuestStay(const db::TDataSet& stay, platform::TDateTime today);

}  // namespace lodgera::ui
