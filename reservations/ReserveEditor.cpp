// The reservation list and the editor of the current reservation: every input bound to the
// reservations through the data module's DSReserve, so that typing into one starts editing.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/LodgeraDM.h"
#include "dbctrls/DBCheckBox.h"
#include "dbctrls/DBComboBox.h"
#include "dbctrls/DBEdit.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBLookupComboBox.h"
#include "dbctrls/DBRadioGroup.h"
#include "dbctrls/DBText.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

// A control bound to a reservation field, named and with its label's caption as its
// accessible name; the label (bold where the design has it) buddies it.
template <class C>
C* Bound(C* control, const char* name, const char* field, db::TDataSource& source) {
    control->setObjectName(QLatin1String(name));
    control->SetDataSource(&source);
    control->SetDataField(field);
    return control;
}

QLabel* Caption(const QString& text, QWidget* input, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setBuddy(input);
    input->setAccessibleName(text);
    return label;
}

}  // namespace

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
    list->setAccessibleName(QStringLiteral("Rezervácie obdobia"));
    connect(list, &TDBGrid::DoubleClicked, this, &TReserveForm::DBGridReserveDblClick);
    connect(list, &TDBGrid::ContextMenuRequested, this, [this](const QPoint& at) { popupReserve_->popup(at); });
    return list;
}

void TReserveForm::CreateEditor(QGroupBox* box) {
    db::TDataSource& source = dm_.DSReserve;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);

    // The stay: arrival, departure, room, nights.
    auto* stay = new QHBoxLayout;
    auto* od = Bound(new TDBEdit(box), "DBeD_OD", "D_OD", source);
    auto* dd = Bound(new TDBEdit(box), "DBeD_DO", "D_DO", source);
    auto* izba = Bound(new TDBLookupComboBox(box), "DBlcIZBA", "IZBA", source);
    izba->SetListSource(&dm_.DSIzby);
    izba->SetKeyField("IZBA");
    izba->SetListField("IZBA");
    auto* noci = Bound(new TDBText(box), "DBtNOCI", "NOCI", source);
    stay->addWidget(Caption(QStringLiteral("Termín od"), od, box, true));
    stay->addWidget(od);
    stay->addWidget(Caption(QStringLiteral("do"), dd, box, true));
    stay->addWidget(dd);
    stay->addWidget(Caption(QStringLiteral("Izba"), izba, box, true));
    stay->addWidget(izba);
    stay->addWidget(Caption(QStringLiteral("Počet nocí"), noci, box));
    stay->addWidget(noci, 1);
    layout->addLayout(stay);

    // The customer.
    auto* customer = new QGroupBox(QStringLiteral("Zákazník"), box);
    customer->setObjectName("GroupBoxZakaznik");
    auto* c = new QGridLayout(customer);
    c->setContentsMargins(4, 2, 4, 2);
    c->setVerticalSpacing(2);
    auto* priezvisko = Bound(new TDBEdit(customer), "DBePRIEZVISKO", "PRIEZVISKO", source);
    auto* meno = Bound(new TDBEdit(customer), "DBeMENO", "MENO", source);
    auto* ulica = Bound(new TDBEdit(customer), "DBeULICA", "ULICA", source);
    auto* mesto = Bound(new TDBEdit(customer), "DBeMESTO", "MESTO", source);
    auto* stat = Bound(new TDBComboBox(customer), "DBcbSTAT", "STAT", source);
    stat->SetItems({QStringLiteral("SR"), QStringLiteral("ČR")});
    auto* telefon = Bound(new TDBEdit(customer), "DBeTELEFON", "TELEFON", source);
    auto* email = Bound(new TDBEdit(customer), "DBeEMAIL", "EMAIL", source);
    auto* op = Bound(new TDBEdit(customer), "DBeOP", "OP", source);
    c->addWidget(Caption(QStringLiteral("Meno"), priezvisko, customer), 0, 0);
    c->addWidget(priezvisko, 0, 1);
    meno->setAccessibleName(QStringLiteral("Meno"));
    c->addWidget(meno, 0, 2, 1, 2);
    c->addWidget(Caption(QStringLiteral("Ulica"), ulica, customer), 1, 0);
    c->addWidget(ulica, 1, 1, 1, 3);
    c->addWidget(Caption(QStringLiteral("Mesto"), mesto, customer), 2, 0);
    c->addWidget(mesto, 2, 1);
    c->addWidget(Caption(QStringLiteral("Štát"), stat, customer), 2, 2);
    c->addWidget(stat, 2, 3);
    c->addWidget(Caption(QStringLiteral("Telefón"), telefon, customer), 3, 0);
    c->addWidget(telefon, 3, 1);
    c->addWidget(Caption(QStringLiteral("E-mail"), email, customer), 3, 2);
    c->addWidget(email, 3, 3);
    c->addWidget(Caption(QStringLiteral("OP"), op, customer), 4, 0);
    c->addWidget(op, 4, 1);
    layout->addWidget(customer);

    // Beds and board.
    auto* middle = new QHBoxLayout;
    auto* beds = new QGroupBox(QStringLiteral("Lôžka"), box);
    beds->setObjectName("GroupBoxLozka");
    auto* b = new QHBoxLayout(beds);
    b->setContentsMargins(4, 2, 4, 2);
    for (auto [name, field, caption] : {std::tuple{"DBeN1", "N1", "Dospelý"}, {"DBeN2", "N2", "Deti 14r"},
                                        {"DBeN3", "N3", "Deti 6r"}}) {
        auto* edit = Bound(new TDBEdit(beds), name, field, source);
        edit->setMaximumWidth(32);
        b->addWidget(Caption(QString::fromUtf8(caption), edit, beds));
        b->addWidget(edit);
    }
    middle->addWidget(beds);
    auto* strava = Bound(new TDBRadioGroup(box), "DBrgSTRAVA", "STRAVA", source);
    strava->setTitle(QStringLiteral("Strava"));
    strava->setAccessibleName(QStringLiteral("Strava"));
    strava->SetItems({QStringLiteral("Žiadna"), QStringLiteral("Raňajky"), QStringLiteral("Polopenzia"),
                      QStringLiteral("Plná penzia")});
    strava->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    strava->SetColumns(2);
    middle->addWidget(strava, 1);
    layout->addLayout(middle);

    // Payment, price, date of entry and the two commands.
    auto* bottom = new QHBoxLayout;
    auto* zaplatena = Bound(new TDBCheckBox(QStringLiteral("Zaplatená"), box), "DBcbZAPLATENE", "ZAPLATENE", source);
    zaplatena->SetValueChecked(QStringLiteral("True"));
    zaplatena->SetValueUnchecked(QStringLiteral("False"));
    zaplatena->setAccessibleName(zaplatena->text());
    auto* cena = Bound(new TDBEdit(box), "DBeCENA", "CENA", source);
    cena->setMouseTracking(true);
    cena->setContextMenuPolicy(Qt::NoContextMenu);  // the right button shows the tax split
    cena->installEventFilter(this);
    dbeCENA_ = cena;
    dbePRIEZVISKO_ = priezvisko;
    auto* zapis = Bound(new TDBText(box), "DBtD_ZAPIS", "D_ZAPIS", source);
    bottom->addWidget(zaplatena);
    bottom->addWidget(Caption(QStringLiteral("Cena"), cena, box, true));
    bottom->addWidget(cena);
    bottom->addWidget(Caption(QStringLiteral("Zapísaná dňa"), zapis, box));
    bottom->addWidget(zapis, 1);
    layout->addLayout(bottom);

    auto* commands = new QHBoxLayout;
    bitBtnZapis_ = new QPushButton(QStringLiteral("&Zapíš"), box);
    bitBtnZapis_->setObjectName("BitBtnZapis");
    bitBtnNezapis_ = new QPushButton(QStringLiteral("&Nezapíš"), box);
    bitBtnNezapis_->setObjectName("BitBtnNezapis");
    connect(bitBtnZapis_, &QPushButton::clicked, this, &TReserveForm::BitBtnZapisClick);
    connect(bitBtnNezapis_, &QPushButton::clicked, this, &TReserveForm::BitBtnNezapisClick);
    commands->addStretch(1);
    commands->addWidget(bitBtnZapis_);
    commands->addWidget(bitBtnNezapis_);
    layout->addLayout(commands);
}

}  // namespace lodgera::ui
