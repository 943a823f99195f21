#include "rooms/Izby.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "app/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

namespace {

// The design's font is "MS Sans Serif" of 8 points (11 pixels); here the platform's
// default sans-serif face at the same pixel height.
QFont DialogFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace

// A fixed dialog of 384 × 153 (client area) without layouts: nothing in it moves.
TIzbyForm::TIzbyForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent) : QDialog(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("IzbyForm");
    setWindowTitle(QStringLiteral("Izby"));
    setFont(DialogFont());
    setFixedSize(384, 153);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setGeometry(8, 8, 273, 137);
    DBGrid1->SetDataSource(&dm_.DSIzby);
    DBGrid1->SetDialogs(&dialogs);
    DBGrid1->setAccessibleName(QStringLiteral("Izby"));

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setGeometry(296, 8, 72, 137);
    DBNavigator1->SetDataSource(&dm_.DSIzby);
    DBNavigator1->SetOrientation(Qt::Vertical);
    DBNavigator1->SetVisibleButtons({nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    DBNavigator1->SetDialogs(&dialogs);
}

void TIzbyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    RunGuarded(dialogs_, [this] { FormShow(); });
}

void TIzbyForm::FormShow() {
    if (!dm_.TIzby.Active()) dm_.TIzby.Open();
}

}  // namespace lodgera::ui
