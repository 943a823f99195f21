/*
 * Runs a yearly statement's window: the year box, the table and the print and PDF commands, with
 * the figures left to a subclass. A refresh calls Compute for the year in the box and then fills
 * the table from Rows; the two commands call BuildReport instead. The first refresh normally comes
 * from showEvent, and later year changes refresh at once. Button clicks, year changes and the
 * refresh on showing run inside guards that get dialogs_.
 */
#include "statistics/StatementWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datamodule/LodgeraDM.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_filedialogs.h"
#include "platform/qt/qt_printer.h"
#include "printing/report/ReportPreview.h"

namespace lodgera::ui {

// The title is kept as a pointer, so its text must outlive the window. The window owns a default
// file dialog object, and fileDialogs_ points to it until SetFileDialogs puts in another, which
// the window does not own; ownFileDialogs_ has to stay declared before fileDialogs_, which is
// initialised from it.
TStatementWindow::TStatementWindow(TDM& dm, platform::IDialogs& dialogs, const char* title, QWidget* parent)
    // A dialog-type window is a transient of its parent's window: the window manager keeps
    // it above the window it was opened from, also when a message box of that window closes.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      dm_(dm), dialogs_(dialogs), title_(title),
      ownFileDialogs_(std::make_unique<platform::TQtFileDialogs>()), fileDialogs_(ownFileDialogs_.get()) {
    setWindowTitle(QString::fromUtf8(title));
    layout_ = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Rok:"));
    year_ = new QSpinBox;
    year_->setObjectName("seRok");
    year_->setRange(1900, 9999);
    year_->setAccessibleName(QStringLiteral("Rok"));
    year_->setValue(platform::DecodeDate(dm_.Clock().Today()).Year);
    label->setBuddy(year_);
    bar->addWidget(label);
    bar->addWidget(year_);
    bar->addStretch();
    auto* tlac = new QPushButton(QStringLiteral("&Tlač"));
    tlac->setObjectName("BitBtnTlac");
    auto* pdf = new QPushButton(QStringLiteral("Do &PDF"));
    pdf->setObjectName("BitBtnPdf");
    auto* close = new QPushButton(QStringLiteral("&Zavrieť"));
    close->setObjectName("BitBtnZavriet");
    bar->addWidget(tlac);
    bar->addWidget(pdf);
    bar->addWidget(close);
    layout_->addLayout(bar);

    table_ = new QTableWidget(this);
    table_->setObjectName("Grid");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    layout_->addWidget(table_, 1);

    // Connected after the box got its first value, so that setting it in the constructor does not
    // call YearChanged while the subclass's Compute and Rows are not there yet.
    connect(year_, &QSpinBox::valueChanged, this, Guarded(dialogs_, this, &TStatementWindow::YearChanged));
    connect(tlac, &QPushButton::clicked, this, Guarded(dialogs_, this, &TStatementWindow::BitBtnTlacClick));
    connect(pdf, &QPushButton::clicked, this, Guarded(dialogs_, this, &TStatementWindow::BitBtnPdfClick));
    connect(close, &QPushButton::clicked, this, Guarded(dialogs_, [this] { this->close(); }));
}

TStatementWindow::~TStatementWindow() = default;

int TStatementWindow::Year() const { return year_->value(); }

void TStatementWindow::SetYear(int year) {
    // A spin box emits valueChanged only when its value changes, so the same year has to be
    // refreshed directly.
    if (year == year_->value()) Refresh();
    else year_->setValue(year);  // YearChanged computes
}

void TStatementWindow::YearChanged() {
    // Before the first refresh a hidden window only takes the new year; showEvent then computes it
    // once.
    if (isVisible() || computed_) Refresh();
}

void TStatementWindow::Refresh() {
    computed_ = true;
    Compute(Year());
    FillTable();
}

void TStatementWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show by the program reads the tables again.
    if (!event->spontaneous()) RunGuarded(dialogs_, [&] { Refresh(); });
}

void TStatementWindow::SetColumns(const QStringList& captions) {
    table_->setColumnCount(static_cast<int>(captions.size()));
    table_->setHorizontalHeaderLabels(captions);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setRowCount(13);
}

void TStatementWindow::FillTable() {
    const std::vector<std::vector<std::string>> rows = Rows();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const std::vector<std::string>& row = rows[static_cast<std::size_t>(r)];
        // Texts beyond the column count are dropped, so SetColumns must have run before.
        for (int c = 0; c < static_cast<int>(row.size()) && c < table_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(row[static_cast<std::size_t>(c)]));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (r + 1 == static_cast<int>(rows.size())) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            // The table takes ownership of the item and deletes the one that was in the cell.
            table_->setItem(r, c, item);
        }
    }
    table_->resizeRowsToContents();
}

void TStatementWindow::BitBtnTlacClick() {
    printing::report::TBuiltReport built = BuildReport();
    // Any answer other than Yes leads to the preview, which takes the report by move.
    const platform::TModalResult answer = dialogs_.MessageBox(
        "Tlačiť na tlačiareň ?", "Tlač", platform::TMsgDlgType::Confirmation, platform::mbYes | platform::mbNo);
    if (answer == platform::TModalResult::mrYes) {
        printing::report::PrintReport(built, platform::Printer());
        return;
    }
    auto* preview = new printing::report::TReportPreview(std::move(built), {dialogs_, *fileDialogs_}, this);
    preview->show();
}

void TStatementWindow::BitBtnPdfClick() {
    const auto path = fileDialogs_->SaveFileName(std::string(title_) + " do PDF", "PDF (*.pdf)");
    // A cancelled choice gives no path, and nothing is built or written.
    if (!path) return;
    const printing::report::TBuiltReport built = BuildReport();
    auto pdf = platform::TQtPrinter::ToPdf(*path);
    printing::report::PrintReport(built, *pdf);
}

}  // namespace lodgera::ui
