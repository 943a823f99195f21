// "Daň za ubytovanie": the accommodation-tax statement of a chosen year, per month and in
// total, with the rate per person and night and the guest house's name, both settings
// entered here once and kept for the next time.
#pragma once

#include "statistics/StatementWindow.h"
#include "statistics/TaxStatement.h"

class QLineEdit;

namespace lodgera::ui {

class TDanZaUbytovanieForm final : public TStatementWindow {
    Q_OBJECT
public:
    TDanZaUbytovanieForm(TDM& dm, platform::IDialogs& dialogs, QWidget* parent = nullptr);

    const statistics::TTaxStatement& Statement() const { return statement_; }

    // The rate typed in: kept when it is a sum in euro, else said and the kept one shown.
    void edSadzbaEditingFinished();
    void edNazovEditingFinished();

protected:
    void Compute(int year) override;
    std::vector<std::vector<std::string>> Rows() const override;
    printing::report::TBuiltReport BuildReport() const override;

private:
    statistics::TTaxStatement statement_;
    QLineEdit* name_ = nullptr;
    QLineEdit* rate_ = nullptr;
};

}  // namespace lodgera::ui
