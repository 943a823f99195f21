/*
 * Builds two word lists, each in a function-local static whose lambda runs once, on the first
 * call, even with several threads; later calls return the same const list. The string comparisons
 * stay apart, so a caller can take the general words without them.
 */
#include "expr/vocabulary.h"

#include <memory>

namespace lodgera::expr {

const TExpressList& GeneralWords() {
    // Built on first use, released at program end; compilers share its words.
    static const TExpressList words = [] {
        TExpressList list;
        list.Add(std::make_shared<TLeftBracket>());
        list.Add(std::make_shared<TRightBracket>());
        list.Add(std::make_shared<TComma>());
        AddArithmeticWords(list);
        AddNumericCompareWords(list);
        AddLogicalWords(list);
        AddFunctionWords(list);
        return list;
    }();
    return words;
}

const TExpressList& ByteOrderCompareWords() {
    static const TExpressList words = [] {
        TExpressList list;
        AddByteOrderCompareWords(list);
        return list;
    }();
    return words;
}

}  // namespace lodgera::expr
