// The guest book's editing box (every field of the current guest, bound to DM.DSHostia)
// and its filter panel (the criteria typed by the receptionist).
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/LodgeraDM.h"
#include "dbctrls/DBComboBox.h"
#include "dbctrls/DBEdit.h"
#include "dbctrls/MaskEdit.h"
#include "guestbook/Hostia.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

namespace {

// Day and month of one or two digits, a year of two to four, the date separator between,
// literals kept in the text, an empty position shown as an underscore.
const QString kDateMask = QStringLiteral("90/90/0099;1;_");
// The longest text kDateMask can hold: 2 digits, separator, 2 digits, separator, 4 digits, so 2 +
// 1 + 2 + 1 + 4 = 10. A change to the mask needs a matching change here.
constexpr int kDateLength = 10;

// A label buddied to its input, whose accessible name is the label's caption.
QLabel* Label(QWidget* owner, const QString& caption, QWidget* input) {
    auto* label = new QLabel(caption, owner);
    label->setBuddy(input);
    // This overwrites a name set earlier, so an input that needs a name other than its caption
    // must get it after this call.
    input->setAccessibleName(caption);
    return label;
}

// The look-up button beside an input; its hint and name say what it looks up by.
QToolButton* LookupButton(QWidget* owner, const char* name, const QString& hint) {
    auto* button = new QToolButton(owner);
    // For the look-up buttons the object name is more than a label: spPRIEZVISKOClick compares it
    // to find out which button was pressed.
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFixedSize(21, 21);
    return button;
}

// A criterion input of the filter panel. Unlike the inputs of AddDBEdit it is bound to no field,
// so typing here changes no record; btnFilterClick reads the texts when the filter is applied. A
// date input keeps its separators even when nothing is typed, which is why btnFilterClick compares
// the end date with EmptyDateText and not with an empty string.
TMaskEdit* PanelInput(QWidget* owner, const char* name, bool upperCase, bool date) {
    auto* input = new TMaskEdit(owner);
    input->setObjectName(name);
    input->SetUpperCase(upperCase);
    if (date) {
        input->SetEditMask(kDateMask);
        input->setMaxLength(kDateLength);
        input->setFixedWidth(75);
    }
    return input;
}

}  // namespace

// Makes an input bound to one field of the current guest; the caller places it in the grid.
// gbHostia must exist already and must stay an ancestor: after a refused save BitBtnZapisClick
// searches the TDBEdit children of gbHostia for the one whose DataField is the refused field and
// moves the focus there.
TDBEdit* THostiaForm::AddDBEdit(const char* name, const char* field, bool upperCase) {
    auto* edit = new TDBEdit(gbHostia);
    edit->setObjectName(name);
    edit->SetUpperCase(upperCase);
    edit->SetDataSource(&dm_.DSHostia);
    edit->SetDataField(field);
    return edit;
}

// Must run before CreateButtonColumn, which puts gbHostia into the window's layout and ties the
// Esc key to BitBtnNezapis; both are created here.
void THostiaForm::CreateEditBox() {
    gbHostia = new QGroupBox(this);
    gbHostia->setObjectName("gbHostia");
    // The same number as kLeftWidth in HostiaLayout.cpp, the minimum width of the grid above.
    // Change the two together, or the box and the grid get different minimum widths.
    gbHostia->setMinimumWidth(585);
    auto* grid = new QGridLayout(gbHostia);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Columns: label, input, look-up button | label, input | label, input.
    const auto put = [&](int row, int column, const QString& caption, QWidget* input, int span = 1) {
        // The label takes the given column and the input the next one; the span widens the input
        // only. The groups therefore start at columns 0, 3 and 5, and column 2 is left for the
        // look-up buttons.
        grid->addWidget(Label(gbHostia, caption, input), row, column);
        grid->addWidget(input, row, column + 1, 1, span);
    };

    // Kept in a member, as DBeD_NAR and DBeOP are, because spPRIEZVISKOClick reads its shown text;
    // FocusSurname needs this one too. The inputs without a member are reached through their field
    // binding or as children of gbHostia.
    DBePRIEZVISKO = AddDBEdit("DBePRIEZVISKO", "PRIEZVISKO", true);
    put(0, 0, QStringLiteral("Priezvisko"), DBePRIEZVISKO);
    QToolButton* spPRIEZVISKO = LookupButton(gbHostia, "spPRIEZVISKO", QStringLiteral("Hľadaj hosťa podľa priezviska"));
    grid->addWidget(spPRIEZVISKO, 0, 2);

    put(1, 0, QStringLiteral("Meno"), AddDBEdit("DBeMENO", "MENO", false));
    put(1, 3, QStringLiteral("Ulica"), AddDBEdit("DBeULICA", "ULICA", false));
    put(1, 5, QStringLiteral("Dátum príchodu"), AddDBEdit("DBeD_OD", "D_OD", false));

    DBeD_NAR = AddDBEdit("DBeD_NAR", "D_NAR", false);
    DBeD_NAR->SetEditMask(kDateMask);
    DBeD_NAR->setMaxLength(kDateLength);
    put(2, 0, QStringLiteral("Dátum nar."), DBeD_NAR);
    QToolButton* spD_NAR = LookupButton(gbHostia, "spD_NAR", QStringLiteral("Hľadaj hosťa podľa dátumu narodenia"));
    grid->addWidget(spD_NAR, 2, 2);
    put(2, 3, QStringLiteral("Mesto"), AddDBEdit("DBeMESTO", "MESTO", true));
    put(2, 5, QStringLiteral("Dátum odchodu"), AddDBEdit("DBeD_DO", "D_DO", false));

    DBeOP = AddDBEdit("DBeOP", "OP", true);
    put(3, 0, QStringLiteral("č.OP/Pasu"), DBeOP);
    QToolButton* spOP = LookupButton(gbHostia, "spOP", QStringLiteral("Hľadaj hosťa podľa č.OP/Pasu"));
    grid->addWidget(spOP, 3, 2);
    DBcbSTAT = new TDBComboBox(gbHostia);
    DBcbSTAT->setObjectName("DBcbSTAT");
    DBcbSTAT->SetUpperCase(true);
    DBcbSTAT->SetItems({QStringLiteral("CZE")});
    DBcbSTAT->SetDataSource(&dm_.DSHostia);
    DBcbSTAT->SetDataField("STAT");
    put(3, 3, QStringLiteral("Štát"), DBcbSTAT);

    put(4, 0, QStringLiteral("Miesto nar."), AddDBEdit("DBeMIESTO_NAR", "MIESTO_NAR", false));
    put(5, 0, QStringLiteral("Telefón"), AddDBEdit("DBeTELEFON", "TELEFON", false));
    put(5, 3, QStringLiteral("E-mail"), AddDBEdit("DBeEMAIL", "EMAIL", false));
    // With a span of 4 the input covers columns 1 to 4, so it runs across the look-up button
    // column and the whole second group.
    put(6, 0, QStringLiteral("Poznámka"), AddDBEdit("DBePOZNAMKA", "POZNAMKA", false), 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The handler is also the save action given to pendingEdit_ in the constructor, so a change to
    // it affects settling a pending edit as well as this button.
    buttons->addWidget(AddButton(gbHostia, "BitBtnZapis", QStringLiteral("&Zapíš"), &THostiaForm::BitBtnZapisClick));
    BitBtnNezapis = AddButton(gbHostia, "BitBtnNezapis", QStringLiteral("N&ezapíš"), &THostiaForm::BitBtnNezapisClick);
    buttons->addWidget(BitBtnNezapis);
    // Seven columns, 0 to 6, are the full width of the three groups; the stretch in front pushes
    // both buttons to the right edge.
    grid->addLayout(buttons, 7, 0, 1, 7);

    // The three buttons share one handler, which tells them apart by the object name of sender().
    // Passing this as the receiver is what makes sender() the pressed button. A button whose name
    // the handler does not know does nothing, so renaming one means changing the handler too.
    for (QToolButton* button : {spPRIEZVISKO, spD_NAR, spOP}) {
        connect(button, &QToolButton::clicked, this, Guarded(dialogs_, this, &THostiaForm::spPRIEZVISKOClick));
    }
}

// The panel is a child of the window but belongs to no layout, because it has to lie over the
// grid; PlaceFilterPanel gives it its place and size.
void THostiaForm::CreateFilterPanel() {
    FilterPanel1 = new QFrame(this);
    FilterPanel1->setObjectName("FilterPanel1");
    FilterPanel1->setFrameShape(QFrame::Panel);
    FilterPanel1->setFrameShadow(QFrame::Raised);
    // A plain child widget does not paint a background of its own, so without this the grid
    // underneath would show between the inputs.
    FilterPanel1->setAutoFillBackground(true);
    auto* grid = new QGridLayout(FilterPanel1);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(4);

    fePRIEZVISKO = PanelInput(FilterPanel1, "fePRIEZVISKO", true, false);
    feD_NAR = PanelInput(FilterPanel1, "feD_NAR", false, true);
    feOP = PanelInput(FilterPanel1, "feOP", true, false);
    feMESTO = PanelInput(FilterPanel1, "feMESTO", true, false);
    feD_OD = PanelInput(FilterPanel1, "feD_OD", false, true);
    feD_DO = PanelInput(FilterPanel1, "feD_DO", false, true);
    const struct {
        const char* caption;
        TMaskEdit* input;
    } rows[] = {{"Priezvisko", fePRIEZVISKO}, {"Dátum nar.", feD_NAR}, {"č.OP/Pasu", feOP}, {"Mesto", feMESTO}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(Label(FilterPanel1, QString::fromUtf8(r.caption), r.input), row, 0);
        // The date input has a fixed width of 75 in a cell two columns wide, and Qt would centre
        // it there without AlignLeft. The empty alignment lets the other inputs fill the cell.
        grid->addWidget(r.input, row, 1, 1, 2, r.input == feD_NAR ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    grid->addWidget(Label(FilterPanel1, QStringLiteral("Obdobie"), feD_OD), row, 0);
    // The end date shares the row of the start date and has no label of its own, so Label never
    // names it for screen readers.
    feD_DO->setAccessibleName(QStringLiteral("Obdobie do"));
    grid->addWidget(feD_OD, row, 1);
    grid->addWidget(feD_DO, row, 2);
    ++row;
    auto* btnFilter = new QPushButton(QStringLiteral("Filtruj!"), FilterPanel1);
    btnFilter->setObjectName("btnFilter");
    btnFilter->setAutoDefault(false);
    // btnFilterClick throws on a text that cannot make a filter. The guard keeps the exception
    // from escaping into Qt's event loop.
    connect(btnFilter, &QPushButton::clicked, this, Guarded(dialogs_, this, &THostiaForm::btnFilterClick));
    // Enter in any input of the panel presses "Filtruj!".
    for (TMaskEdit* input : {fePRIEZVISKO, feD_NAR, feOP, feMESTO, feD_OD, feD_DO})
        connect(input, &QLineEdit::returnPressed, btnFilter, &QPushButton::click);
    grid->addWidget(btnFilter, row, 1, 1, 2, Qt::AlignRight);
    // Hidden from the start, because BitBtnFilterClick toggles the visibility: the first press
    // then opens the panel. Hiding does not clear the inputs, so the criteria typed last are there
    // when it opens again.
    FilterPanel1->hide();
}

}  // namespace lodgera::ui
