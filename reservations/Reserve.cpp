// The reservation window: its components, their layout, showing and closing.
#include "reservations/Reserve.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "datamodule/LodgeraDM.h"
#include "dbctrls/ControlErrors.h"
#include "platform/convert.h"
#include "platform/qt/guarded.h"
#include "platform/qt/popup.h"
#include "reservations/ControlsOff.h"
#include "ui/WindowFont.h"

namespace lodgera::ui {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
    // Handing the pointer back in its own type lets creation, naming and assignment stand in one
    // expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* BoldLabel(const QString& caption, const char* name, QWidget* parent) {
    auto* label = Named(new QLabel(caption, parent), name);
    // The weight is changed on a copy of the label's font, so its face and size stay as they were.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

TReserveForm::TReserveForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs),
      pendingEdit_(dialogs, dm.TReserve, [this] { BitBtnZapisClick(); }, "Rezervácie") {
    setObjectName("ReserveForm");
    setWindowTitle(QStringLiteral("Rezervácie"));
    setFont(WindowFont());
    setAutoFillBackground(true);  // docked over the main window's picture
    resize(671, 522);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    CreateTop();
    CreateGrid();
    CreateBottom();
    // Escape presses "K&oniec" wherever the focus is in the window (on an open drop-down
    // list it only closes the list).
    EscapeClicks(*this, *bitBtnKoniec_);
    SetControlDialogs(*this, dialogs_);
}

TReserveForm::~TReserveForm() = default;

void TReserveForm::CreateTop() {
    auto* row = new QHBoxLayout;
    label1_ = Named(new QLabel(QStringLiteral("Obdobie"), this), "Label1");
    cbObdobie_ = Named(new QComboBox(this), "cbObdobie");
    cbObdobie_->setEditable(true);
    cbObdobie_->setInsertPolicy(QComboBox::NoInsert);
    cbObdobie_->setMinimumWidth(90);
    cbObdobie_->setAccessibleName(label1_->text());
    label1_->setBuddy(cbObdobie_);
    // Only a choice from the list (by mouse or arrow keys) changes the period; typing
    // chooses nothing, not even an item's text confirmed with Enter or by leaving the box.
    cbObdobie_->setCompleter(nullptr);
    disconnect(cbObdobie_->lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    connect(cbObdobie_, &QComboBox::activated, this, Guarded(dialogs_, this, &TReserveForm::cbObdobieChange));

    label2_ = BoldLabel(QStringLiteral("Rezervácia"), "Label2", this);
    labelOD_ = Named(new QLabel(QStringLiteral("OD"), this), "LabelOD");
    labelDO_ = Named(new QLabel(QStringLiteral("DO"), this), "LabelDO");
    labelIZBA_ = Named(new QLabel(QStringLiteral("č.Izby"), this), "LabelIZBA");
    labelKapacita_ = Named(new QLabel(QStringLiteral("Kapacita"), this), "LabelKapacita");
    bitBtnKoniec_ = Named(new QPushButton(QStringLiteral("K&oniec"), this), "BitBtnKoniec");
    connect(bitBtnKoniec_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TReserveForm::BitBtnKoniecClick));

    row->addWidget(label1_);
    row->addWidget(cbObdobie_);
    row->addSpacing(16);
    row->addWidget(label2_);
    for (QLabel* l : {labelOD_, labelDO_, labelIZBA_, labelKapacita_}) {
        l->setMinimumWidth(28);
        row->addWidget(l);
    }
    row->addStretch(1);
    row->addWidget(bitBtnKoniec_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void TReserveForm::CreateGrid() {
    grid_ = Named(new TStringGrid(this), "Grid");
    grid_->SetFixedCols(1);
    grid_->SetFixedRows(2);
    grid_->SetDefaultColWidth(18);
    grid_->SetDefaultRowHeight(16);
    grid_->SetRowHeights(1, 15);
    grid_->FixedGridLines = true;
    grid_->GridLines = true;
    grid_->RangeSelect = true;
    grid_->ColSizing = true;
    grid_->setAccessibleName(QStringLiteral("Rezervácie"));
    // Besides its letter, a reader hears the room and the day a cell stands for.
    grid_->CellDescription = [this](int col, int row) {
        QStringList place;
        if (row >= grid_->FixedRows() && !grid_->Cells(0, row).isEmpty())
            place << QStringLiteral("Izba ") + grid_->Cells(0, row).trimmed();
        if (col >= grid_->FixedCols() && periodMonth_ != 0)
            place << QString::fromStdString(platform::DateToStr(ColToDate(col)));
        return place.join(QStringLiteral(", "));
    };
    grid_->viewport()->installEventFilter(this);  // cell hints
    connect(grid_, &TStringGrid::DrawCell, this, Guarded(dialogs_, this, &TReserveForm::GridDrawCell));
    connect(grid_, &TStringGrid::MouseDown, this, Guarded(dialogs_, this, &TReserveForm::GridMouseDown));
    connect(grid_, &TStringGrid::MouseUp, this, Guarded(dialogs_, this, &TReserveForm::GridMouseUp));
    // The calendar takes the room its days and rooms need, as far as the window gives it;
    // the space beyond goes to the reservation list.
    static_cast<QVBoxLayout*>(layout())->addWidget(grid_, 0, Qt::AlignLeft | Qt::AlignTop);
}

void TReserveForm::CreateBottom() {
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    popupReserve_ = Named(new QMenu(this), "popupReserve");
    auto addItem = [this](const char* name, const QString& caption, void (TReserveForm::*handler)()) {
        QAction* action = popupReserve_->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, Guarded(dialogs_, this, handler));
    };
    addItem("DalsiaIzba1", QStringLiteral("Ďalšia izba"), &TReserveForm::DalsiaIzba1Click);
    addItem("Zmaz1", QStringLiteral("Zmaž"), &TReserveForm::BitBtnZmazClick);
    popupReserve_->addSeparator()->setObjectName("N1");
    addItem("DoKnihyhosti1", QStringLiteral("Do Knihy hostí"), &TReserveForm::DoKnihyhosti1Click);

    dbGridReserve_ = CreateReserveList();
    left->addWidget(dbGridReserve_, 1);

    auto* buttons = new QHBoxLayout;
    bitBtnNova_ = Named(new QPushButton(QStringLiteral("&Nová"), this), "BitBtnNova");
    bitBtnZmaz_ = Named(new QPushButton(QStringLiteral("Z&maž"), this), "BitBtnZmaz");
    bitBtnTlac_ = Named(new QPushButton(QStringLiteral("&Tlač"), this), "BitBtnTlac");
    bitBtnTlac_->setEnabled(false);  // a placeholder without an action
    connect(bitBtnNova_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TReserveForm::BitBtnNovaClick));
    connect(bitBtnZmaz_, &QPushButton::clicked, this, Guarded(dialogs_, this, &TReserveForm::BitBtnZmazClick));
    for (QPushButton* b : {bitBtnNova_, bitBtnZmaz_, bitBtnTlac_}) buttons->addWidget(b);
    left->addLayout(buttons);

    groupBox1_ = Named(new QGroupBox(QStringLiteral("Rezervácia"), this), "GroupBox1");
    CreateEditor(groupBox1_);

    // The list as wide as its columns and as high as the window gives; the editor at the
    // size its captions need.
    row->addLayout(left, 0);
    row->addWidget(groupBox1_, 0, Qt::AlignLeft | Qt::AlignTop);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row, 1);
}

void TReserveForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) RunGuarded(dialogs_, [this] { FormShow(); });
}

// Every showing: the room column from the rooms table; the first time also the period
// box; then the chosen period is built.
void TReserveForm::FormShow() {
    grid_->SetCells(0, 1, QStringLiteral("IZBY"));
    grid_->SetColWidths(0, 40);
    storage::TDbf& rooms = dm_.TIzby;
    if (!rooms.Active()) rooms.Open();
    // A negative record count is taken as zero, which leaves just the fixed rows.
    const int roomCount = static_cast<int>(std::max<std::int64_t>(rooms.RecordCount(), 0));
    grid_->SetRowCount(grid_->FixedRows() + roomCount);
    int row = grid_->FixedRows();
    rooms.First();
    db::TField& izba = rooms.FieldByName("IZBA");
    while (!rooms.Eof()) {
        grid_->SetCells(0, row++, QString::fromStdString(izba.AsString()));
        rooms.Next();
    }
    // Rows the walk did not reach (deleted rooms counted in the record count) carry none.
    for (; row < grid_->RowCount(); ++row) grid_->SetCells(0, row, QString());

    // The box is filled only while empty, so later showings keep the user's choice. The period is
    // built after the room column, because FillCalendar finds a reservation's row by the text in
    // that column.
    if (cbObdobie_->count() == 0) FillPeriodBox();
    cbObdobieChange();
}

// Reopening the table leaves it on its first reservation: the current one is found again
// by its record, and the calendar's selection follows whichever is current then.
void TReserveForm::ShowCurrentData() {
    if (EditPending()) return;
    storage::TDbf& table = dm_.TReserve;
    const db::TBookmark current = table.Active() ? table.GetBookmark() : db::TBookmark{};
    FormShow();
    TryGotoBookmark(table, current);
    SelectCurrentReservation();
}

void TReserveForm::BitBtnKoniecClick() { close(); }

void TReserveForm::closeEvent(QCloseEvent* event) {
    if (pendingEdit_.Settle()) event->accept();
    else event->ignore();
}

bool TReserveForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        RunGuarded(dialogs_, [&] { ShowCellHint(help->pos(), help->globalPos()); });
        return true;
    }
    if (watched == dbeCENA_) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            RunGuarded(dialogs_, [&] { DBeCENAMouseMove(at); });
        } else if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            RunGuarded(dialogs_, [&] { DBeCENAMouseDown(button); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lodgera::ui
