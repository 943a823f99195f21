/*
 * Gathers a year's tax figures into statement_ and turns them into table rows and a printed report
 * for the base window. Compute fills statement_ from THostia; Rows and BuildReport only read it,
 * so they show the year of the last Compute. The rate and the name are not kept in the form: they
 * live in the statistics settings and are fetched again at each use, and the two edit boxes change
 * them there.
 */
#include "statistics/DanZaUbytovanie.h"

#include <QFormLayout>
#include <QLineEdit>

#include "app/LodgeraDM.h"
#include "platform/qt/guarded.h"
#include "statistics/StatisticsReports.h"
#include "statistics/StatisticsSettings.h"
#include "statistics/YearDays.h"

namespace lodgera::ui {

TDanZaUbytovanieForm::TDanZaUbytovanieForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent)
    : TStatementWindow(dm, dialogs, "Daň za ubytovanie", parent) {
    setObjectName("DanZaUbytovanieForm");
    auto* form = new QFormLayout;
    name_ = new QLineEdit(QString::fromStdString(statistics::GuestHouseName()));
    name_->setObjectName("edNazov");
    name_->setAccessibleName(QStringLiteral("Názov zariadenia"));
    rate_ = new QLineEdit(QString::fromStdString(statistics::FormatEuro(statistics::TaxRateCents())));
    rate_->setObjectName("edSadzba");
    rate_->setAccessibleName(QStringLiteral("Sadzba na osobu a noc (€)"));
    rate_->setMaximumWidth(100);
    form->addRow(QStringLiteral("&Názov zariadenia:"), name_);
    form->addRow(QStringLiteral("&Sadzba na osobu a noc (€):"), rate_);
    Layout()->insertLayout(0, form);
    // Six headings in the order of the cells that Rows builds; a column moved or added here has to
    // be moved or added there as well.
    SetColumns({QStringLiteral("Mesiac"), QStringLiteral("Hostia\nspolu"), QStringLiteral("z toho\npodliehajúci dani"),
                QStringLiteral("Prenocovania\nspolu"), QStringLiteral("z toho\npodliehajúce dani"),
                QStringLiteral("Daň\n(€)")});
    connect(rate_, &QLineEdit::editingFinished, this,
            Guarded(dialogs_, this, &TDanZaUbytovanieForm::edSadzbaEditingFinished));
    connect(name_, &QLineEdit::editingFinished, this,
            Guarded(dialogs_, this, &TDanZaUbytovanieForm::edNazovEditingFinished));
    resize(760, 420);
}

void TDanZaUbytovanieForm::edSadzbaEditingFinished() {
    const std::optional<std::int64_t> cents = statistics::ParseEuro(rate_->text().toStdString());
    if (!cents) {
        // The text is put back before the message appears: should the box lose focus to the
        // message and signal again, the handler finds the kept rate and not the rejected text.
        rate_->setText(QString::fromStdString(statistics::FormatEuro(statistics::TaxRateCents())));
        dialogs_.MessageBox("Sadzba musí byť suma v eurách, napríklad 1,50.", "Daň za ubytovanie",
                            platform::TMsgDlgType::Error, platform::mbOK);
        return;
    }
    rate_->setText(QString::fromStdString(statistics::FormatEuro(*cents)));
    // Leaving the box with Enter or by moving the focus ends an edit even when nothing was
    // changed; an equal rate is neither stored again nor makes the table refill.
    if (*cents == statistics::TaxRateCents()) return;
    statistics::SetTaxRateCents(*cents);
    FillTable();
}

void TDanZaUbytovanieForm::edNazovEditingFinished() {
    // No refill here, since no column shows the name; BuildReport reads it from the settings when
    // a report is built.
    statistics::SetGuestHouseName(name_->text().trimmed().toStdString());
}

void TDanZaUbytovanieForm::Compute(int year) { statement_ = statistics::ReadTaxStatement(dm_.THostia, year); }

std::vector<std::vector<std::string>> TDanZaUbytovanieForm::Rows() const {
    const std::int64_t rate = statistics::TaxRateCents();
    const auto row = [&](const std::string& caption, const statistics::TTaxFigures& f) {
        // The statement holds nights and no sums of money, so the tax is worked out here from the
        // current rate, and a new rate needs no new reading of the guests.
        return std::vector<std::string>{caption,
                                        std::to_string(f.Guests),
                                        std::to_string(f.TaxedGuests),
                                        std::to_string(f.Nights),
                                        std::to_string(f.TaxedNights),
                                        statistics::FormatEuro(statistics::TaxAmountCents(f.TaxedNights, rate))};
    };
    std::vector<std::vector<std::string>> rows;
    for (int m = 0; m < 12; ++m)
        rows.push_back(row(statistics::MonthName(m), statement_.Months[static_cast<std::size_t>(m)]));
    // The tax in this row comes from the total's own taxed nights, not from adding up the twelve
    // amounts above.
    rows.push_back(row("Spolu", statement_.Total));
    return rows;
}

printing::report::TBuiltReport TDanZaUbytovanieForm::BuildReport() const {
    return statistics::BuildTaxReport(statement_, statistics::TaxRateCents(), statistics::GuestHouseName(),
                                      dm_.Clock().Today());
}

}  // namespace lodgera::ui
