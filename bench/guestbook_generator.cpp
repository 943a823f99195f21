/*
 * Builds a throwaway guest book table on disk for the benchmarks and deletes it when the object
 * goes. The table class creates the empty file and encodes each record in memory, while a separate
 * stdio stream writes the finished blocks and patches the header at the end. The random seed is
 * fixed, so equal arguments give the same records in each run.
 */
#include "bench/guestbook_generator.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbf_lang.h"

namespace lodgera::bench {

namespace {
constexpr std::int64_t kBlock = 256;
}

TBenchGuestBook::TBenchGuestBook(std::int64_t records, const std::vector<const char*>& surnames, int deletedOneIn,
                                 std::uint8_t languageByte) {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char dir[] = "/tmp/lodgera_bench_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    dir_ = dir;
    path_ = dir_ + "/HOSTIA.DBF";

    storage::TDbfFieldDefs defs;
    const auto c = [&](const char* name, int width) { defs.Add(storage::DefineNativeField(name, 'C', width, 0, 4)); };
    const auto d = [&](const char* name) { defs.Add(storage::DefineNativeField(name, 'D', 8, 0, 4)); };
    c("PRIEZVISKO", 20);
    c("MENO", 15);
    d("D_NAR");
    c("MIESTO_NAR", 20);
    c("OP", 10);
    c("ULICA", 25);
    c("MESTO", 20);
    c("STAT", 15);
    c("TELEFON", 15);
    c("EMAIL", 30);
    c("POZNAMKA", 40);
    d("D_OD");
    d("D_DO");
    storage::TDbfFile::CreateTable(path_, 4, languageByte, defs);

    // Records are encoded by the table file itself and written in blocks after the
    // header; then the end-of-file byte and the header count (offset 4, little-endian).
    storage::TDbfFile t;
    t.SetFileName(path_);
    // Read-only is enough, as this object supplies only the layout and the field encoding; the
    // bytes go out through f.
    t.SetMode(storage::TPagedFileMode::pfReadOnly);
    t.Open();
    const auto length = static_cast<std::size_t>(t.RecordLength());
    const int codePage = storage::CodePageOfLanguageByte(languageByte);
    std::vector<std::string> names;
    for (const char* s : surnames) names.push_back(platform::TranslateText(platform::Utf8CodePage, codePage, s));
    std::mt19937 random(20160301);
    std::vector<char> block(length * kBlock);
    std::FILE* f = std::fopen(path_.c_str(), "r+b");
    if (!f) std::abort();
    std::fseek(f, static_cast<long>(t.HeaderLength()), SEEK_SET);
    const double first = platform::EncodeDate(2015, 1, 1);
    const auto& surname = *t.FindField("PRIEZVISKO");
    const auto& firstName = *t.FindField("MENO");
    const auto& town = *t.FindField("MESTO");
    const auto& arrival = *t.FindField("D_OD");
    const auto& departure = *t.FindField("D_DO");
    // Rounded up to whole blocks, so the table can hold more than was asked: 100000 gives 391
    // blocks, 100096 records.
    const std::int64_t count = (records + kBlock - 1) / kBlock * kBlock;
    for (std::int64_t n = 0; n < count; n += kBlock) {
        for (std::int64_t i = 0; i < kBlock; ++i) {
            char* rec = block.data() + i * length;
            t.InitRecord(rec);
            // The surname list must not be empty, or the modulo divides by zero.
            t.SetFieldData(surname, rec, storage::TFieldValue::OfText(names[random() % names.size()]));
            t.SetFieldData(firstName, rec, storage::TFieldValue::OfText("Jozef"));
            t.SetFieldData(town, rec, storage::TFieldValue::OfText("BRATISLAVA"));
            const double od = first + random() % 1000;
            t.SetFieldData(arrival, rec, storage::TFieldValue::OfDate(od));
            // A stay lasts 1 to 14 nights.
            t.SetFieldData(departure, rec, storage::TFieldValue::OfDate(od + 1 + random() % 14));
            // With 0 no record is marked and no random number is drawn, so this argument also
            // shifts the later draws. Marked records still count in the header.
            if (deletedOneIn > 0 && random() % deletedOneIn == 0) rec[0] = '*';
        }
        std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fputc(0x1A, f);
    const auto n = static_cast<std::uint32_t>(count);
    // For example 100096 is 0x18700, stored as 00 87 01 00.
    const unsigned char le[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                 static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    std::fseek(f, 4, SEEK_SET);
    std::fwrite(le, 1, 4, f);
    std::fclose(f);
}

TBenchGuestBook::~TBenchGuestBook() {
    std::remove(path_.c_str());
    // rmdir removes only an empty folder, so the table has to go first.
    rmdir(dir_.c_str());
}

}  // namespace lodgera::bench
