// The file dialogs service on Qt: QFileDialog, parented to a window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/filedialogs.h"

namespace lodgera::platform {

class TQtFileDialogs final : public IFileDialogs {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter) override;
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter) override;
    std::optional<std::string> ExistingFolder(const std::string& caption, const std::string& initial) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lodgera::platform
