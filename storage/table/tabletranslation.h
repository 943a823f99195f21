// The translation of a table's text for one dataset, decided at every open.
//
// How a dataset uses it:
//   translator_ = OpenTableTranslation(file, [&](TLanguageAction& a) { if (OnLanguageWarning) OnLanguageWarning(a); });
//   translator_.OnTranslate = OnTranslate;            // optional
//   translator_.CanModify()                            // the modify check (false: none available)
//   translator_.Translate(stored, dest, cap, false)    // table -> UTF-8 (reading a field)
//   translator_.Translate(utf8, dest, cap, true)       // UTF-8 -> table (writing a field)
// A destination of 3 x the field's width (+1 for a zero byte) always holds a field read.
#pragma once

#include <functional>

#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbfglobals.h"
#include "storage/lang/texttranslator.h"

namespace lodgera::storage {

// OnLanguageWarning: called with Action preset to laReadOnly; may change it.
using TLanguageWarningEvent = std::function<void(TLanguageAction& action)>;

// Decides the translation mode from the file's use code page; when none is available,
// asks onLanguageWarning (may be empty) and applies its answer, which may change the
// file's use code page (SetUseCodePage). Returns the dataset's translator.
// REQUIRES: file is open.
TTextTranslator OpenTableTranslation(TDbfFile& file, const TLanguageWarningEvent& onLanguageWarning,
                                     const TDbfGlobals& globals = DbfGlobals());

}  // namespace lodgera::storage
