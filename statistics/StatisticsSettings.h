// The settings of the statements, kept through QSettings (organisation and application
// "Lodgera"): the guest house's name that heads the printouts and the accommodation-tax
// rate per person and night, in euro cents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lodgera::statistics {

std::string GuestHouseName();  // empty until set
void SetGuestHouseName(const std::string& name);

std::int64_t TaxRateCents();   // 0 until set
void SetTaxRateCents(std::int64_t cents);

// "1,50" for 150 cents: euro with two decimals and a decimal comma.
std::string FormatEuro(std::int64_t cents);
// A sum typed in euro ("1,5", "1.50", "2", "0,80 €"), at most two decimals and not
// negative; nullopt for anything else.
std::optional<std::int64_t> ParseEuro(const std::string& text);

}  // namespace lodgera::statistics
