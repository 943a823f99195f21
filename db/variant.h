// A field value of any kind, or null: what TField::Value and locate key values carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/datetime.h"

namespace lodgera::db {

enum class TVarType { Null, String, Integer, Float, DateTime, Boolean };

class TVariant {
public:
    TVariant() = default;
    TVariant(std::string s) : v_(std::move(s)) {}
    TVariant(std::string_view s) : v_(std::string(s)) {}
    TVariant(const char* s) : v_(std::string(s)) {}
    TVariant(int i) : v_(std::int64_t{i}) {}
    TVariant(long i) : v_(std::int64_t{i}) {}
    TVariant(long long i) : v_(std::int64_t{i}) {}
    TVariant(double d) : v_(d) {}
    TVariant(bool b) : v_(b) {}
    static TVariant DateTime(platform::TDateTime d) { TVariant v; v.v_ = TDate{d}; return v; }

    TVarType Type() const { return static_cast<TVarType>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }
    void Clear() { v_ = std::monostate{}; }

    // REQUIRES: the value is of the kind asked for.
    const std::string& String() const { return std::get<std::string>(v_); }
    std::int64_t Integer() const { return std::get<std::int64_t>(v_); }
    double Float() const { return std::get<double>(v_); }
    platform::TDateTime DateTime() const { return std::get<TDate>(v_).Value; }
    bool Boolean() const { return std::get<bool>(v_); }

    // Stores a text, reusing this value's string storage when it already holds one.
    void AssignString(std::string_view s);

    // The value as text: numbers with the decimal separator, dates in the short date
    // format, booleans "True"/"False", null as "".
    std::string ToString() const;

    // Variant equality: null equals null; integers, floats and date-times compare as
    // numbers; texts byte for byte; booleans with booleans; other mixtures are unequal.
    bool operator==(const TVariant& other) const;

private:
    struct TDate {
        platform::TDateTime Value;
    };
    std::variant<std::monostate, std::string, std::int64_t, double, TDate, bool> v_;
};

}  // namespace lodgera::db
