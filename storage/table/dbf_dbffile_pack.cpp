// TDbfFile: packing. The live records are copied, in physical order, into a new table
// under a numbered name beside the old one (RESERVE_1.DBF for RESERVE.DBF), their memos
// into a new memo file with the old block length, and the indexes are re-created on the
// copy with the same expressions and options. The copy is synced, the pack journal
// committed, and the new files renamed over the old ones (storage/table/packjournal.h): at every
// moment either the old table or the packed one is complete on disk.
//
// The copy takes the old header and field descriptors byte for byte (only the record
// count and the date change), so fields that other programs stored with lengths this
// engine would not write keep their layout and the records are copied as they are.
#include <algorithm>
#include <cstring>
#include <optional>

#include "storage/table/dbf_dbffile.h"
#include "storage/memo/dbf_memo.h"
#include "storage/file/lebytes.h"
#include "storage/table/packjournal.h"
#include "storage/file/pathnames.h"

namespace lodgera::storage {

namespace {

// A production index names its table at offset 4 (16 bytes, zero-filled); the copy was
// made under the numbered name and must name the table it will belong to.
bool WriteIndexTableName(platform::IFileSystem& fs, const std::string& indexFile, const std::string& finalName) {
    char name[16] = {};
    const std::string stem = StemOf(finalName).substr(0, 15);
    std::memcpy(name, stem.data(), stem.size());
    try {
        auto file = fs.Open(indexFile, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyWrite, false);
        return file->WriteAt(4, name, sizeof name) == static_cast<std::int64_t>(sizeof name);
    } catch (const platform::EFOpenError&) {
        return false;
    }
}

bool SyncFile(platform::IFileSystem& fs, const std::string& path) {
    try {
        return fs.Open(path, platform::TFileAccess::ReadOnly, platform::TFileShare::DenyNone, false)->Sync();
    } catch (const platform::EFOpenError&) {
        return false;
    }
}

}  // namespace

struct TDbfFile::TPackPlan {
    struct TTag {
        std::string Name, Expression;
        TIndexOptions Options;
    };
    struct TSingle {
        std::string Final, Temp;  // Temp empty: outside the table's folder, rebuilt in place
        std::string Expression;
        TIndexOptions Options;
    };
    std::string Table;
    std::string Memo, MemoFinal;  // empty without a memo file
    int MemoBlock = 0;
    std::string Index, IndexFinal;  // the production index; empty when none is open
    std::vector<TTag> Tags;
    std::vector<TSingle> Singles;
    std::string StaleIndex;  // an old production index the packed table will not have

    std::vector<std::string> TempFiles() const {
        std::vector<std::string> files{Table};
        if (!Memo.empty()) files.push_back(Memo);
        if (!Index.empty()) files.push_back(Index);
        for (const TSingle& s : Singles)
            if (!s.Temp.empty()) files.push_back(s.Temp);
        return files;
    }
    TPackJournal Journal(const std::string& table, bool committed) const {
        TPackJournal j;
        j.Committed = committed;
        if (!Memo.empty()) j.Files.emplace_back(Memo, MemoFinal);
        if (!Index.empty()) j.Files.emplace_back(Index, IndexFinal);
        for (const TSingle& s : Singles)
            if (!s.Temp.empty()) j.Files.emplace_back(s.Temp, s.Final);
        if (!StaleIndex.empty()) j.Removals.push_back(StaleIndex);
        j.Files.emplace_back(Table, table);
        return j;
    }
};

TDbfFile::TPackPlan TDbfFile::PlanPack() const {
    platform::IFileSystem& fs = FileSystem();
    TPackPlan plan;
    if (memo_) {
        plan.MemoFinal = memo_->FileName();
        plan.MemoBlock = memo_->BlockLength();
    }
    for (const auto& f : indexFiles_) {
        const IIndexFile* x = f.get();
        if (x->IsSingleIndex()) {
            plan.Singles.push_back({x->FileName(), {}, x->TagExpression(0), x->TagOptions(0)});
            continue;
        }
        plan.IndexFinal = x->FileName();
        for (int i = 0; i < x->TagCount(); ++i)
            plan.Tags.push_back({x->TagName(i), x->TagExpression(i), x->TagOptions(i)});
    }
    const std::string mdx = ExistingCompanionFileName(fs, FileName(), ".mdx");
    if (plan.IndexFinal.empty() && IsDBaseLevel(level_) && Header()[28] != 0 && fs.Exists(mdx))
        plan.StaleIndex = mdx;

    // The first number whose names are all free. The copy's production index is named
    // after the copy, as the index engine names it (in either letter case on disk).
    for (int n = 1;; ++n) {
        if (n > 99999) throw EDbfError("No free name for packing \"" + FileName() + "\".");
        plan.Table = NumberedName(FileName(), n);
        plan.Memo = plan.MemoFinal.empty() ? std::string() : NumberedName(plan.MemoFinal, n);
        plan.Index = plan.IndexFinal.empty() ? std::string() : CompanionFileName(plan.Table, ".mdx");
        for (TPackPlan::TSingle& s : plan.Singles)
            s.Temp = FolderOf(s.Final) == FolderOf(FileName()) ? NumberedName(s.Final, n) : std::string();
        // A name is free when nothing has it, not even a link that points nowhere.
        std::vector<std::string> files = plan.TempFiles();
        const std::string index = CompanionFileName(plan.Table, ".mdx");  // in either letter case
        files.push_back(index.substr(0, index.size() - 4) + ".mdx");
        files.push_back(index.substr(0, index.size() - 4) + ".MDX");
        if (std::none_of(files.begin(), files.end(), [&](const std::string& f) { return fs.NameTaken(f); })) break;
    }
    const TPackJournal journal = plan.Journal(FileName(), true);
    for (const auto& [temp, final] : journal.Files)
        if (!CanJournal(temp) || !CanJournal(final))
            throw EDbfError("\"" + final + "\" cannot be packed: its name holds control characters.");
    return plan;
}

// The copy gets this table's structure: header bytes, fields, code pages, memo file.
void TDbfFile::StartPackedCopy(TDbfFile& copy, const TPackPlan& plan) const {
    copy.SetFileName(plan.Table);
    copy.SetMode(TPagedFileMode::pfExclusiveCreate);
    copy.SetClock(clock_);
    copy.Open();
    copy.level_ = level_;
    copy.languageByte_ = languageByte_;
    copy.codePage_ = codePage_;
    copy.useCodePage_ = useCodePage_;
    copy.dateTimeHandling_ = dateTimeHandling_;
    copy.fields_ = fields_;
    copy.lockField_ = lockField_;
    copy.SetHeaderOffset(0);
    copy.SetHeaderLength(HeaderLength());
    std::memcpy(copy.Header(), Header(), static_cast<std::size_t>(HeaderLength()));
    PutLE32(copy.Header() + 4, 0);
    if (plan.IndexFinal.empty() && IsDBaseLevel(level_)) copy.Header()[28] = 0;
    copy.SetRecordLength(RecordLength());
    copy.BuildLayout();
    copy.WriteHeader();
    if (!plan.Memo.empty()) {
        if (!CreateEmptyMemoFile(FileSystem(), plan.Memo, MemoLevel(), plan.MemoBlock))
            throw EDbfWriteError(msg::WriteError);
        copy.memo_ =
            OpenMemoFile(FileSystem(), plan.Memo, MemoLevel(), TPagedFileMode::pfExclusiveCreate, plan.MemoBlock);
    }
}

// Copies every record not flagged "*", with its memos (slots without a record are left
// out); the number of records copied.
std::int64_t TDbfFile::CopyLiveRecords(TDbfFile& copy) {
    const auto length = static_cast<std::size_t>(RecordLength());
    const std::int64_t count = RecordCount();
    const std::int64_t chunk = std::max<std::int64_t>(1, 65536 / static_cast<std::int64_t>(length));
    std::vector<char> buffer(static_cast<std::size_t>(chunk) * length);
    std::vector<const TDbfFieldDef*> blobs;
    for (const TDbfFieldDef& f : fields_)
        if (f.IsBlob()) blobs.push_back(&f);
    IMemoFile* from = memo_.get();
    IMemoFile* to = copy.memo_.get();

    std::int64_t kept = 0;
    for (std::int64_t n = 1; n <= count; n += chunk) {
        const std::int64_t want = std::min(chunk, count - n + 1);
        const std::int64_t got = ReadRecords(n, want, buffer.data()) / static_cast<std::int64_t>(length);
        for (std::int64_t i = 0; i < got; ++i) {
            char* record = buffer.data() + static_cast<std::size_t>(i) * length;
            if (record[0] == '*' || !HoldsRecord(record)) continue;  // deleted, or a slot never written
            for (const TDbfFieldDef* f : blobs) {
                TFieldValue v;
                if (!GetFieldData(*f, record, v) || v.Kind != TFieldValue::vkInteger || v.Integer <= 0) continue;
                const std::string data = from ? from->ReadMemo(v.Integer) : std::string();
                const std::int64_t block = data.empty() || !to ? 0 : to->WriteMemo(0, 0, data);
                if (block > 0)
                    SetFieldData(*f, record, TFieldValue::OfInteger(block));
                else  // no memo: the field as in a blank record
                    std::memcpy(record + f->Offset, blank_.data() + f->Offset, static_cast<std::size_t>(f->Width));
            }
            copy.WriteRecord(++kept, record);
        }
        if (got < want) break;
        if (copy.WriteError()) break;
    }
    if (to && to->WriteError()) throw EDbfWriteError(msg::WriteError);
    return kept;
}

std::int64_t TDbfFile::Pack() {
    CheckExclusiveAccess();
    if (Mode() == TPagedFileMode::pfMemoryCreate || Mode() == TPagedFileMode::pfMemoryOpen)
        throw EDbfError("Tables in memory are not supported.");
    if (forceClose_) throw EDbfError(msg::InvalidDbfFile);
    FlushMarker();
    FlushHeader();
    platform::IFileSystem& fs = FileSystem();
    const TPackPlan plan = PlanPack();

    // 1. The copy, under the journal's "building" state: a stop now leaves the old table
    // and recovery removes the copy.
    if (!WritePackJournal(fs, FileName(), plan.Journal(FileName(), false))) throw EDbfWriteError(msg::WriteError);
    TDbfFile copy(fs);
    std::int64_t kept = 0;
    bool committed = false;
    try {
        kept = BuildPackedCopy(copy, plan);
        CommitPack(plan);
        committed = true;
    } catch (...) {
        try {
            copy.Close();
        } catch (...) {
            // The first error is the one reported.
        }
        if (!committed) ApplyPackJournal(fs, FileName(), plan.Journal(FileName(), false));
        throw;
    }
    SwitchToPackedCopy(copy, plan);
    return kept;
}

// The packed table, its memo and index files written beside the old ones under their
// temporary names, closed and on the disk. Answers the records kept.
std::int64_t TDbfFile::BuildPackedCopy(TDbfFile& copy, const TPackPlan& plan) {
    platform::IFileSystem& fs = FileSystem();
    StartPackedCopy(copy, plan);
    const std::int64_t kept = CopyLiveRecords(copy);
    PutLE32(copy.Header() + 4, static_cast<std::uint32_t>(kept));
    copy.WriteHeaderWithMarker(kept);
    copy.FlushMarker();
    if (copy.WriteError()) throw EDbfWriteError(msg::WriteError);
    for (const TPackPlan::TTag& t : plan.Tags) copy.OpenIndex(t.Name, t.Expression, true, t.Options);
    for (const TPackPlan::TSingle& s : plan.Singles)
        if (!s.Temp.empty()) copy.OpenIndex(s.Temp, s.Expression, true, s.Options);
    // Closed here, so that a block or header the close writes is known to be written.
    for (const auto& x : copy.indexFiles_) {
        x->Close();
        if (x->WriteError()) throw EDbfWriteError(msg::IndexWriteError);
    }
    copy.indexFiles_.clear();
    if (copy.memo_) {
        copy.memo_->Close();
        if (copy.memo_->WriteError()) throw EDbfWriteError(msg::WriteError);
    }
    copy.memo_.reset();
    bool synced = copy.SyncStream();
    if (!plan.Index.empty()) synced = WriteIndexTableName(fs, plan.Index, plan.IndexFinal) && synced;
    for (const std::string& f : plan.TempFiles())
        if (f != plan.Table) synced = SyncFile(fs, f) && synced;
    synced = fs.SyncFolder(FolderOrCurrent(FileName())) && synced;
    if (!synced || copy.WriteError()) throw EDbfWriteError(msg::WriteError);
    return kept;
}

// 2. The commit: from here on the packed table replaces the old one, now or at the next
// opening. (A journal renamed into place whose folder did not sync is committed all the
// same.) Raises when the journal could not say so.
void TDbfFile::CommitPack(const TPackPlan& plan) {
    platform::IFileSystem& fs = FileSystem();
    bool committed = WritePackJournal(fs, FileName(), plan.Journal(FileName(), true));
    if (!committed) {
        const std::optional<TPackJournal> written = ReadPackJournal(fs, FileName());
        committed = written && written->Committed;
    }
    if (!committed) throw EDbfWriteError(msg::WriteError);
}

// 3. The switch. The old memo and index files are closed (their buffers go to the old
// files); this table's handle keeps the old file locked until the copy's handle, locked
// as well, takes its place under the name.
void TDbfFile::SwitchToPackedCopy(TDbfFile& copy, const TPackPlan& plan) {
    indexFiles_.clear();
    memo_.reset();
    if (!ApplyPackJournal(FileSystem(), FileName(), plan.Journal(FileName(), true))) {
        try {
            Close();
        } catch (...) {
        }
        throw EDbfError("The packing of \"" + FileName() + "\" was interrupted and cannot be completed.");
    }
    AdoptStream(copy);
    lastAdded_ = 0;
    markerRecords_ = -1;
    bool changed = false;
    OpenMemo(changed);
    OpenProductionIndex(changed);
    for (const TPackPlan::TSingle& s : plan.Singles) {
        OpenIndex(s.Final, s.Expression, false, s.Options);
        // One outside the table's folder was not part of the copy: rebuilt in place.
        if (s.Temp.empty())
            for (auto& f : indexFiles_)
                if (f->FileName() == s.Final) f->PackIndex("");
    }
    if (changed) WriteHeader();
}

}  // namespace lodgera::storage
