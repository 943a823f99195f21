// The reservation list and the editor of the current reservation.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

QWidget* TReserveForm::CreateReserveList() {
    auto* list = new TDBGrid(this);
    list->setObjectName("DBGridReserve");
    list->SetColumns({{QStringLiteral("Od"), "D_OD"},
                      {QStringLiteral("Do"), "D_DO"},
                      {QStringLiteral("IZBA"), "IZBA", 51},
                      {QStringLiteral("Meno"), "PRIEZVISKO", 106}});
    list->SetDialogs(&dialogs_);
    list->SetDataSource(&dm_.DSReserve);
    list->setMinimumWidth(280);
    connect(list, &TDBGrid::DoubleClicked, this, &TReserveForm::DBGridReserveDblClick);
    connect(list, &TDBGrid::ContextMenuRequested, this, [this](const QPoint& at) { popupReserve_->popup(at); });
    return list;
}

void TReserveForm::CreateEditor(QGroupBox* box) {
    auto* grid = new QGridLayout(box);
    auto* surname = new QLineEdit(box);
    surname->setObjectName("DBePRIEZVISKO");
    dbePRIEZVISKO_ = surname;
    auto* price = new QLineEdit(box);
    price->setObjectName("DBeCENA");
    price->setMouseTracking(true);
    price->installEventFilter(this);
    dbeCENA_ = price;
    bitBtnZapis_ = new QPushButton(QStringLiteral("&Zapíš"), box);
    bitBtnZapis_->setObjectName("BitBtnZapis");
    bitBtnNezapis_ = new QPushButton(QStringLiteral("&Nezapíš"), box);
    bitBtnNezapis_->setObjectName("BitBtnNezapis");
    connect(bitBtnZapis_, &QPushButton::clicked, this, &TReserveForm::BitBtnZapisClick);
    connect(bitBtnNezapis_, &QPushButton::clicked, this, &TReserveForm::BitBtnNezapisClick);
    grid->addWidget(new QLabel(QStringLiteral("Meno"), box), 0, 0);
    grid->addWidget(surname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cena"), box), 1, 0);
    grid->addWidget(price, 1, 1);
    grid->addWidget(bitBtnZapis_, 2, 0);
    grid->addWidget(bitBtnNezapis_, 2, 1);
}

}  // namespace lodgera::ui
