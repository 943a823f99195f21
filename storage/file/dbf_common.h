// Definitions shared by the table engine: its exceptions and messages, the dataset field
// types and the table levels. (The engine-wide settings are in storage/lang/dbfglobals.h.)
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "db/databaseerror.h"
#include "db/fieldtype.h"

namespace lodgera::storage {

// The engine's database error.
class EDbfError : public db::EDatabaseError {
public:
    using db::EDatabaseError::EDatabaseError;
};

// A write that did not reach the disk.
class EDbfWriteError : public EDbfError {
public:
    using EDbfError::EDbfError;
};

// A record to be edited or written back that another user flagged deleted since it was
// read. Nothing was written; the caller's record (and its typed values) stays as it was.
class EDbfRecordDeleted : public EDbfError {
public:
    using EDbfError::EDbfError;
};

// The runtime's general exception for a missing file (deliberately not an EDbfError).
class EFileNotFound : public std::runtime_error {
public:
    explicit EFileNotFound(const std::string& fileName);
};

namespace msg {
inline constexpr const char* InvalidDbfFile = "Invalid DBF file.";
inline constexpr const char* InvalidFieldDef = "Invalid DBF file. Invalid field definition.";
inline constexpr const char* ExclusiveRequired = "Exclusive access is required for this operation.";
inline constexpr const char* RecordLocked = "Record locked.";
inline constexpr const char* RecordDeleted = "Record deleted by another user.";
inline constexpr const char* WriteError = "Error while writing occurred. (Disk full?)";
inline constexpr const char* IndexWriteError =
    "Error while writing occurred; indexes probably corrupted. (Disk full?)";
// A waiting lock not granted within the engine's lock wait (another user holds it).
std::string LockTimeout(const std::string& fileName);  // "Timed out waiting for a lock on \"%s\"; another user holds it."
// The system refused a lock (a file system without lock support).
std::string LockRefused(const std::string& fileName);  // "The system refused a lock on \"%s\"."
std::string InvalidFieldCount(int count);  // "Invalid field count: %d (must be between 1 and 4095)."
std::string FieldTypeNotSupported(const std::string& field, int fieldType);
}  // namespace msg

// The dataset-facing field types are those of the dataset layer.
using db::TFieldType;
using enum db::TFieldType;

// How level-7 timestamps (@) are taken: as BDE milliseconds or as date values.
enum class TDateTimeHandling { dtDateTime, dtBDETimeStamp };

// Table levels (TableLevel).
inline constexpr int LevelDBase3 = 3;
inline constexpr int LevelDBase4 = 4;
inline constexpr int LevelDBase7 = 7;
inline constexpr int LevelFoxPro = 25;
inline constexpr int LevelVisualFoxPro = 30;
inline bool IsFoxProLevel(int level) { return level == LevelFoxPro || level == LevelVisualFoxPro; }
inline bool IsDBaseLevel(int level) { return level == LevelDBase3 || level == LevelDBase4 || level == LevelDBase7; }


}  // namespace lodgera::storage
