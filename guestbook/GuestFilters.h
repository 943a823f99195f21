// The filter expressions of the guest book: the default filter of the window, the one
// criterion of the filter panel, and the quick look-up's search. Plain C++, no window.
//
// Typed text never changes the structure of an expression: it is written as one string
// literal, between apostrophes when it has none, else between double quotes (the
// expression language has these two quotes and no escape); a text holding both is
// refused before any filter changes. Typed dates become eight digits between apostrophes
// (TextDateToFilterLiteral), or its conversion error; a date of birth with a two-digit
// year is read as the guest book stores it (StrToBirthDate), so that it finds the guest.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace lodgera::ui {

// A typed text that no string literal can hold; what() is the Slovak message.
class EFilterText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of an untouched masked date input ("90/90/0099;1;_"): the panel's "empty".
inline constexpr std::string_view EmptyDateText = "  .  .    ";

// `text` as a string literal of the expression language. Raises EFilterText when it holds
// both an apostrophe and a double quote.
std::string QuoteFilterText(std::string_view text);

// "dtos(D_OD)>='yyyymmdd'" of the first day of the month that holds the day ten days
// before `today`: the list the window shows when it is opened.
std::string DefaultGuestFilter(platform::TDateTime today);

// The texts of the filter panel's inputs, as they read.
struct TFilterPanelTexts {
    std::string Priezvisko;
    std::string DNar = std::string(EmptyDateText);
    std::string Op;
    std::string Mesto;
    std::string DOd = std::string(EmptyDateText);
    std::string DDo = std::string(EmptyDateText);
};

// The panel's criteria in their order of precedence; the first one filled in is used.
enum class TPanelCriterion { Priezvisko, DNar, Op, Mesto, Obdobie, None };
TPanelCriterion ChoosePanelCriterion(const TFilterPanelTexts& texts);

// The typed text with typographic quotes made plain, as a keyboard or a pasted text may
// bring them: ’ ‘ ‚ become the apostrophe, “ ” „ the double quote ("O’N" finds O'NEIL).
std::string PlainQuotes(std::string_view text);

// The expression of a criterion; empty for None. Typed texts count with plain quotes
// (PlainQuotes). For Obdobie both dates are converted (REQUIRES: DDo filled in by the
// caller). Raises EFilterText or the date conversion error.
std::string PanelFilter(TPanelCriterion criterion, const TFilterPanelTexts& texts, platform::TDateTime today);

// The quick look-up's search over the whole guest table: surname begins with the text,
// date of birth equals the typed date, identity document equals the text.
enum class TLookupField { Priezvisko, DNar, Op };
std::string LookupFilter(TLookupField field, std::string_view text, platform::TDateTime today);

}  // namespace lodgera::ui
