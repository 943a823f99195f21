/*
 * Composes the engine's error texts that name a file, a field or a number, including those for
 * locks that timed out or were refused.
 */
#include "storage/file/dbf_common.h"

#include <cstdio>

namespace lodgera::storage {

EFileNotFound::EFileNotFound(const std::string& fileName)
    : std::runtime_error("Open: file not found: \"" + fileName + "\".") {}

namespace msg {

std::string LockTimeout(const std::string& fileName) {
    return "Timed out waiting for a lock on \"" + fileName + "\"; another user holds it.";
}

std::string LockRefused(const std::string& fileName) { return "The system refused a lock on \"" + fileName + "\"."; }

std::string InvalidFieldCount(int count) {
    return "Invalid field count: " + std::to_string(count) + " (must be between 1 and 4095).";
}

std::string FieldTypeNotSupported(const std::string& field, int fieldType) {
    char hex[16];
    // A 32-bit number takes at most 8 hex digits, so 16 bytes are ample. Type number 24 prints as
    // 18, without a prefix.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(fieldType));
    return "Cannot create field \"" + field + "\", VCL field type " + hex + " not supported by DBF.";
}

}  // namespace msg

}  // namespace lodgera::storage
