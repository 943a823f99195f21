// The "Dnes" window: its components, their layout, showing, and the choice of the day.
#include "frontdesk/Dnes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "datamodule/LodgeraDM.h"
#include "frontdesk/DayEdit.h"
#include "frontdesk/DayListModel.h"
#include "platform/qt/guarded.h"
#include "platform/qt/popup.h"
#include "ui/WindowFont.h"

namespace lodgera::ui {

namespace {

// Day 0 of the date values.
const QDate kDayZero(1899, 12, 30);

// Drops the time of day and counts whole days from kDayZero: 46391.75 gives 4 January 2027.
QDate ToQDate(platform::TDateTime day) { return kDayZero.addDays(static_cast<qint64>(std::trunc(day))); }

// QDate numbers the days from Monday as 1 to Sunday as 7, so the names are indexed one lower: 4
// January 2027 is a Monday and gives kNames[0]. The date must be valid, since QDate answers 0 for
// one that is not.
QString WeekdayName(QDate date) {
    static const char* const kNames[] = {"pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"};
    return QString::fromUtf8(kNames[date.dayOfWeek() - 1]);
}

// Gives back the same pointer in its own type, so that a widget is created, named and stored in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Indexed by TList, so the order must stay that of the enum.
const char* const kListCaptions[] = {"Príchody", "Odchody", "Ubytovaní"};

}  // namespace

// Builds the widgets only; the table is not read before the form is shown or given a day. The
// three Create methods append to one vertical layout, so the layout must exist first and their
// order is the order on screen. EscapeClicks needs the button made in CreateTop, and
// UpdateCommands the buttons and actions made in CreateCommands.
TDnesForm::TDnesForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName("DnesForm");
    setWindowTitle(QStringLiteral("Dnes"));
    setFont(WindowFont());
    setAutoFillBackground(true);  // docked over the main window's picture
    resize(676, 444);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    CreateTop();
    CreateLists();
    CreateCommands();

    EscapeClicks(*this, *bitBtnKoniec_);
    // Answers only while the focus is in this form or a child of it, so F5 pressed elsewhere in
    // the main window does not read these lists again.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, Guarded(dialogs_, this, &TDnesForm::ShowCurrentData));
    UpdateCommands();
}

TDnesForm::~TDnesForm() = default;

void TDnesForm::CreateTop() {
    auto* row = new QHBoxLayout;
    bitBtnPred_ = Named(new QToolButton(this), "BitBtnPred");
    bitBtnPred_->setArrowType(Qt::LeftArrow);
    bitBtnPred_->setToolTip(QStringLiteral("Predchádzajúci deň"));
    bitBtnPred_->setAccessibleName(bitBtnPred_->toolTip());
    bitBtnDalsi_ = Named(new QToolButton(this), "BitBtnDalsi");
    bitBtnDalsi_->setArrowType(Qt::RightArrow);
    bitBtnDalsi_->setToolTip(QStringLiteral("Nasledujúci deň"));
    bitBtnDalsi_->setAccessibleName(bitBtnDalsi_->toolTip());

    auto* caption = Named(new QLabel(QStringLiteral("D&eň"), this), "Label1");
    deDen_ = Named(new TDayEdit(dialogs_, this), "deDen");
    deDen_->setMaximumWidth(110);
    deDen_->setAccessibleName(QStringLiteral("Deň"));
    caption->setBuddy(deDen_);
    labelDen_ = Named(new QLabel(this), "LabelDen");
    QFont bold = labelDen_->font();
    bold.setBold(true);
    labelDen_->setFont(bold);
    labelDen_->setMinimumWidth(60);
    bitBtnKoniec_ = Named(new QPushButton(QStringLiteral("K&oniec"), this), "BitBtnKoniec");

    connect(bitBtnPred_, &QToolButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::BitBtnPredClick));
    connect(bitBtnDalsi_, &QToolButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::BitBtnDalsiClick));
    // editingFinished comes on Enter and also when the box loses the focus, so deDenExit often
    // runs with the day unchanged.
    connect(deDen_, &QLineEdit::editingFinished, this, Guarded(dialogs_, this, &TDnesForm::deDenExit));
    connect(deDen_, &TDayEdit::DayPicked, this, Guarded(dialogs_, this, &TDnesForm::deDenPicked));
    connect(bitBtnKoniec_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::BitBtnKoniecClick));

    row->addWidget(caption);
    row->addWidget(bitBtnPred_);
    row->addWidget(deDen_);
    row->addWidget(bitBtnDalsi_);
    row->addWidget(labelDen_);
    row->addStretch(1);
    row->addWidget(bitBtnKoniec_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Makes one list with its title and enters both under `list` in titles_ and views_, where
// ShowLists and ListChosen find them. The first four letters of the name are replaced for the
// title: "gridPrichody" gives "LabelPrichody".
QTableView* TDnesForm::CreateList(TList list, const char* name, TDayListModel* model) {
    auto* title = new QLabel(QString::fromUtf8(kListCaptions[list]), this);
    title->setObjectName(QStringLiteral("Label%1").arg(QLatin1String(name).mid(4)));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titles_[list] = title;

    auto* view = Named(new QTableView(this), name);
    view->setModel(model);
    view->setAccessibleName(QString::fromUtf8(kListCaptions[list]));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionResizeMode(TDayListModel::colHost, QHeaderView::Stretch);
    // Widths by column number; 0 sets none. colHost stretches over the room the others leave.
    const int widths[TDayListModel::colCount] = {48, 0, 36, 52, 36, 76, 62, 70};
    for (int c = 0; c < TDayListModel::colCount; ++c)
        if (widths[c] > 0) view->setColumnWidth(c, widths[c]);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    title->setBuddy(view);
    // Must follow setModel: until then the view has no selection model to connect to.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(dialogs_, [this, list] { ListChosen(list); }));
    // The position comes in viewport coordinates, as indexAt takes them, and is mapped to the
    // screen for the menu. A click outside the rows opens nothing. popupDnes_ is read at the
    // click, so CreateCommands may create it after the lists.
    connect(view, &QTableView::customContextMenuRequested, this, Guarded(dialogs_, [this, view](const QPoint& at) {
        if (!view->indexAt(at).isValid()) return;
        popupDnes_->popup(view->viewport()->mapToGlobal(at));
    }));
    connect(view, &QTableView::doubleClicked, this, Guarded(dialogs_, this, &TDnesForm::Vkalendari1Click));
    views_[list] = view;

    auto* box = static_cast<QVBoxLayout*>(layout());
    box->addWidget(title);
    box->addWidget(view, 1);
    return view;
}

void TDnesForm::CreateLists() {
    // The models come first, as CreateList hands each one to its view. Only the departures' model
    // is built with true.
    for (int l = 0; l < lsCount; ++l) models_[l] = new TDayListModel(l == lsOdchody, this);
    CreateList(lsPrichody, "gridPrichody", models_[lsPrichody]);
    CreateList(lsOdchody, "gridOdchody", models_[lsOdchody]);
    CreateList(lsUbytovani, "gridUbytovani", models_[lsUbytovani]);
}

// Each command exists twice, as a menu item and as a button, both connected to the same handler;
// UpdateCommands enables the two together.
void TDnesForm::CreateCommands() {
    popupDnes_ = Named(new QMenu(this), "popupDnes");
    auto addItem = [this](const char* name, const QString& caption, void (TDnesForm::*handler)()) {
        QAction* action = popupDnes_->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, Guarded(dialogs_, this, handler));
        return action;
    };
    doKnihyhosti1_ = addItem("DoKnihyhosti1", QStringLiteral("Do Knihy hostí"), &TDnesForm::DoKnihyhosti1Click);
    zaplatena1_ = addItem("Zaplatena1", QStringLiteral("Zaplatená"), &TDnesForm::Zaplatena1Click);
    vkalendari1_ = addItem("Vkalendari1", QStringLiteral("V kalendári"), &TDnesForm::Vkalendari1Click);

    auto* row = new QHBoxLayout;
    bitBtnDoKnihy_ = Named(new QPushButton(QStringLiteral("Do Knihy hos&tí"), this), "BitBtnDoKnihy");
    bitBtnZaplatena_ = Named(new QPushButton(QStringLiteral("Za&platená"), this), "BitBtnZaplatena");
    bitBtnVKalendari_ = Named(new QPushButton(QStringLiteral("V k&alendári"), this), "BitBtnVKalendari");
    connect(bitBtnDoKnihy_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::DoKnihyhosti1Click));
    connect(bitBtnZaplatena_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::Zaplatena1Click));
    connect(bitBtnVKalendari_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TDnesForm::Vkalendari1Click));
    for (QPushButton* b : {bitBtnDoKnihy_, bitBtnZaplatena_, bitBtnVKalendari_}) row->addWidget(b);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void TDnesForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; skipping it keeps the day the user was on. RunGuarded stands in for the Guarded
    // wrapper that the signal handlers have.
    if (!event->spontaneous()) RunGuarded(dialogs_, [this] { FormShow(); });
}

// Every showing starts on today.
void TDnesForm::FormShow() { SetDay(dm_.Clock().Today()); }

void TDnesForm::SetDay(platform::TDateTime day) {
    // Kept whole, so that the arrows can step by 1 and deDenExit and deDenPicked can compare days
    // with a plain !=.
    day_ = std::trunc(day);
    const QDate date = ToQDate(day_);
    deDen_->ShowDay(day_);
    labelDen_->setText(WeekdayName(date));
    // Forgotten before the lists are read, otherwise ShowLists would look for the old day's
    // reservation, and a longer stay could be found and chosen again on the new day.
    chosenList_ = -1;
    chosenRecNo_ = 0;
    ShowCurrentData();
}

void TDnesForm::ShowCurrentData() {
    // Shown empty when the table cannot be read; the error is passed on.
    TDayLists lists;
    lists.Day = day_;
    try {
        // The assignment happens only when the read succeeds, so after an error `lists` is still
        // empty and has its day.
        lists = ReadDayLists(dm_.TReserve, day_);
    } catch (...) {
        ShowLists(lists);
        throw;
    }
    ShowLists(lists);
}

void TDnesForm::ShowLists(const TDayLists& lists) {
    // Copied because both fields are cleared below, before the row is looked up.
    const int chosenList = chosenList_;
    const std::int64_t chosenRecNo = chosenRecNo_;
    models_[lsPrichody]->SetRows(lists.Arrivals);
    models_[lsOdchody]->SetRows(lists.Departures);
    models_[lsUbytovani]->SetRows(lists.Staying);
    std::size_t unpaid = 0;
    for (const TDayReservation& r : lists.Departures) unpaid += r.Paid ? 0 : 1;
    for (int l = 0; l < lsCount; ++l) {
        // The bracket stays open for the unpaid count: three departures with one unpaid read
        // "Odchody (3, nezaplatené 1)", with all paid "Odchody (3)".
        QString title = QStringLiteral("%1 (%2").arg(QString::fromUtf8(kListCaptions[l])).arg(models_[l]->rowCount());
        if (l == lsOdchody && unpaid > 0) title += QStringLiteral(", nezaplatené %1").arg(unpaid);
        titles_[l]->setText(title + ")");
    }
    chosenList_ = -1;
    chosenRecNo_ = 0;
    // The row chosen before stays chosen where its list still has it.
    if (chosenList >= 0) {
        // Searched by record number, since a row's position may change between two reads.
        // selectRow then sets the chosen fields again through ListChosen.
        const int row = models_[chosenList]->RowOf(chosenRecNo);
        if (row >= 0) views_[chosenList]->selectRow(row);
    }
    UpdateCommands();
}

void TDnesForm::ListChosen(TList list) {
    const QModelIndexList rows = views_[list]->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        // An emptied list drops the choice only when the choice was its own. When a departure is
        // chosen after an arrival, chosenList_ is already 1 as list 0 is cleared, so the call for
        // list 0 leaves it.
        if (chosenList_ == list) chosenList_ = -1;
        UpdateCommands();
        return;
    }
    // Recorded before the other lists are cleared, because clearing them calls this method again
    // for each list that had a selection.
    chosenList_ = list;
    chosenRecNo_ = models_[list]->Rows()[static_cast<std::size_t>(rows.first().row())].RecNo;
    for (int l = 0; l < lsCount; ++l)
        if (l != list) views_[l]->clearSelection();  // their handlers leave this choice
    UpdateCommands();
}

// Looks the record number up in the model at each call. The pointer leads into the model's rows,
// so it must not be used after ShowLists has replaced them.
const TDayReservation* TDnesForm::Chosen() const {
    if (chosenList_ < 0) return nullptr;
    const int row = models_[chosenList_]->RowOf(chosenRecNo_);
    return row >= 0 ? &models_[chosenList_]->Rows()[static_cast<std::size_t>(row)] : nullptr;
}

// Has to run after every change of the choice or of the rows. Marking as paid also needs a
// reservation not yet paid, so choosing a paid one leaves the other two commands enabled.
void TDnesForm::UpdateCommands() {
    const TDayReservation* r = Chosen();
    for (QWidget* w : {static_cast<QWidget*>(bitBtnDoKnihy_), static_cast<QWidget*>(bitBtnVKalendari_)})
        w->setEnabled(r != nullptr);
    doKnihyhosti1_->setEnabled(r != nullptr);
    vkalendari1_->setEnabled(r != nullptr);
    const bool payable = r && !r->Paid;
    bitBtnZaplatena_->setEnabled(payable);
    zaplatena1_->setEnabled(payable);
}

// From 46391, Monday 4 January 2027, this goes to 46390, the Sunday before.
void TDnesForm::BitBtnPredClick() { SetDay(day_ - 1); }

void TDnesForm::BitBtnDalsiClick() { SetDay(day_ + 1); }

// The day typed in the date box, once the typing is finished; a text that is no day is
// refused and the day shown stays. The box is set back before the error is shown, as the
// error box takes the focus and so finishes the typing once more.
void TDnesForm::deDenExit() {
    platform::TDateTime day = day_;
    try {
        day = deDen_->TypedDay();
    } catch (...) {
        deDen_->ShowDay(day_);
        throw;
    }
    // An unchanged day is not read again, so merely leaving the box costs no table read and keeps
    // the chosen row.
    if (day != day_) SetDay(day);
    else deDen_->ShowDay(day_);  // "05.07.2026" shown as the others
}

// Picking the day already shown does nothing. After a new pick the box holds day_, so the
// editingFinished that follows finds no change and the table is read once.
void TDnesForm::deDenPicked(double day) {
    if (day != day_) SetDay(day);
}

// Showing the form again passes through showEvent and so starts from today, not from the day left
// here.
void TDnesForm::BitBtnKoniecClick() { close(); }

}  // namespace lodgera::ui
