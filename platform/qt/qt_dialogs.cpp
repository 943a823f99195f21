/*
 * Shows modal message boxes and one-line text prompts through Qt, translating between the
 * program's UTF-8 strings and button flags and Qt's own types. One table pairs each button flag
 * with its Qt button and its result; MessageBox walks it once to add the buttons and again to turn
 * the click back into a result. ShowMessage is MessageBox with fixed arguments. The calls block
 * until the user answers.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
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

struct TButtonMap {
    TMsgDlgBtn Flag;
    QMessageBox::StandardButton Qt;
    TModalResult Result;
};
// A flag without a row here gets no button and no result, so a new button needs a row.
constexpr TButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, TModalResult::mrYes},         {mbNo, QMessageBox::No, TModalResult::mrNo},
    {mbOK, QMessageBox::Ok, TModalResult::mrOk},            {mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
    {mbAbort, QMessageBox::Abort, TModalResult::mrAbort},   {mbRetry, QMessageBox::Retry, TModalResult::mrRetry},
    {mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore},
};

}  // namespace

TModalResult TQtDialogs::MessageBox(const std::string& text, const std::string& caption, TMsgDlgType icon,
                                    TMsgDlgButtons buttons) {
    // An empty caption falls back to the application's display name; ShowMessage relies on this.
    QMessageBox box(IconOf(icon), caption.empty() ? QApplication::applicationDisplayName() : ToQt(caption),
                    MessageText(text), QMessageBox::NoButton, parent_);
    for (const auto& b : kButtons)
        if (buttons & b.Flag) box.addButton(b.Qt);
    // With no flags set, OK is added, and its click still comes back as mrOk through the table.
    if (buttons == 0) box.addButton(QMessageBox::Ok);
    const int clicked = box.exec();
    for (const auto& b : kButtons)
        if (clicked == b.Qt) return b.Result;
    return TModalResult::mrNone;
}

std::optional<std::string> TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, ToQt(caption), ToQt(prompt), QLineEdit::Normal,
                                               ToQt(initial), &ok);
    // Cancel gives nullopt, while accepting an empty field gives an empty string, so callers can
    // tell the two apart.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

void TQtDialogs::ShowMessage(const std::string& text) {
    MessageBox(text, {}, TMsgDlgType::Custom, mbOK);
}

}  // namespace lodgera::platform
