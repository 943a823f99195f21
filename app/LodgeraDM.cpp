/*
 * Creating the data module changes date formatting for the whole process: 5 March 2024 is then
 * written 5.3.2024, without leading zeros.
 */
#include "app/LodgeraDM.h"

#include "platform/formatsettings.h"

namespace lodgera::ui {

TDM::TDM(platform::IClock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    setObjectName("DM");
    DataModuleCreate();
}

void TDM::DataModuleCreate() {
    platform::TFormatSettings& settings = platform::FormatSettings();
    settings.ShortDateFormat = "d.m.yyyy";
    settings.DateSeparator = '.';
}

}  // namespace lodgera::ui
