/*
 * Picks how a table's text is translated, letting a handler decide when no translation is
 * available.
 */
#include "storage/table/tabletranslation.h"

namespace lodgera::storage {

TTextTranslator OpenTableTranslation(TDbfFile& file, const TLanguageWarningEvent& onLanguageWarning,
                                     const TDbfGlobals& globals) {
    int useCodePage = file.UseCodePage();
    TTranslationMode mode = DecideTranslationMode(useCodePage, globals);
    if (mode == TTranslationMode::tmNoneAvailable) {
        TLanguageAction action = TLanguageAction::laReadOnly;
        if (onLanguageWarning) onLanguageWarning(action);
        mode = ApplyLanguageAction(action, useCodePage, globals);
        // Stored even if the action left it unchanged, so the file and the translator share one
        // code page.
        file.SetUseCodePage(useCodePage);
    }
    return TTextTranslator(useCodePage, mode, globals.AnsiCodePage);
}

}  // namespace lodgera::storage
