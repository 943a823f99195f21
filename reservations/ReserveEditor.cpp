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
#include "platform/qt/guarded.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

// A control bound to a reservation field, named and with its label's caption as its
// accessible name; the label (bold where the design has it) buddies it.
template <class C>
C* Bound(C* control, const char* name, const char* field, db::TDataSource& source) {
    // The control comes back as its own type C, so the caller can go on with calls such as
    // SetListSource or SetItems on the same pointer. Neither caption nor accessible name is set
    // here; those come from Caption, or from the caller for a control that is placed without one.
    control->setObjectName(QLatin1String(name));
    control->SetDataSource(&source);
    control->SetDataField(field);
    return control;
}

// The caption becomes the input's accessible name as well, overwriting an earlier one. An input
// that needs a different name must therefore receive it after this call.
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

// The list is made a child of this window and handed back for the caller to place; dbGridReserve_
// is not set here.
QWidget* TReserveForm::CreateReserveList() {
    auto* list = new TDBGrid(this);
    list->setObjectName("DBGridReserve");
    list->SetColumns({{QStringLiteral("Od"), "D_OD"},
                      {QStringLiteral("Do"), "D_DO"},
                      {QStringLiteral("IZBA"), "IZBA", 51},
                      {QStringLiteral("Meno"), "PRIEZVISKO", 106}});
    list->SetDialogs(&dialogs_);
    list->SetDataSource(&dm_.DSReserve);
    // At least as wide as its four columns, so that none of them is hidden.
    list->setMinimumWidth(list->WholeWidth());
    // A reset can bring columns of other widths, so the minimum is measured again each time. With
    // the list as the connection's context, the captured pointer is not used after the list is
    // destroyed.
    connect(list->model(), &QAbstractItemModel::modelReset, list,
            Guarded(dialogs_, [list] { list->setMinimumWidth(list->WholeWidth()); }));
    list->setAccessibleName(QStringLiteral("Rezervácie obdobia"));
    connect(list, &TDBGrid::DoubleClicked, this, Guarded(dialogs_, this, &TReserveForm::DBGridReserveDblClick));
    // popupReserve_ is read when the menu is asked for, not when the connection is made, so the
    // menu may be created after the list but must exist before the first request.
    connect(list, &TDBGrid::ContextMenuRequested, this,
            Guarded(dialogs_, [this](const QPoint& at) { popupReserve_->popup(at); }));
    return list;
}

// The box is a grid of eight columns, four pairs of caption and input. Its rows are the stay, the
// customer, beds beside board, payment with price and entry date, and the two buttons. Only the
// controls that other methods reach later are kept in members; the rest belong to their parent
// widgets alone.
void TReserveForm::CreateEditor(QGroupBox* box) {
    db::TDataSource& source = dm_.DSReserve;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    // Inputs take the width the columns give them, not their fields' widths.
    auto fit = [](QWidget* w) {
        // Ignored makes the layout disregard the input's size hint, so a long field cannot push
        // its column wider; the small minimum keeps the input from shrinking to nothing.
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        w->setMinimumWidth(24);
        return w;
    };
    // The caption goes into col and the input starts at col + 1, so span counts the input's
    // columns only. The entry date, put at column 4 with span 3, has its caption in 4 and its text
    // across 5 to 7.
    auto put = [&](QGridLayout* grid, QWidget* input, const QString& caption, int row, int col, int span = 1,
                   bool bold = false) {
        grid->addWidget(Caption(caption, input, input->parentWidget(), bold), row, col);
        grid->addWidget(fit(input), row, col + 1, 1, span);
    };

    // The stay: arrival, departure, room, nights.
    auto* od = Bound(new TDBEdit(box), "DBeD_OD", "D_OD", source);
    auto* dd = Bound(new TDBEdit(box), "DBeD_DO", "D_DO", source);
    auto* izba = Bound(new TDBLookupComboBox(box), "DBlcIZBA", "IZBA", source);
    // The choices come from the rooms table. Key and list field are both IZBA, so the text picked
    // is also the value stored in the reservation.
    izba->SetListSource(&dm_.DSIzby);
    izba->SetKeyField("IZBA");
    izba->SetListField("IZBA");
    auto* noci = Bound(new TDBText(box), "DBtNOCI", "NOCI", source);
    put(layout, od, QStringLiteral("Termín od"), 0, 0, 1, true);
    put(layout, dd, QStringLiteral("do"), 0, 2, 1, true);
    put(layout, izba, QStringLiteral("Izba"), 0, 4, 1, true);
    put(layout, noci, QStringLiteral("Počet nocí"), 0, 6);
    dbeD_OD_ = od;
    dbeD_DO_ = dd;
    dblcIZBA_ = izba;
    // These minimums must follow the put calls, because fit sets every input it handles to 24.
    od->setMinimumWidth(72);  // a whole date
    dd->setMinimumWidth(72);
    izba->setMinimumWidth(52);

    // The customer.
    auto* customer = new QGroupBox(QStringLiteral("Zákazník"), box);
    customer->setObjectName("GroupBoxZakaznik");
    customer->setAccessibleName(customer->title());  // else named by the box around it
    auto* c = new QGridLayout(customer);
    c->setContentsMargins(4, 0, 4, 2);
    c->setHorizontalSpacing(4);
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
    // One caption "Meno" for the name line; its two boxes are told apart by their names.
    put(c, priezvisko, QStringLiteral("Meno"), 0, 0);
    // put has just named this box "Meno" after the shared caption, so the surname's own name has
    // to be set afterwards.
    priezvisko->setAccessibleName(QStringLiteral("Priezvisko"));
    meno->setAccessibleName(QStringLiteral("Meno"));
    // Without a caption of its own, this box bypasses put and takes columns 2 and 3 directly.
    c->addWidget(fit(meno), 0, 2, 1, 2);
    put(c, stat, QStringLiteral("Štát"), 0, 4);
    put(c, ulica, QStringLiteral("Ulica"), 1, 0);
    put(c, mesto, QStringLiteral("Mesto"), 1, 2, 3);
    put(c, telefon, QStringLiteral("Telefón"), 2, 0);
    put(c, email, QStringLiteral("E-mail"), 2, 2);
    put(c, op, QStringLiteral("OP"), 2, 4);
    // Only the input columns share spare width; the caption columns keep the width of their texts.
    for (int col : {1, 3, 5}) c->setColumnStretch(col, 1);
    layout->addWidget(customer, 1, 0, 1, 8);

    // Beds and board.
    auto* beds = new QGroupBox(QStringLiteral("Lôžka"), box);
    beds->setObjectName("GroupBoxLozka");
    beds->setAccessibleName(beds->title());
    auto* b = new QGridLayout(beds);
    b->setContentsMargins(4, 0, 4, 2);
    b->setVerticalSpacing(2);
    int row = 0;
    for (auto [name, field, caption] : {std::tuple{"DBeN1", "N1", "Dospelý"}, {"DBeN2", "N2", "Deti 14r"},
                                        {"DBeN3", "N3", "Deti 6r"}}) {
        auto* edit = Bound(new TDBEdit(beds), name, field, source);
        // Two pairs fit in a row: indexes 0, 1 and 2 land at row 0 column 0, row 0 column 2 and
        // row 1 column 0.
        put(b, edit, QString::fromUtf8(caption), row / 2, row % 2 * 2);
        ++row;
    }
    layout->addWidget(beds, 2, 0, 1, 4);
    auto* strava = Bound(new TDBRadioGroup(box), "DBrgSTRAVA", "STRAVA", source);
    strava->setTitle(QStringLiteral("Strava"));
    strava->setAccessibleName(QStringLiteral("Strava"));
    strava->SetItems({QStringLiteral("Žiadna"), QStringLiteral("Raňajky"), QStringLiteral("Polopenzia"),
                      QStringLiteral("Plná penzia")});
    // Values match the items by position, so "Polopenzia" is stored as "2". Reordering or
    // inserting an item in one list alone would change the meaning of stored reservations.
    strava->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    strava->SetColumns(2);
    layout->addWidget(strava, 2, 4, 1, 4);

    // Payment, price, date of entry.
    auto* zaplatena = Bound(new TDBCheckBox(QStringLiteral("Zaplatená"), box), "DBcbZAPLATENE", "ZAPLATENE", source);
    zaplatena->SetValueChecked(QStringLiteral("True"));
    zaplatena->SetValueUnchecked(QStringLiteral("False"));
    zaplatena->setAccessibleName(zaplatena->text());
    auto* cena = Bound(new TDBEdit(box), "DBeCENA", "CENA", source);
    // Without tracking, Qt reports moves only while a button is held, and the tax hint would not
    // appear on plain hovering.
    cena->setMouseTracking(true);
    cena->setContextMenuPolicy(Qt::NoContextMenu);  // the right button shows the tax split
    cena->installEventFilter(this);
    // DBeCENAMouseMove and DBeCENAMouseDown use this pointer without testing it, so it must be set
    // before either can run.
    dbeCENA_ = cena;
    dbePRIEZVISKO_ = priezvisko;
    auto* zapis = Bound(new TDBText(box), "DBtD_ZAPIS", "D_ZAPIS", source);
    layout->addWidget(zaplatena, 3, 0, 1, 2);
    put(layout, cena, QStringLiteral("Cena"), 3, 2, 1, true);
    put(layout, zapis, QStringLiteral("Zapísaná dňa"), 3, 4, 3);
    for (int col : {1, 3, 5, 7}) layout->setColumnStretch(col, 1);

    auto* commands = new QHBoxLayout;
    bitBtnZapis_ = new QPushButton(QStringLiteral("&Zapíš"), box);
    bitBtnZapis_->setObjectName("BitBtnZapis");
    bitBtnNezapis_ = new QPushButton(QStringLiteral("N&ezapíš"), box);
    bitBtnNezapis_->setObjectName("BitBtnNezapis");
    // BitBtnZapisClick throws to refuse a reservation, and an exception must not escape from a
    // slot into Qt's event loop, hence the wrapper.
    connect(bitBtnZapis_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TReserveForm::BitBtnZapisClick));
    connect(bitBtnNezapis_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TReserveForm::BitBtnNezapisClick));
    commands->addStretch(1);
    commands->addWidget(bitBtnZapis_);
    commands->addWidget(bitBtnNezapis_);
    layout->addLayout(commands, 4, 0, 1, 8);
}

// Maps the field named by a failed check to the box that gets the focus. For any other name the
// result is null, and BitBtnZapisClick then raises the message without moving the focus.
QWidget* TReserveForm::EditorControl(std::string_view field) const {
    if (field == "D_OD") return dbeD_OD_;
    if (field == "D_DO") return dbeD_DO_;
    if (field == "IZBA") return dblcIZBA_;
    return nullptr;
}

}  // namespace lodgera::ui
