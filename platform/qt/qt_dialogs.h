// The dialogs service on Qt: QMessageBox, QInputDialog and a list dialog, parented to a window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace lodgera::platform {

class TQtDialogs final : public IDialogs {
public:
    // Dialogs are centred on the parent (the main window once it exists).
    void SetParent(QWidget* parent) { parent_ = parent; }

    TModalResult MessageBox(const std::string& text, const std::string& caption, TMsgDlgType icon,
                            TMsgDlgButtons buttons) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::size_t> ChooseRow(const std::string& caption, const std::string& prompt,
                                         const TChoiceList& list, const std::string& okCaption) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lodgera::platform
