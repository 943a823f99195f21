#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace lodgera::platform {
namespace {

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
    return QMessageBox::NoIcon;
}

// The window manager's title bar holds the caption beside the window's icon and its
// buttons; a dialog narrower than all of them shows its caption cut.
constexpr int kTitleBarExtras = 130;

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
    for (const auto& b : kButtons)
        if (buttons & b.Flag) box.addButton(b.Qt);
    if (buttons == 0) box.addButton(QMessageBox::Ok);
    // The box sizes itself from its layout: a spacer across it keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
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
        input->setMinimumWidth(TitleBarWidth(dialog.windowTitle()) - margins.left() - margins.right());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void TQtDialogs::ShowMessage(const std::string& text) {
    MessageBox(text, {}, TMsgDlgType::Custom, mbOK);
}

}  // namespace lodgera::platform
