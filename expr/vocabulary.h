// The vocabulary of the expression language: operators and functions, built once into
// global template lists from which every compiler fills its own word list.
#pragma once

#include "expr/dbf_prsdef.h"

namespace lodgera::expr {

// Arithmetic operators, numeric comparisons, NOT, AND, OR, the functions, brackets and
// comma: every word except the string comparisons.
const TExpressList& GeneralWords();
// "=", "<>", "<", ">", "<=", ">=" on two strings, comparing bytes (unsigned, a shorter
// text before a longer one that begins with it).
const TExpressList& ByteOrderCompareWords();

// The parts the templates are built from.
void AddArithmeticWords(TExpressList& list);     // + - * / and string concatenation
void AddNumericCompareWords(TExpressList& list); // the six comparisons on I, L, F
void AddLogicalWords(TExpressList& list);        // NOT, AND, OR
void AddFunctionWords(TExpressList& list);       // STR, DTOS, SUBSTR, UPPERCASE, LOWERCASE
void AddByteOrderCompareWords(TExpressList& list);

// The routines of AND and OR (the chain may turn them into jumps).
void LogicalAnd(TExprNode& node);
void LogicalOr(TExprNode& node);

}  // namespace lodgera::expr
