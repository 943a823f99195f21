#include "reservations/Reserve.h"

#include "app/LodgeraDM.h"

namespace lodgera::ui {

TReserveForm::TReserveForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("ReserveForm");
    setWindowTitle(QStringLiteral("Rezervácie"));
    resize(676, 444);
}

}  // namespace lodgera::ui
