/*
 * Turns typed texts and dates into filter expressions, returned as strings; applying them is left
 * to the caller. The panel takes two steps with the same texts: ChoosePanelCriterion picks one
 * criterion, then PanelFilter writes its expression. LookupFilter is told its field, and
 * DefaultGuestFilter needs only the date. An error in quoting or converting leaves before any
 * expression is returned, and no state is kept between calls.
 */
#include "guestbook/GuestFilters.h"

#include "app/BirthDate.h"
#include "app/DateLiterals.h"

namespace lodgera::ui {

namespace {
constexpr int DefaultFilterDaysBack = 10;
}

std::string QuoteFilterText(std::string_view text) {
    const bool apostrophe = text.find('\'') != std::string_view::npos;
    const bool doubleQuote = text.find('"') != std::string_view::npos;
    if (apostrophe && doubleQuote) {
        throw EFilterText("Hľadaný text nesmie obsahovať súčasne apostrof (') aj úvodzovky (\").");
    }
    // NOVAK becomes 'NOVAK', and O'NEIL becomes "O'NEIL".
    const char quote = apostrophe ? '"' : '\'';
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += quote;
    literal += text;
    literal += quote;
    return literal;
}

std::string PlainQuotes(std::string_view text) {
    // U+2018 ‘, U+2019 ’, U+201A ‚ and U+201C “, U+201D ”, U+201E „: E2 80 98..9E in UTF-8.
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A sequence cut off at the end of the text fails the length test and is copied byte by
        // byte, like all other text.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
            static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const unsigned char c = static_cast<unsigned char>(text[i + 2]);
            if (c == 0x98 || c == 0x99 || c == 0x9A || c == 0x9C || c == 0x9D || c == 0x9E) {
                // Up to 9A the three are single quotes, from 9C double ones; 9B is not in the list
                // and stays as it is.
                plain += c <= 0x9A ? '\'' : '"';
                i += 2;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

std::string DefaultGuestFilter(platform::TDateTime today) {
    // On 5 January 2027 ten days back is 26 December 2026, so the list starts at '20261201'.
    const platform::TDateParts day = platform::DecodeDate(today - DefaultFilterDaysBack);
    return "dtos(D_OD)>=" + DateToFilterLiteral(platform::EncodeDate(day.Year, day.Month, 1));
}

TPanelCriterion ChoosePanelCriterion(const TFilterPanelTexts& texts) {
    if (!texts.Priezvisko.empty()) return TPanelCriterion::Priezvisko;
    if (texts.DNar != EmptyDateText) return TPanelCriterion::DNar;
    if (!texts.Op.empty()) return TPanelCriterion::Op;
    if (!texts.Mesto.empty()) return TPanelCriterion::Mesto;
    // An end date alone chooses nothing.
    if (texts.DOd != EmptyDateText) return TPanelCriterion::Obdobie;
    return TPanelCriterion::None;
}

std::string PanelFilter(TPanelCriterion criterion, const TFilterPanelTexts& texts, platform::TDateTime today) {
    switch (criterion) {
        // The quotes are made plain first, so that QuoteFilterText sees those that will stand in
        // the literal: O’N gives priezvisko="O'N*".
        case TPanelCriterion::Priezvisko: return "priezvisko=" + QuoteFilterText(PlainQuotes(texts.Priezvisko) + "*");
        case TPanelCriterion::DNar: return "dtos(d_nar)=" + DateToFilterLiteral(StrToBirthDate(texts.DNar, today));
        case TPanelCriterion::Op: return "op=" + QuoteFilterText(PlainQuotes(texts.Op));
        case TPanelCriterion::Mesto: return "mesto=" + QuoteFilterText(PlainQuotes(texts.Mesto) + "*");
        case TPanelCriterion::Obdobie: {
            const std::string from = TextDateToFilterLiteral(texts.DOd, today);
            const std::string to = TextDateToFilterLiteral(texts.DDo, today);
            return "dtos(d_od)>=" + from + " and dtos(d_do)<=" + to;
        }
        case TPanelCriterion::None: break;
    }
    return {};
}

std::string LookupFilter(TLookupField field, std::string_view text, platform::TDateTime today) {
    switch (field) {
        case TLookupField::Priezvisko: return "priezvisko=" + QuoteFilterText(std::string(text) + "*");
        case TLookupField::DNar: return "dtos(D_NAR)=" + DateToFilterLiteral(StrToBirthDate(text, today));
        case TLookupField::Op: return "OP=" + QuoteFilterText(text);
    }
    return {};
}

}  // namespace lodgera::ui
