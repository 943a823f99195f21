/*
 * Runs Qt's three modal file choosers over the stored parent window and turns each answer into an
 * optional UTF-8 path, with Result as their common last step.
 */
#include "platform/qt/qt_filedialogs.h"

#include <QFileDialog>

namespace lodgera::platform {

namespace {
std::optional<std::string> Result(const QString& name) {
    // Qt hands back an empty string when the user cancels, so callers see nullopt for that and
    // never an optional holding an empty path.
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}
}  // namespace

std::optional<std::string> TQtFileDialogs::OpenFileName(const std::string& caption, const std::string& filter) {
    return Result(QFileDialog::getOpenFileName(parent_, QString::fromStdString(caption), {},
                                               QString::fromStdString(filter)));
}

std::optional<std::string> TQtFileDialogs::SaveFileName(const std::string& caption, const std::string& filter) {
    return Result(QFileDialog::getSaveFileName(parent_, QString::fromStdString(caption), {},
                                               QString::fromStdString(filter)));
}

std::optional<std::string> TQtFileDialogs::ExistingFolder(const std::string& caption, const std::string& initial) {
    return Result(QFileDialog::getExistingDirectory(parent_, QString::fromStdString(caption),
                                                    QString::fromStdString(initial)));
}

}  // namespace lodgera::platform
