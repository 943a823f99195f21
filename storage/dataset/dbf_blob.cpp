// TDbf: memo fields. Each has one cached TDbfBlobStream; a read loads it from the memo
// file when the record names another block than the one loaded, a write replaces its
// contents, and a post writes every modified one and stores its block number in the
// record before the record is written.
#include <algorithm>

#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_blobstream.h"
#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

namespace {

constexpr std::size_t TranslationPiece = 512;

// Memo text of ftMemo fields is translated like character fields; binary memos are not.
bool TranslatesText(const TDbfFieldDef& f) { return f.FieldType == ftMemo; }

}  // namespace

void TDbf::AllocateBlobs() {
    blobs_.clear();
    blobs_.resize(storedFields_.size());
    for (std::size_t i = 0; i < storedFields_.size(); ++i)
        if (storedFields_[i] && storedFields_[i]->IsBlob()) blobs_[i] = std::make_unique<TDbfBlobStream>();
}

std::int64_t TDbf::BlobBlock(const TDbfFieldDef& f, const std::uint8_t* buffer) const {
    TFieldValue v;
    if (file_->GetFieldData(f, reinterpret_cast<const char*>(buffer + RecordPrefix), v) &&
        v.Kind == TFieldValue::vkInteger)
        return v.Integer;
    return 0;  // blank: no memo
}

TDbfBlobStream& TDbf::LoadBlob(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer) {
    if (slot >= blobs_.size()) blobs_.resize(slot + 1);
    if (!blobs_[slot]) blobs_[slot] = std::make_unique<TDbfBlobStream>();
    TDbfBlobStream& blob = *blobs_[slot];
    const std::int64_t block = BlobBlock(f, buffer);
    if (!blob.Modified && blob.Block != block) {
        IMemoFile* memo = file_->MemoFile();
        blob.Data = memo ? memo->ReadMemo(block) : std::string();
        blob.Block = block;
        blob.StoredLength = static_cast<std::int64_t>(blob.Data.size());
    }
    return blob;
}

std::string TDbf::BlobText(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer) {
    // Contents being edited belong to the active record alone; another buffer (a locate
    // or filter walking other records) reads its memo past the cache.
    const bool editing = slot < blobs_.size() && blobs_[slot] && blobs_[slot]->Modified;
    std::string stored;
    if (editing && buffer != ActiveBuffer()) {
        IMemoFile* memo = file_->MemoFile();
        stored = memo ? memo->ReadMemo(BlobBlock(f, buffer)) : std::string();
    } else {
        stored = LoadBlob(slot, f, buffer).Data;
    }
    return TranslatesText(f) ? TranslateBlob(stored, false) : stored;
}

// In pieces of at most 512 bytes; a piece of UTF-8 text never ends inside a character.
std::string TDbf::TranslateBlob(const std::string& text, bool toTable) {
    const TTranslationMode mode = translator_->Mode();
    if (!translator_->OnTranslate && (mode == TTranslationMode::tmNoneNeeded || mode == TTranslationMode::tmNoneAvailable))
        return text;
    std::string out;
    std::string piece;
    std::vector<char> dest(TranslationPiece * 4 + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t n = std::min(TranslationPiece, text.size() - pos);
        if (toTable)
            while (n > 1 && pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) --n;
        piece.assign(text, pos, n);  // zero-terminated for a translation handler
        out.append(dest.data(), translator_->Translate(piece, dest.data(), dest.size(), toTable));
        pos += n;
    }
    return out;
}

void TDbf::SetBlobData(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer,
                       const std::string& text) {
    TDbfBlobStream& blob = LoadBlob(slot, f, buffer);  // the blocks held so far
    blob.Data = TranslatesText(f) ? TranslateBlob(text, true) : text;
    blob.Modified = true;
}

void TDbf::WriteBlobs(char* record) {
    IMemoFile* memo = file_->MemoFile();
    for (std::size_t i = 0; i < blobs_.size(); ++i) {
        TDbfBlobStream* blob = blobs_[i].get();
        if (!blob || !blob->Modified || !storedFields_[i]) continue;
        const std::int64_t held = blob->Block > 0 ? blob->StoredLength : 0;
        const std::int64_t block = memo ? memo->WriteMemo(blob->Block, held, blob->Data) : 0;
        file_->SetFieldData(*storedFields_[i], record, TFieldValue::OfInteger(block));
        blob->Block = block;
        blob->StoredLength = static_cast<std::int64_t>(blob->Data.size());
        blob->Modified = false;
    }
}

void TDbf::ResetBlobs() {
    for (auto& blob : blobs_)
        if (blob) blob->Reset();
}

}  // namespace lodgera::storage
