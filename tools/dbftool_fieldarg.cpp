// ParseFieldArgument.
#include "tools/dbftool_fieldarg.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/file/dbf_common.h"

namespace lodgera::tools {

namespace {

using storage::TDbfFieldDef;

// Turns one NAME:TYPE[:LENGTH[:DECIMALS]] argument into a field definition. ParseFieldArgument
// splits it at the colons, checks the name and type letter, reads the numbers and hands them to
// DefineNativeField. It then compares the result with what was asked for, so an adjusted length or
// decimal count becomes an error. Each refusal goes through Fail, which quotes the whole argument
// so the user can tell which field is meant.
constexpr std::string_view KnownTypes = "CNFLDMBGI+O@TYPQVW";

[[noreturn]] void Fail(std::string_view arg, const std::string& why) {
    throw std::runtime_error("Field \"" + std::string(arg) + "\": " + why);
}

// Empty parts are kept: "A:C:" gives "A", "C" and "". The result has at least one part, and the
// parts are views into s, valid only as long as the caller's text.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t colon = s.find(':');
        parts.push_back(s.substr(0, colon));
        if (colon == std::string_view::npos) return parts;
        s.remove_prefix(colon + 1);
    }
}

int Number(std::string_view arg, std::string_view text, const char* what) {
    int v = -1;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts a minus sign, hence the test for v < 0; trailing characters and numbers
    // too large for an int are refused as well.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 0)
        Fail(arg, std::string(what) + " \"" + std::string(text) + "\" is not a number");
    return v;
}

// For the other types the length may be left out, and 0 is then passed on to DefineNativeField.
bool NeedsLength(char type) { return type == 'C' || type == 'N' || type == 'F' || type == 'V' || type == 'Q'; }

}  // namespace

TDbfFieldDef ParseFieldArgument(std::string_view arg, int level) {
    const std::vector<std::string_view> parts = Split(arg);
    // This guarantees that parts[0] and parts[1] exist for the code below.
    if (parts.size() < 2 || parts.size() > 4) Fail(arg, "expected NAME:TYPE[:LENGTH[:DECIMALS]]");

    // A name of letters, digits and "_", beginning with a letter, stored upper case.
    const std::string_view name = parts[0];
    const std::size_t maxName = level == storage::LevelDBase7 ? 31 : 10;
    if (name.empty()) Fail(arg, "the name is empty");
    if (name.size() > maxName) Fail(arg, "the name is longer than " + std::to_string(maxName) + " characters");
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // Digits and "_" are accepted from the second character on: "A_1" passes, "_A" and "1A" do
        // not. Bytes outside ASCII fail at any position.
        if (!(letter || (i > 0 && (digit || c == '_'))))
            Fail(arg, "the name must begin with a letter and hold only letters, digits and \"_\"");
    }

    if (parts[1].size() != 1) Fail(arg, "the type must be one native type letter (" + std::string(KnownTypes) + ")");
    char type = parts[1][0];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 'a' + 'A');
    if (KnownTypes.find(type) == std::string_view::npos)
        Fail(arg, "unknown type \"" + std::string(1, type) + "\" (known: " + std::string(KnownTypes) + ")");

    // Presence is judged by the number of parts, not their content, so "A:I::2" fails on its empty
    // length instead of counting as a field without one.
    const bool hasLength = parts.size() >= 3;
    const bool hasDecimals = parts.size() == 4;
    const int length = hasLength ? Number(arg, parts[2], "length") : 0;
    const int decimals = hasDecimals ? Number(arg, parts[3], "decimals") : 0;
    if (NeedsLength(type) && !hasLength) Fail(arg, "type " + std::string(1, type) + " needs a length");
    if (NeedsLength(type) && length == 0) Fail(arg, "the length must be at least 1");

    TDbfFieldDef f = storage::DefineNativeField(storage::UpperName(name), type, length, decimals, level);
    // The engine forces fixed lengths and clamps the others; a length or decimal count
    // given that the type does not allow is a mistake, not something to fix silently.
    if (hasLength && f.Size != length)
        Fail(arg, NeedsLength(type) ? "length " + std::to_string(length) + " is outside the type's range"
                                     : "type " + std::string(1, type) + " has length " + std::to_string(f.Size));
    if (hasDecimals && f.Precision != decimals)
        Fail(arg, "decimals " + std::to_string(decimals) + " do not fit a field of length " + std::to_string(f.Size));
    return f;
}

}  // namespace lodgera::tools
