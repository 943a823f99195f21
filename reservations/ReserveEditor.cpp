// The reservation list and the editor of the current reservation.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/LodgeraDM.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

QWidget* TReserveForm::CreateReserveList() {
    auto* list = new QWidget(this);
    list->setObjectName("DBGridReserve");
    list->setMinimumWidth(260);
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
