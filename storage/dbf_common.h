// Definitions shared by the table engine: its exceptions and messages, the dataset field
// types, and the engine-wide settings.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lodgera::storage {

// The engine's database error.
class EDbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that did not reach the disk.
class EDbfWriteError : public EDbfError {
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
inline constexpr const char* WriteError = "Error while writing occurred. (Disk full?)";
inline constexpr const char* IndexWriteError =
    "Error while writing occurred; indexes probably corrupted. (Disk full?)";
std::string InvalidFieldCount(int count);  // "Invalid field count: %d (must be between 1 and 4095)."
std::string FieldTypeNotSupported(const std::string& field, int fieldType);
}  // namespace msg

// The dataset-facing field types, numbered as the platform's dataset layer numbers them
// (the number appears in the "not supported" message).
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

// How level-7 timestamps (@) are taken: as BDE milliseconds or as date values.
enum class TDateTimeHandling { dtDateTime, dtBDETimeStamp };

// Table levels (TableLevel).
inline constexpr int LevelDBase3 = 3;
inline constexpr int LevelDBase4 = 4;
inline constexpr int LevelDBase7 = 7;
inline constexpr int LevelFoxPro = 25;
inline constexpr int LevelVisualFoxPro = 30;
inline bool IsFoxProLevel(int level) { return level == LevelFoxPro || level == LevelVisualFoxPro; }

// Engine-wide settings, one per process.
struct TDbfGlobals {
    // Language byte of a new dBASE-level table when the caller sets none.
    std::uint8_t DefaultLanguageByte = 0x03;
    // FoxPro currency fields are ftBCD (on) or ftCurrency.
    bool CurrencyAsBCD = true;
    // Written into the "_DBASELOCK" field: the computer name (at most 15 characters).
    std::string UserName;
};
TDbfGlobals& DbfGlobals();

}  // namespace lodgera::storage
