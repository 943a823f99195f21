/*
 * Builds the error texts that carry a value, and the process-wide settings object, whose UserName
 * is filled from the host name on first use.
 */
#include "storage/dbf_common.h"

#include <cstdio>

#include <unistd.h>

namespace lodgera::storage {

EFileNotFound::EFileNotFound(const std::string& fileName)
    : std::runtime_error("Open: file not found: \"" + fileName + "\".") {}

namespace msg {

std::string InvalidFieldCount(int count) {
    return "Invalid field count: " + std::to_string(count) + " (must be between 1 and 4095).";
}

std::string FieldTypeNotSupported(const std::string& field, int fieldType) {
    char hex[16];
    // Hex without a prefix: ftCursor, number 22, prints as 16.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(fieldType));
    return "Cannot create field \"" + field + "\", VCL field type " + hex + " not supported by DBF.";
}

}  // namespace msg

namespace {

// The computer name as asked with room for 16 characters: at most 15 of them.
std::string ComputerName() {
    char name[256] = {};
    // One byte is held back so that a cut name still ends in a zero.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    std::string result(name);
    if (result.size() > 15) result.resize(15);
    return result;
}

}  // namespace

TDbfGlobals& DbfGlobals() {
    // Filled once, on the first call; later calls return the same object.
    static TDbfGlobals globals = [] {
        TDbfGlobals g;
        g.UserName = ComputerName();
        return g;
    }();
    return globals;
}

}  // namespace lodgera::storage
