/*
 * Splits a key expression at its plus signs into a list of field offsets and widths, then builds
 * keys by copying those bytes out of raw records. Plan parses and looks up the fields once; Form
 * runs per record and relies on what Plan settled, such as a date field being 8 bytes wide. An
 * expression outside the simple form gives no plan, and a record unfit for copying gives false.
 */
#include "storage/index/directkey.h"

#include <cstring>
#include <string>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool IsName(std::string_view s) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Only a is folded to upper case, so b must be passed in upper case.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

// Gives -1 at the first non-digit, which the lower bounds on year, month and day in ValidDate then
// reject.
int Digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyymmdd" naming a day of the calendar from year 1000 on, which DTOS writes back as it is.
bool ValidDate(const char* p) {
    const int y = Digits(p, 4);
    const int m = Digits(p + 4, 2);
    const int d = Digits(p + 6, 2);
    if (y < 1000 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 20240229 passes because 2024 is a leap year (29 <= 28 + 1); 20230229 fails (29 > 28).
    return d <= Days[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

std::optional<TDirectKey> TDirectKey::Plan(const TDbfFile& table, std::string_view expression, int keyLength) {
    TDirectKey plan;
    int total = 0;
    while (true) {
        const std::size_t plus = expression.find('+');
        // For the last term plus is npos and substr takes the rest. A trailing plus leaves an
        // empty term, which IsName refuses.
        std::string_view term = Trim(expression.substr(0, plus));
        bool date = false;
        if (term.size() > 6 && SameWord(term.substr(0, 4), "DTOS") && term.back() == ')') {
            std::string_view inner = Trim(term.substr(4));
            if (inner.empty() || inner.front() != '(') return std::nullopt;
            term = Trim(inner.substr(1, inner.size() - 2));
            date = true;
        }
        if (!IsName(term)) return std::nullopt;
        const TDbfFieldDef* f = table.FindField(term);
        if (!f || f->IsSystemField || f->NativeFieldType != (date ? 'D' : 'C') || (date && f->Width != 8))
            return std::nullopt;
        plan.terms_.push_back({f->Offset, f->Width, date});
        total += f->Width;
        if (plus == std::string_view::npos) break;
        expression.remove_prefix(plus + 1);
    }
    if (total != keyLength || plan.terms_.empty()) return std::nullopt;
    return plan;
}

// The key is written term by term, so after false it may hold the first terms already.
bool TDirectKey::Form(const char* record, char* key) const {
    for (const TTerm& t : terms_) {
        const char* p = record + t.Offset;
        const auto width = static_cast<std::size_t>(t.Width);
        if (t.Date ? !ValidDate(p) : std::memchr(p, 0, width) != nullptr) return false;
        std::memcpy(key, p, width);
        key += width;
    }
    return true;
}

}  // namespace lodgera::storage
