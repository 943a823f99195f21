#include "rooms/Izby.h"

#include "app/LodgeraDM.h"

namespace lodgera::ui {

TIzbyForm::TIzbyForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("IzbyForm");
    setWindowTitle(QStringLiteral("Izby"));
    resize(360, 300);
}

}  // namespace lodgera::ui
