// What the two statement windows share: a window of its own with a year box, a table of
// the twelve months and their total, and the commands "Tlač" (asks "Tlačiť na tlačiareň ?":
// Yes prints on the application's printer, No opens the report's preview) and "Do PDF".
// A subclass computes the year's figures and builds the report; the handlers stay thin.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "printing/report/BuiltReport.h"

class QBoxLayout;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace lodgera::ui {

class TDM;

class TStatementWindow : public QWidget {
    Q_OBJECT
public:
    TStatementWindow(TDM& dm, platform::IDialogs& dialogs, const char* title, QWidget* parent);
    ~TStatementWindow() override;

    void SetFileDialogs(platform::IFileDialogs& fileDialogs) { fileDialogs_ = &fileDialogs; }
    int Year() const;
    void SetYear(int year);  // computes the year's figures again
    // Computes the shown year's figures again from the tables.
    void Refresh();

    void BitBtnTlacClick();
    void BitBtnPdfClick();

protected:
    // The year's figures read from the tables, and the table's rows from them (12 months
    // and "Spolu", each row's texts in column order).
    virtual void Compute(int year) = 0;
    virtual std::vector<std::vector<std::string>> Rows() const = 0;
    virtual printing::report::TBuiltReport BuildReport() const = 0;

    // For the subclass's constructor: the table's column captions; a widget shown above
    // the year box's row (settings) and one between it and the table (a chart).
    void SetColumns(const QStringList& captions);
    QBoxLayout* Layout() const { return layout_; }
    void FillTable();

    TDM& dm_;
    platform::IDialogs& dialogs_;

private:
    void showEvent(QShowEvent* event) override;
    void YearChanged();

    const char* title_;
    std::unique_ptr<platform::IFileDialogs> ownFileDialogs_;
    platform::IFileDialogs* fileDialogs_;
    QBoxLayout* layout_ = nullptr;
    QSpinBox* year_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool computed_ = false;
};

}  // namespace lodgera::ui
