// AppendCellText and PutCellText.
#include "tools/dbftool_cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/datetime.h"

namespace lodgera::tools {

namespace {

using storage::TDbfFieldDef;
using storage::TFieldValue;

// Converts a table cell to text and text back to a cell. AppendCellText reads the field into a
// TFieldValue and appends its text form; PutCellText chooses a parser by field type, builds a
// TFieldValue and stores it as its last step. The parsers report bad text by returning false, and
// their callers turn that into an ECellError. Both directions use the same date form and the same
// rule for times before day zero, so a change to one must be matched in the other.
constexpr double MSecsPerDay = 86400000.0;

// Strips blanks only, not tabs, and returns a view into the caller's bytes.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Without a format, to_chars writes the shortest text that reads back as the same double, and 40
// bytes hold that or any 64-bit integer. It writes no terminating zero, hence the append up to
// r.ptr.
template <typename T>
void AppendNumber(std::string& out, T v) {
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

// Currency: the stored integer is the amount times 10000.
void AppendCurrency(std::string& out, std::int64_t raw) {
    // Negating as unsigned also works for the smallest 64-bit value, whose positive form does not
    // fit a signed one. The sign is printed apart, so -5000 gives "-0.5000" rather than losing its
    // minus with the zero whole part.
    const std::uint64_t a = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", raw < 0 ? "-" : "", static_cast<unsigned long long>(a / 10000),
                  static_cast<unsigned long long>(a % 10000));
    out += text;
}

void AppendDate(std::string& out, platform::TDateTime value, bool withTime) {
    // Truncation goes toward zero because the fraction of a negative value counts forward in time:
    // -1.25 is day -1 at 06:00, not day -2.
    const double day = std::trunc(value);
    const platform::TDateParts d = platform::DecodeDate(day);
    char text[40];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    if (withTime) {
        // The time of day is the fraction without its sign.
        auto ms = static_cast<long long>(std::llround(std::fabs(value - day) * MSecsPerDay));
        // Rounding can reach a full day; it is held at 23:59:59.999 because the date is already
        // written and would not move on.
        if (ms >= 86400000) ms = 86399999;
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02lld:%02lld:%02lld",
                           ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
        if (ms % 1000 != 0) std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%03lld", ms % 1000);
    }
    out += text;
}

// Being noreturn, it lets NumberValue end on a refusal without returning a value.
[[noreturn]] void Refuse(const std::string& why) { throw ECellError(why); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool ParseInteger(std::string_view s, std::int64_t& out) {
    // from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up, so "12.5" fails here and NumberValue can go on to try it as
    // a decimal number. An integer out of range fails too.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A decimal number: sign, digits with one ".", an exponent; no "inf", "nan" or hex.
bool ParseNumber(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const std::string_view body = !s.empty() && s.front() == '-' ? s.substr(1) : s;
    // from_chars would also read "inf" and "nan", so the first character after the sign must be a
    // digit or a point.
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Returns -1 if the text is too short or holds a non-digit; signs and blanks are therefore refused
// as well.
int Digits(std::string_view s, std::size_t pos, std::size_t len) {
    if (pos + len > s.size()) return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// YYYY-MM-DD
bool ParseDate(std::string_view s, platform::TDateTime& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    const int y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
    return y >= 0 && m >= 0 && d >= 0 && platform::TryEncodeDate(y, m, d, out);
}

// YYYY-MM-DD[( |T)HH:MM[:SS[.m[m[m]]]]]
bool ParseDateTime(std::string_view s, platform::TDateTime& out) {
    // substr shortens itself for short text and ParseDate insists on ten characters, so the code
    // after this line can rely on having them.
    if (!ParseDate(s.substr(0, 10), out)) return false;
    if (s.size() == 10) return true;
    const std::string_view t = s.substr(11);
    if (s[10] != ' ' && s[10] != 'T') return false;
    // The size test comes before t[2] is read. A missing minute part leaves -1, which the range
    // check below refuses.
    const int h = Digits(t, 0, 2), mi = t.size() >= 5 && t[2] == ':' ? Digits(t, 3, 2) : -1;
    int sec = 0, ms = 0;
    if (t.size() > 5) {
        if (t.size() < 8 || t[5] != ':' || (sec = Digits(t, 6, 2)) < 0) return false;
        if (t.size() > 8) {
            const std::size_t n = t.size() - 9;
            if (t[8] != '.' || n < 1 || n > 3 || (ms = Digits(t, 9, n)) < 0) return false;
            // Scales a short fraction to milliseconds: ".5" becomes 500 and ".25" becomes 250.
            for (std::size_t i = n; i < 3; ++i) ms *= 10;
        }
    }
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec > 59) return false;
    const double time = ((h * 60 + mi) * 60 + sec) * 1000.0 + ms;
    // Before day zero the time is subtracted, so 06:00 on day -1 becomes -1.25, the form
    // AppendDate reads.
    out = out >= 0 ? out + time / MSecsPerDay : out - time / MSecsPerDay;
    return true;
}

TFieldValue NumberValue(std::string_view text, bool integerOnly) {
    std::int64_t i;
    // Integers are tried first because a double cannot hold every one above 2^53: 9007199254740993
    // would come back changed.
    if (ParseInteger(text, i)) return TFieldValue::OfInteger(i);
    double d;
    if (!integerOnly && ParseNumber(text, d)) return TFieldValue::OfFloat(d);
    Refuse(Quoted(text) + (integerOnly ? " is not an integer." : " is not a number."));
}

}  // namespace

void AppendCellText(const storage::TDbfFile& table, const TDbfFieldDef& f, const char* record, std::string& out) {
    TFieldValue v;
    // A field without a value appends nothing, and PutCellText reads empty text back as null.
    if (!table.GetFieldData(f, record, v)) return;
    // Numbers stored as text are copied as they stand, so "12.50" keeps its last zero, which a
    // trip through a double would drop.
    if (f.NativeFieldType == 'N' || f.NativeFieldType == 'F') {
        out += Trim(table.FieldBytes(f, record));
        return;
    }
    switch (v.Kind) {
    case TFieldValue::vkText: out += v.Text; break;
    case TFieldValue::vkBoolean: out += v.Boolean ? 'T' : 'F'; break;
    case TFieldValue::vkInteger: AppendNumber(out, v.Integer); break;
    case TFieldValue::vkFloat:
        if (f.FieldType == storage::ftCurrency || f.FieldType == storage::ftBCD)
            AppendCurrency(out, v.Integer);
        else
            AppendNumber(out, v.Float);
        break;
    case TFieldValue::vkDate: AppendDate(out, v.Float, f.FieldType == storage::ftDateTime); break;
    case TFieldValue::vkNull: break;
    }
}

void PutCellText(const storage::TDbfFile& table, const TDbfFieldDef& f, std::string_view text, char* record) {
    // This comes before the memo check, so an empty cell is accepted for a memo field too.
    if (text.empty()) {
        // Var-binary data has no blank: empty is a value of no bytes.
        table.SetFieldData(f, record, f.FieldType == storage::ftVarBytes ? TFieldValue::OfText("") : TFieldValue::Null());
        return;
    }
    if (f.IsBlob()) Refuse("a memo field takes its contents through the memo file.");
    TFieldValue value;
    const std::string_view trimmed = Trim(text);
    platform::TDateTime date = 0;
    switch (f.FieldType) {
    case storage::ftString:
    case storage::ftVarBytes:
        // The format cuts long text to the field; an import says so instead of losing it.
        if (static_cast<int>(text.size()) > f.Width)
            Refuse("text of " + std::to_string(text.size()) + " bytes does not fit the field's " +
                   std::to_string(f.Width) + " bytes.");
        // Takes the untrimmed text, because leading and trailing blanks belong to a string's
        // contents.
        value = TFieldValue::OfText(text);
        break;
    case storage::ftBoolean:
        // The size test comes first, so text of blanks only, which trims to nothing, is refused
        // before its first character is read.
        if (trimmed.size() != 1 || std::string_view("TtYyFfNn").find(trimmed[0]) == std::string_view::npos)
            Refuse(Quoted(text) + " is not a logical value (T or F).");
        value = TFieldValue::OfBoolean(std::string_view("TtYy").find(trimmed[0]) != std::string_view::npos);
        break;
    case storage::ftDate:
        if (!ParseDate(trimmed, date)) Refuse(Quoted(text) + " is not a date (YYYY-MM-DD).");
        value = TFieldValue::OfDate(date);
        break;
    case storage::ftDateTime:
        if (!ParseDateTime(trimmed, date)) Refuse(Quoted(text) + " is not a date and time (YYYY-MM-DD HH:MM:SS).");
        value = TFieldValue::OfDate(date);
        break;
    case storage::ftSmallint:
    case storage::ftInteger:
    case storage::ftLargeint:
    case storage::ftAutoInc:
    case storage::ftWord:
        // A number stored as text is rounded to the field like any number; a binary integer
        // takes integers only.
        value = NumberValue(trimmed, f.NativeFieldType != 'N' && f.NativeFieldType != 'F');
        break;
    case storage::ftFloat:
    case storage::ftCurrency:
    case storage::ftBCD:
        value = NumberValue(trimmed, false);
        break;
    default:
        Refuse("a field of type " + std::string(1, f.NativeFieldType) + " cannot be imported.");
    }
    // Reached only with a parsed value; each refusal above throws first and leaves the record as
    // it was.
    table.SetFieldData(f, record, value);
}

}  // namespace lodgera::tools
