// The functions: STR, DTOS, SUBSTR (SUBS), UPPERCASE (UPPER), LOWERCASE (LOWER).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "expr/casemapper.h"
#include "expr/exprnode.h"
#include "expr/strformatter.h"
#include "expr/vocabulary.h"
#include "platform/datetime.h"

namespace lodgera::expr {
namespace {

using std::int32_t;
using std::int64_t;

// STR(value [, width [, decimals]]): the arguments given decide the form.
void StrFloat(TExprNode& node) {
    char text[TStrFormatter::kBufferSize];
    const bool hasWidth = node.ArgCount >= 2;
    const int width = hasWidth ? Arg<int32_t>(node, 1) : TStrFormatter::kDefaultFloatWidth;
    const int decimals = node.ArgCount >= 3 ? Arg<int32_t>(node, 2) : 0;
    const std::size_t length = TStrFormatter::Float(Arg<double>(node, 0), hasWidth, width, decimals, text);
    ResultStr(node).Append(text, length);
}

template <class T>
void StrInteger(TExprNode& node) {
    char text[TStrFormatter::kBufferSize];
    const bool hasWidth = node.ArgCount >= 2, hasDecimals = node.ArgCount >= 3;
    const std::size_t length = TStrFormatter::Integer(Arg<T>(node, 0), hasWidth, hasWidth ? Arg<int32_t>(node, 1) : 0,
                                                      hasDecimals, hasDecimals ? Arg<int32_t>(node, 2) : 0, text);
    ResultStr(node).Append(text, length);
}

void PutDigits(char* out, int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// The texts of recently converted days, by day number: filters compare the dates of a
// few years, so that each day is decoded once (per thread: expressions are not shared).
struct TDtosMemo {
    static constexpr std::size_t kEntries = 2048;  // five and a half years without a collision
    struct TEntry {
        double Day = 0.5;  // no whole day: empty
        char Text[8];
    };
    TEntry Entries[kEntries];
};

// DTOS(date): "yyyymmdd"; the time of day is ignored.
void Dtos(TExprNode& node) {
    const double value = Arg<double>(node, 0);
    const double day = std::trunc(value);
    const bool memo = day > -1e7 && day < 1e7;  // finite, and a small whole number
    TDtosMemo::TEntry* entry = nullptr;
    if (memo) {
        thread_local TDtosMemo days;
        entry = &days.Entries[static_cast<std::size_t>(static_cast<std::int64_t>(day)) % TDtosMemo::kEntries];
        if (entry->Day == day) {
            ResultStr(node).Append(entry->Text, sizeof entry->Text);
            return;
        }
    }
    const platform::TDateParts date = platform::DecodeDate(value);
    char text[8];
    PutDigits(text, date.Year, 4);
    PutDigits(text + 4, date.Month, 2);
    PutDigits(text + 6, date.Day, 2);
    if (entry) {
        entry->Day = day;
        std::memcpy(entry->Text, text, sizeof text);
    }
    ResultStr(node).Append(text, sizeof text);
}

// SUBSTR(text, start, count): start is 1-based; a start before the text counts from its
// first character, a negative count takes nothing; never beyond the text's end.
void Substr(TExprNode& node) {
    const TDynamicType& text = ArgStr(node, 0);
    const int64_t start = std::max<int64_t>(Arg<int32_t>(node, 1), 1) - 1;
    const int64_t count = std::max<int64_t>(Arg<int32_t>(node, 2), 0);
    const auto length = static_cast<int64_t>(text.Length());
    TDynamicType& dest = ResultStr(node);
    if (start >= length) {
        dest.Append(nullptr, 0);
        return;
    }
    dest.Append(text.Memory() + start, static_cast<std::size_t>(std::min(count, length - start)));
}

void Upper(TExprNode& node) {
    const TDynamicType& text = ArgStr(node, 0);
    static_cast<const TCaseMapper*>(node.Context)->ToUpper(text.Memory(), text.Length(), ResultStr(node));
}

void Lower(TExprNode& node) {
    const TDynamicType& text = ArgStr(node, 0);
    static_cast<const TCaseMapper*>(node.Context)->ToLower(text.Memory(), text.Length(), ResultStr(node));
}

}  // namespace

void AddFunctionWords(TExpressList& list) {
    constexpr auto S = TExpressionType::etString;
    list.Add(TFunction::MakeFunction("STR", "", "FII", 1, S, &StrFloat));
    list.Add(TFunction::MakeFunction("STR", "", "III", 1, S, &StrInteger<int32_t>));
    list.Add(TFunction::MakeFunction("STR", "", "LII", 1, S, &StrInteger<int64_t>));
    list.Add(TFunction::MakeFunction("DTOS", "", "D", 1, S, &Dtos));
    list.Add(TFunction::MakeFunction("SUBSTR", "SUBS", "SII", 3, S, &Substr));
    list.Add(TFunction::MakeFunction("UPPERCASE", "UPPER", "S", 1, S, &Upper));
    list.Add(TFunction::MakeFunction("LOWERCASE", "LOWER", "S", 1, S, &Lower));
}

}  // namespace lodgera::expr
