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
    const char quote = apostrophe ? '"' : '\'';
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += quote;
    literal += text;
    literal += quote;
    return literal;
}

std::string DefaultGuestFilter(platform::TDateTime today) {
    const platform::TDateParts day = platform::DecodeDate(today - DefaultFilterDaysBack);
    return "dtos(D_OD)>=" + DateToFilterLiteral(platform::EncodeDate(day.Year, day.Month, 1));
}

TPanelCriterion ChoosePanelCriterion(const TFilterPanelTexts& texts) {
    if (!texts.Priezvisko.empty()) return TPanelCriterion::Priezvisko;
    if (texts.DNar != EmptyDateText) return TPanelCriterion::DNar;
    if (!texts.Op.empty()) return TPanelCriterion::Op;
    if (!texts.Mesto.empty()) return TPanelCriterion::Mesto;
    if (texts.DOd != EmptyDateText) return TPanelCriterion::Obdobie;
    return TPanelCriterion::None;
}

std::string PanelFilter(TPanelCriterion criterion, const TFilterPanelTexts& texts, platform::TDateTime today) {
    switch (criterion) {
        case TPanelCriterion::Priezvisko: return "priezvisko=" + QuoteFilterText(texts.Priezvisko + "*");
        case TPanelCriterion::DNar: return "dtos(d_nar)=" + DateToFilterLiteral(StrToBirthDate(texts.DNar, today));
        case TPanelCriterion::Op: return "op=" + QuoteFilterText(texts.Op);
        case TPanelCriterion::Mesto: return "mesto=" + QuoteFilterText(texts.Mesto + "*");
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
