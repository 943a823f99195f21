// The program's language.
//
// The windows speak Slovak. Qt's standard buttons and dialogs (Yes/No, OK/Cancel, the file
// dialogs) take it from Qt's own Slovak catalogue (qtbase_sk.qm of the Qt installation);
// that catalogue still has the standard buttons' texts under their Qt 4 context and lacks
// the file dialog's kinds of entry, so ours repeats them in the contexts Qt 6 asks
// ("QPlatformTheme", "QAbstractFileIconProvider").
// The table engine, the expression engine, the dataset layer and the platform's conversions
// raise their errors with English texts, which stay their source texts (dbftool shows them
// as they are); the error box shows them in Slovak through our catalogue (lodgera_sk.ts,
// built into the program), in the context "Messages".
//
// A message that carries values (a quoted text, a field or file name, a number) is found
// by its pattern: a source text with %1, %2, ... in place of the values, which the
// translation gives back unchanged. A value that is itself a message of the catalogue
// ("Cannot open file "%1". %2" with the reason in %2) is translated too.
#pragma once

#include <span>
#include <string>

class QCoreApplication;

namespace lodgera::ui {

// Installs Qt's Slovak catalogue and ours on the application (the translators belong to
// it). A catalogue that cannot be found is left out and its texts stay in their source
// language; false when one was missing.
bool InstallTranslations(QCoreApplication& app);

// The message as the error box shows it: its translation with its values, or the message
// itself when the catalogue has none (or none is installed). UTF-8 in and out.
std::string TranslatedMessage(const std::string& message);

// The source texts of the messages the catalogue is to translate, patterns included.
std::span<const char* const> MessagePatterns();

}  // namespace lodgera::ui
