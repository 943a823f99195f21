// Text forms of values in a record (the text-stored types): parsing what is stored and
// formatting what is written, with the checks that refuse a value which does not fit.
// Internal to the value codec.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "storage/table/dbf_fields.h"
#include "storage/table/fieldcodec.h"

namespace lodgera::storage::fieldtext {

std::string_view TrimRight(std::string_view s);  // trailing blanks removed
std::string_view TrimLeft(std::string_view s);
bool ParseInt(std::string_view s, std::int64_t& out);  // sign and digits only, within 64 bits
bool ParseFloat(std::string_view s, double& out);      // "." as the separator
int DatePart(std::string_view text, std::size_t pos, std::size_t len);  // 1 when no number
platform::TDateTime TextToDate(std::string_view text);  // "yyyymmdd"; 0 when no date
// A date value and a time of day in milliseconds (the fraction keeps the date's sign).
platform::TDateTime JoinTime(platform::TDateTime date, std::int64_t msecs);

// The messages of refused values.
std::string TooWide(const TDbfFieldDef& f, std::string_view text);
std::string WrongKind(const TDbfFieldDef& f);

// The value as the field needs it; raise EDbfError when it cannot be.
std::int64_t AsInteger(const TDbfFieldDef& f, const TFieldValue& v);  // decimals rounded
double AsFloat(const TDbfFieldDef& f, const TFieldValue& v);
platform::TDateTime AsDate(const TDbfFieldDef& f, const TFieldValue& v);  // years 1..9999

// Formatting into the field's bytes; each raises before writing when the text is too wide.
void PutIntegerText(const TDbfFieldDef& f, char* p, std::int64_t v, bool zeroFill);
void PutFloatText(const TDbfFieldDef& f, char* p, const TFieldValue& v);
void PutDateText(const TDbfFieldDef& f, char* p, platform::TDateTime d, bool withTime);

}  // namespace lodgera::storage::fieldtext
