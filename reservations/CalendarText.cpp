/*
 * Builds the calendar's strings and keeps no state: a label is made once for a reservation and
 * then read one character per day.
 */
#include "reservations/CalendarText.h"

#include <cstdio>

#include "app/DateLiterals.h"

namespace lodgera::ui {

std::string PeriodItemText(platform::TDateTime date) {
    const platform::TDateParts d = platform::DecodeDate(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%d", d.Month, d.Year);
    return text;
}

// An empty date reads as day 0 in a filter, whose DTOS is '18991230'.
std::string PeriodFilter(platform::TDateTime firstShown, platform::TDateTime lastShown) {
    const std::string first = DateToFilterLiteral(firstShown);
    // An empty departure sorts before any shown day and fails the first test, so the second branch
    // tests the arrival instead.
    return "DTOS(d_od)<=" + DateToFilterLiteral(lastShown) + " and (DTOS(d_do)>=" + first + " or (DTOS(d_do)=" +
           DateToFilterLiteral(0) + " and DTOS(d_od)>=" + first + "))";
}

std::string CalendarLabel(std::string_view surname, bool paid) {
    std::string label(surname);
    for (char& c : label) {
        // Bytes of multi-byte characters lie outside both letter ranges, so UTF-8 stays intact: a
        // paid "Kováč" becomes "KOVáč".
        if (paid && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!paid && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return label;
}

// A character's bytes: a lead byte and its continuation bytes (10xxxxxx).
std::string LabelCharacter(std::string_view label, int k) {
    std::size_t i = 0;
    for (int n = 0; i < label.size(); ++n) {
        std::size_t end = i + 1;
        while (end < label.size() && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80) ++end;
        // In "Kováč", k = 3 gives the two bytes of "á" and k = 5 runs off the end.
        if (n == k) return std::string(label.substr(i, end - i));
        i = end;
    }
    return ".";
}

}  // namespace lodgera::ui
