#include "rooms/Izby.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShowEvent>

#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "platform/qt/guarded.h"
#include "ui/WindowFont.h"

namespace lodgera::ui {

// A fixed dialog of 384 × 153 (client area) at the design's font; its layout widens it when
// the grid's columns need more room, and nothing in it moves.
TIzbyForm::TIzbyForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent) : QDialog(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("IzbyForm");
    setWindowTitle(QStringLiteral("Izby"));
    setFont(WindowFont());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setFixedHeight(137);
    DBGrid1->SetDataSource(&dm_.DSIzby);
    DBGrid1->SetDialogs(&dialogs);
    DBGrid1->setAccessibleName(QStringLiteral("Izby"));

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setFixedSize(72, 137);
    DBNavigator1->SetDataSource(&dm_.DSIzby);
    DBNavigator1->SetOrientation(Qt::Vertical);
    DBNavigator1->SetVisibleButtons({nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    DBNavigator1->SetDialogs(&dialogs);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 16, 8);
    layout->setSpacing(15);
    layout->addWidget(DBGrid1);
    layout->addWidget(DBNavigator1, 0, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
    FitGrid();
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, Guarded(dialogs_, this, &TIzbyForm::FitGrid));
}

// The grid's model resets as the grid goes; this dialog hears no more of it by then.
TIzbyForm::~TIzbyForm() { disconnect(DBGrid1->model(), nullptr, this, nullptr); }

// The grid of the design's width, wider when its columns need more.
void TIzbyForm::FitGrid() { DBGrid1->setFixedWidth(std::max(273, DBGrid1->WholeWidth())); }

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
