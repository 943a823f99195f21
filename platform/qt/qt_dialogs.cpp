/*
 * Shows the dialogs service's modal boxes with Qt widgets: messages, a one-line input and a choice
 * from a table of rows. Each dialog lives on the stack of its call and runs its own event loop in
 * exec(), so the call returns when the user has answered. Strings come in as UTF-8 and are
 * converted on the way to the widgets. All the dialogs are widened to fit their caption, which
 * Qt's layouts leave out of account.
 */
#include "platform/qt/qt_dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lodgera::platform {
namespace {

// The size is passed along, so a zero byte inside the string does not cut the text.
QString ToQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Message texts separate their lines with CR LF; a label breaks lines at LF alone.
QString MessageText(const std::string& s) { return ToQt(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::Warning: return QMessageBox::Warning;
        case TMsgDlgType::Error: return QMessageBox::Critical;
        case TMsgDlgType::Information: return QMessageBox::Information;
        case TMsgDlgType::Confirmation: return QMessageBox::Question;
        case TMsgDlgType::Custom: return QMessageBox::NoIcon;
    }
    // Reached by a value outside the enumeration; the switch has no default, which lets the
    // compiler point out an enumerator that is not handled.
    return QMessageBox::NoIcon;
}

// The window manager's title bar holds the caption beside the window's icon and its
// buttons; a dialog narrower than all of them shows its caption cut.
constexpr int kTitleBarExtras = 130;

// Measures the caption in bold, in the font Qt holds for subwindow title bars, as an estimate of
// what the window manager draws. A caption 200 pixels wide gives 330.
int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtras;
}

struct TButtonMap {
    TMsgDlgBtn Flag;
    QMessageBox::StandardButton Qt;
    TModalResult Result;
};
// Read in both directions by MessageBox: from the requested flags to Qt's buttons, and from the
// clicked button to the result. A flag without a row here would add no button.
constexpr TButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, TModalResult::mrYes},         {mbNo, QMessageBox::No, TModalResult::mrNo},
    {mbOK, QMessageBox::Ok, TModalResult::mrOk},            {mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
    {mbAbort, QMessageBox::Abort, TModalResult::mrAbort},   {mbRetry, QMessageBox::Retry, TModalResult::mrRetry},
    {mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore},
};

}  // namespace

TModalResult TQtDialogs::MessageBox(const std::string& text, const std::string& caption, TMsgDlgType icon,
                                    TMsgDlgButtons buttons) {
    QMessageBox box(IconOf(icon), caption.empty() ? QApplication::applicationDisplayName() : ToQt(caption),
                    MessageText(text), QMessageBox::NoButton, parent_);
    // The order of the table does not decide the order on screen: QMessageBox arranges its buttons
    // by their roles in the platform's style.
    for (const auto& b : kButtons)
        if (buttons & b.Flag) box.addButton(b.Qt);
    // With no flags the box still gets an OK button, and clicking it answers mrOk.
    if (buttons == 0) box.addButton(QMessageBox::Ok);
    // The box sizes itself from its layout: a spacer across it keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        // The spacer takes a new last row across all columns and has no height, so it only widens
        // the box. The layout adds its margins around it, hence the subtraction: for a title width
        // of 330 and margins of 11 on both sides the spacer is 308 wide.
        grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()) - margins.left() - margins.right(), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int clicked = box.exec();
    for (const auto& b : kButtons)
        if (clicked == b.Qt) return b.Result;
    return TModalResult::mrNone;
}

std::optional<std::string> TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) {
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setTextValue(ToQt(initial));
    // The dialog's layout sets its least size from its contents: the input box is widened.
    if (auto* input = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        // The margins are taken off for the same reason as in MessageBox: the layout adds them
        // around the input.
        input->setMinimumWidth(TitleBarWidth(dialog.windowTitle()) - margins.left() - margins.right());
    }
    // Cancelling gives nullopt, while accepting an empty input gives an empty string; callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void TQtDialogs::ShowMessage(const std::string& text) {
    // The Custom type shows no icon, and the empty caption becomes the application's display name.
    MessageBox(text, {}, TMsgDlgType::Custom, mbOK);
}

// Answers the index of the chosen row in list.Rows, or nullopt when the user cancels or there is
// no row to choose.
std::optional<std::size_t> TQtDialogs::ChooseRow(const std::string& caption, const std::string& prompt,
                                                 const TChoiceList& list, const std::string& okCaption) {
    QDialog dialog(parent_);
    dialog.setObjectName("ChooseRowDialog");
    dialog.setWindowTitle(ToQt(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(MessageText(prompt), &dialog);
    layout->addWidget(label);
    auto* rows = new QTreeWidget(&dialog);
    rows->setObjectName("Rows");
    rows->setRootIsDecorated(false);
    rows->setAllColumnsShowFocus(true);
    rows->setAccessibleName(ToQt(prompt));
    QStringList columns;
    for (const std::string& c : list.Columns) columns << ToQt(c);
    // Keeps at least one column when the list names none.
    rows->setColumnCount(static_cast<int>(std::max<std::size_t>(list.Columns.size(), 1)));
    rows->setHeaderLabels(columns);
    for (const auto& row : list.Rows) {
        QStringList cells;
        for (const std::string& cell : row) cells << ToQt(cell);
        rows->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    for (int c = 0; c < rows->columnCount(); ++c) rows->resizeColumnToContents(c);
    // Starts on the first row, so that OK has a row to return at once; the state of the OK button
    // below depends on it.
    if (rows->topLevelItemCount() > 0) rows->setCurrentItem(rows->topLevelItem(0));
    label->setBuddy(rows);
    layout->addWidget(rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(ToQt(okCaption));
    // Evaluated once, after the rows are filled: an empty list leaves OK disabled and Cancel as
    // the way out.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(rows->currentItem() != nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a row, by a double click or Enter as the platform has it, counts as OK.
    QObject::connect(rows, &QTreeWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(TitleBarWidth(dialog.windowTitle()));
    // Opens wide enough for all columns: with columns adding up to 500 pixels and a size hint of
    // 300, the width becomes 540.
    dialog.resize(std::max(dialog.sizeHint().width(), rows->header()->length() + 40), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted || !rows->currentItem()) return std::nullopt;
    // The position in the tree equals the index in list.Rows because the items were added in that
    // order and sorting is never enabled.
    return static_cast<std::size_t>(rows->indexOfTopLevelItem(rows->currentItem()));
}

}  // namespace lodgera::platform
