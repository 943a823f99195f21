// TDbfFile: writing a new structure (header, descriptors, terminator, end-of-file marker)
// into an empty file. Byte layout as described in dbf_dbffile.cpp.
#include <algorithm>
#include <cstring>
#include <string>

#include "storage/table/dbf_dbffile.h"
#include "storage/memo/dbf_memo.h"
#include "storage/lang/dbf_lang.h"
#include "storage/lang/dbfglobals.h"
#include "storage/file/lebytes.h"

namespace lodgera::storage {

namespace {

// Types that only Visual FoxPro stores: a FoxPro table that has one becomes one.
bool TurnsVisualFoxPro(const TDbfFieldDef& f) {
    return (f.NativeFieldType != 0 && std::strchr("+0OQTVY", f.NativeFieldType) != nullptr) || f.Nullable;
}

// The definition resolved for the level: native type chosen, clamps applied.
TDbfFieldDef Resolve(const TDbfFieldDef& in, int level) {
    TDbfFieldDef f;
    if (in.NativeFieldType == 0) {
        f = DefineField(in.FieldName, in.FieldType, in.Size, in.Precision, level);
    } else {
        f = in;
        f.SetNativeFieldType(in.NativeFieldType, level);
        if (!TDbfFieldDef::NativeTypeStorable(in.NativeFieldType, level) || f.FieldType == ftUnknown)
            throw EDbfError(msg::FieldTypeNotSupported(in.FieldName, f.FieldType));
    }
    f.Required = in.Required;
    f.Nullable = in.Nullable && IsFoxProLevel(level);
    if (in.AutoIncStep > 0) {
        f.AutoIncStep = in.AutoIncStep;
        f.AutoIncNext = std::max<std::int64_t>(in.AutoIncNext, 1);
        if (f.NativeFieldType == 'I') f.FieldType = ftAutoInc;
    }
    f.FieldName = UpperName(in.FieldName).substr(0, level == LevelDBase7 ? 31 : 10);
    f.Width = f.Size;
    f.NullPosition = f.VarLengthPosition = -1;
    return f;
}

// Visual FoxPro: a null bit for each nullable field, a length bit for each V/Q field, the
// bits in the system field _NULLFLAGS after the others.
void AddNullFlags(TDbfFieldDefs& defs, int level) {
    int bits = 0;
    for (int i = 0; i < defs.Count(); ++i) {
        TDbfFieldDef& f = defs[i];
        if (f.Nullable) f.NullPosition = bits++;
        if (f.NativeFieldType == 'V' || f.NativeFieldType == 'Q') f.VarLengthPosition = bits++;
    }
    if (bits == 0) return;
    TDbfFieldDef flags;
    flags.FieldName = "_NULLFLAGS";
    flags.Size = (bits - 1) / 8 + 1;
    flags.SetNativeFieldType('0', level);
    flags.Width = flags.Size;
    flags.IsSystemField = true;
    defs.Add(flags);
}

// Where the parts of a new structure lie: the first descriptor and the descriptor size,
// the header and the record length.
struct TStructureLayout {
    std::int64_t First = 0;
    std::int64_t DescriptorSize = 0;
    std::int64_t HeaderLength = 0;
    std::int64_t RecordLength = 1;  // the deletion flag
};

// Gives every field its offset in the record; raises when the header or the record would
// be longer than their 16-bit lengths can say.
TStructureLayout PlaceFields(TDbfFieldDefs& defs, bool l7, bool vfp) {
    TStructureLayout layout;
    layout.First = l7 ? 68 : 32;
    layout.DescriptorSize = l7 ? 48 : 32;
    layout.HeaderLength = layout.First + layout.DescriptorSize * defs.Count() + 1 + (vfp ? 263 : 0);
    for (int i = 0; i < defs.Count(); ++i) {
        defs[i].Offset = static_cast<int>(layout.RecordLength);
        layout.RecordLength += defs[i].Width;
    }
    if (layout.HeaderLength > 0xFFFF) throw EDbfError(msg::InvalidFieldCount(defs.Count()));
    if (layout.RecordLength > 0xFFFF)
        throw EDbfError("Record length " + std::to_string(layout.RecordLength) + " exceeds 65535 bytes.");
    return layout;
}

// One field descriptor (p: its first byte, zero-filled).
void WriteFieldDescriptor(char* p, const TDbfFieldDef& f, bool l7, bool fox, bool vfp) {
    std::memcpy(p, f.FieldName.data(), std::min<std::size_t>(f.FieldName.size(), l7 ? 31 : 10));
    if (l7) {
        p[32] = f.NativeFieldType;
        p[33] = static_cast<char>(f.Size);
        p[34] = static_cast<char>(f.Precision);
        if (f.NativeFieldType == '+') PutLE32(p + 42, static_cast<std::uint32_t>(f.AutoIncNext));
        return;
    }
    p[11] = f.NativeFieldType;
    if (fox || vfp) PutLE32(p + 12, static_cast<std::uint32_t>(f.Offset));
    if (f.FieldType == ftString || f.FieldType == ftVarBytes) {
        p[16] = static_cast<char>(f.Size & 0xFF);  // FoxPro: the high byte in the decimals
        p[17] = static_cast<char>(f.Size >> 8);
    } else {
        p[16] = static_cast<char>(f.Size);
        p[17] = static_cast<char>(f.Precision);
    }
    if (vfp) {
        int flags = f.IsSystemField ? 1 : 0;
        if (f.NativeFieldType == '0') flags = 5;
        if (f.Nullable) flags |= 2;
        if (f.AutoIncStep > 0) {
            flags |= 0x0C;
            PutLE32(p + 19, static_cast<std::uint32_t>(f.AutoIncNext));
            p[23] = static_cast<char>(f.AutoIncStep);
        }
        p[18] = static_cast<char>(flags);
    }
}

// The header's sign of a memo file beside the table, by level.
void MarkMemoFile(char* h, int level, bool vfp) {
    if (level == LevelDBase3)
        h[0] = static_cast<char>(h[0] | 0x80);
    else if (level == LevelFoxPro)
        h[0] = static_cast<char>(0xF5);
    else if (vfp)
        h[28] = static_cast<char>(h[28] | 2);
    else
        h[0] = static_cast<char>(h[0] | 0x88);
}

}  // namespace

void TDbfFile::WriteNewStructure(const TDbfFieldDefs& input, int memoBlockSize) {
    const bool l7 = level_ == LevelDBase7;
    const bool fox = IsFoxProLevel(level_);
    TDbfFieldDefs defs;
    for (const TDbfFieldDef& in : input) defs.Add(Resolve(in, level_));
    if (defs.Count() < 1 || defs.Count() > 4095) throw EDbfError(msg::InvalidFieldCount(defs.Count()));

    // Language byte and version byte.
    if (languageByte_ == 0)
        languageByte_ = fox ? FoxProLanguageByte(DbfGlobals().AnsiCodePage) : DbfGlobals().DefaultLanguageByte;
    const bool vfp = level_ == LevelVisualFoxPro ||
                     (level_ == LevelFoxPro && std::any_of(defs.begin(), defs.end(), TurnsVisualFoxPro));
    const bool autoInc = std::any_of(defs.begin(), defs.end(), [](const TDbfFieldDef& f) { return f.AutoIncStep > 0; });
    const bool blob = std::any_of(defs.begin(), defs.end(), [](const TDbfFieldDef& f) { return f.IsBlob(); });
    if (vfp) level_ = LevelVisualFoxPro;
    if (blob && memoBlockSize > 0 && (memoBlockSize < MinMemoBlockLength || memoBlockSize > 0xFFFF))
        throw EDbfError("Memo block length " + std::to_string(memoBlockSize) + " is outside 32-65535.");
    if (vfp) AddNullFlags(defs, level_);
    const TStructureLayout layout = PlaceFields(defs, l7, vfp);

    // The header: version, language, (level 7) driver name, descriptors, terminator.
    SetHeaderOffset(0);
    SetHeaderLength(layout.HeaderLength);
    char* h = Header();
    std::memset(h, 0, static_cast<std::size_t>(layout.HeaderLength));
    h[0] = static_cast<char>(l7 ? 0x04 : vfp ? (autoInc ? 0x31 : 0x30) : 0x03);
    if (level_ == LevelDBase4 || fox || vfp) h[29] = static_cast<char>(languageByte_);
    if (l7) {
        const std::string name = Level7DriverName(CodePageOfLanguageByte(languageByte_),
                                                  LocaleOfLanguageByte(languageByte_), false);
        std::memcpy(h + 32, name.data(), std::min<std::size_t>(name.size(), 31));
    }
    for (int i = 0; i < defs.Count(); ++i)
        WriteFieldDescriptor(h + layout.First + layout.DescriptorSize * i, defs[i], l7, fox, vfp);
    h[layout.First + layout.DescriptorSize * defs.Count()] = 0x0D;
    if (blob) MarkMemoFile(h, level_, vfp);
    PutLE16(h + 8, static_cast<std::uint32_t>(layout.HeaderLength));
    PutLE16(h + 10, static_cast<std::uint32_t>(layout.RecordLength));

    // The table takes the structure on, and writes it.
    SetRecordLength(layout.RecordLength);
    fields_ = defs;
    lockField_ = -1;
    for (int i = 0; i < fields_.Count(); ++i)
        if (fields_[i].FieldName == "_DBASELOCK") lockField_ = i;
    codePage_ = CodePageOfLanguageByte(languageByte_);
    useCodePage_ = codePage_ != 0 ? codePage_ : DbfGlobals().DefaultOpenCodePage;
    BuildLayout();
    WriteHeader();

    if (blob && !memo_) {
        const std::string name = CompanionFileName(FileName(), fox ? ".fpt" : ".dbt");
        const int block = memoBlockSize > 0 ? memoBlockSize : fox ? 64 : 512;
        const bool memory = Mode() == TPagedFileMode::pfMemoryCreate || Mode() == TPagedFileMode::pfMemoryOpen;
        if (!memory && !CreateEmptyMemoFile(FileSystem(), name, level_, block))
            throw EDbfWriteError(msg::WriteError);
        memo_ = OpenMemoFile(FileSystem(), name, level_, Mode(), block);
    }
}

void TDbfFile::CreateTable(const std::string& fileName, int level, std::uint8_t languageByte,
                           const TDbfFieldDefs& fields, platform::IFileSystem& fs) {
    const std::string memos[] = {CompanionFileName(fileName, ".dbt"), CompanionFileName(fileName, ".fpt")};
    const bool memoExisted[] = {fs.Exists(memos[0]), fs.Exists(memos[1])};
    TDbfFile table(fs);
    table.SetFileName(fileName);
    table.SetMode(TPagedFileMode::pfExclusiveCreate);
    table.SetDbfVersion(level);
    table.SetLanguageByte(languageByte);
    table.Open();
    try {
        table.WriteNewStructure(fields);
        table.Close();
        if (table.WriteError()) throw EDbfWriteError(msg::WriteError);
    } catch (...) {
        try {
            table.Close();
        } catch (...) {
            // The first error is the one reported.
        }
        fs.Remove(fileName);  // no half-written table stays behind, nor a memo file made for it
        for (int i = 0; i < 2; ++i)
            if (!memoExisted[i]) fs.Remove(memos[i]);
        throw;
    }
}

}  // namespace lodgera::storage
