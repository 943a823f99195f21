#include "guestbook/Hostia.h"

#include "app/LodgeraDM.h"

namespace lodgera::ui {

THostiaForm::THostiaForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("HostiaForm");
    setWindowTitle(QStringLiteral("Kniha hostí"));
    resize(676, 444);
}

}  // namespace lodgera::ui
