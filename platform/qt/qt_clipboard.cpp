/*
 * Passes text to and from the clipboard of the Qt application, converting between UTF-8 and Qt's
 * strings; a QGuiApplication must exist.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lodgera::platform {

void TQtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string TQtClipboard::Text() const { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace lodgera::platform
