// The string comparison words of table expressions: "=", "<>", "<", ">", "<=", ">="
// on two strings, deciding by a TStringComparer (the user's locale, with or without
// letter case), "=" with or without partial compare.
#pragma once

#include "expr/dbf_prsdef.h"
#include "storage/lang/stringcomparer.h"

namespace lodgera::storage {

// Adds the six words to list. REQUIRES: comparer outlives every expression using them.
void AddCollatingCompareWords(expr::TExpressList& list, const TStringComparer& comparer,
                              bool partialCompare);
// Whether word is one of those string comparisons.
bool IsCollatingCompareWord(const expr::TExprWord& word);
// For the "=" of those words: its comparer, and in partial whether it is the partial
// compare. Null for any other word.
const TStringComparer* CollatingEquality(const expr::TExprWord& word, bool& partial);

}  // namespace lodgera::storage
