// Table engine benchmark on a generated table of the guest-book layout (HOSTIA.DBF):
//   1. exclusive bulk import: the engine's add-record protocol vs shapelib's writer
//   2. reading every field of every record: the engine vs shapelib's DBFRead*Attribute vs a
//      bare read() loop over the file, in the same run
//   3. appending ready records to a shared table: the engine's protocol vs the bare system
//      calls it needs (header lock, header read, header write, record write, unlock)
//   4. peak resident memory of a scan, in a fresh process, for a small and the full table
// Figures only, never pass or fail.
//
// Usage: dbf_bench [--records N] [--appends N] [--dir DIR]
//        (dbf_bench --scan FILE: the scan whose memory is measured, run by the benchmark)
#include <fcntl.h>
#include <shapefil.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"

namespace {

using namespace lodgera;
using storage::TDbfFieldDef;
using storage::TDbfFile;
using storage::TFieldValue;
using storage::TPagedFileMode;

// The guest-book layout, as scripts/create-tables makes it.
struct TGuestField {
    // The fields' order in GuestBook matters as much as their names: MakePool chooses values by
    // position, and both importers pass the same index to the pool and to the table.
    const char* Name;
    // Decides how a value is written: 'D' takes the date path in the writers below, any other
    // letter the text path.
    char Type;
    // Width in bytes. The thirteen widths add up to 264, which with the leading deletion flag
    // gives records of 265 bytes.
    int Length;
};
// A field that is added or moved here needs its case in MakePool's switch changed too. Positions
// 2, 11 and 12 have no case and get dates from the default branch, so a new character field
// without a case would be filled with a date.
const TGuestField GuestBook[] = {
    {"PRIEZVISKO", 'C', 20}, {"MENO", 'C', 15}, {"D_NAR", 'D', 8},    {"MIESTO_NAR", 'C', 20},
    {"OP", 'C', 15},         {"ULICA", 'C', 30}, {"MESTO", 'C', 20},  {"STAT", 'C', 20},
    {"TELEFON", 'C', 20},    {"EMAIL", 'C', 40}, {"POZNAMKA", 'C', 40}, {"D_OD", 'D', 8},
    {"D_DO", 'D', 8}};
// Counted from the array, so the size of TGuest's arrays and the loops over fields follow the
// layout.
constexpr int FieldCount = sizeof GuestBook / sizeof GuestBook[0];

// A pool of distinct records whose values both writers take in turn: value generation
// costs the same for both and stays out of the comparison.
struct TGuest {
    // Each value is kept as the bytes shapelib is handed; the engine takes the character fields
    // from here and its dates from Date.
    std::string Text[FieldCount];  // character fields; dates as "yyyymmdd"
    // Set at the date positions alone; the other elements stay zero and are not read.
    platform::TDateTime Date[FieldCount] = {};
};

// Builds the pool from the index i with no random source, so two runs with the same size get the
// same records. Cycles of different lengths vary the combinations: i = 9 takes surname 9 % 8 = 1
// and first name 9 / 8 % 8 = 1, KOVÁČ Mária.
std::vector<TGuest> MakePool(int size) {
    static const char* surnames[] = {"NOVÁK", "KOVÁČ", "HORVÁTH", "VARGA", "TÓTH", "NAGY", "BALÁŽ", "MOLNÁR"};
    static const char* names[] = {"Ján", "Mária", "Peter", "Eva", "Jozef", "Anna", "Ľubomír", "Zuzana"};
    static const char* towns[] = {"BRATISLAVA", "KOŠICE", "ŽILINA", "NITRA", "PREŠOV", "POPRAD"};
    std::vector<TGuest> pool(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        TGuest& g = pool[static_cast<std::size_t>(i)];
        for (int f = 0; f < FieldCount; ++f) {
            char text[64];
            switch (f) {
            case 0: std::snprintf(text, sizeof text, "%s", surnames[i % 8]); break;
            case 1: std::snprintf(text, sizeof text, "%s", names[i / 8 % 8]); break;
            case 3: case 6: std::snprintf(text, sizeof text, "%s", towns[i % 6]); break;
            // In the pool of 4096 the largest product is 4095 * 37 = 151515, below the modulus, so
            // the numbers do not repeat there.
            case 4: std::snprintf(text, sizeof text, "EA%06d", i * 37 % 1000000); break;
            case 5: std::snprintf(text, sizeof text, "Hlavná %d", i % 200 + 1); break;
            case 7: std::snprintf(text, sizeof text, "%s", i % 5 ? "SLOVENSKO" : "ČESKO"); break;
            case 8: std::snprintf(text, sizeof text, "+421 9%02d %03d %03d", i % 100, i % 1000, i * 7 % 1000); break;
            case 9: std::snprintf(text, sizeof text, "guest%d@example.sk", i); break;
            case 10: std::snprintf(text, sizeof text, "%s", i % 3 ? "" : "prístelka pre dieťa"); break;
            default: {  // dates
                const int y = f == 2 ? 1940 + i % 60 : 2023 + i % 2;
                // Days stop at 28 so that the date exists in any month, February included.
                const int m = 1 + i % 12, d = 1 + (i + f) % 28;
                // The three days are added to the encoded date, not to the day number, so they may
                // run past the end of a month. For i = 15 and f = 12 this is 28 April 2024 plus 3,
                // which DecodeDate gives back as 1 May, and the text becomes "20240501".
                g.Date[f] = platform::EncodeDate(y, m, d) + (f == 12 ? 3 : 0);
                const platform::TDateParts p = platform::DecodeDate(g.Date[f]);
                std::snprintf(text, sizeof text, "%04d%02d%02d", p.Year, p.Month, p.Day);
            }
            }
            g.Text[f] = text;
        }
    }
    return pool;
}

// Wall time on the steady clock, which setting the system time does not disturb. Waiting for the
// disk or for a lock counts too.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the shortest run, since other activity on the machine can lengthen a run but hardly
// shorten it. With runs at 0 the start value 1e300 comes back.
double Best(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
    return best;
}

// Results of the scans are stored here; a write to a volatile must be carried out, so the compiler
// cannot drop the work that produced the value.
volatile std::uint64_t sink;

// --- Writing.

void CreateOurs(const std::string& path) {
    // 0xC8 is 200, the same number that ImportShapelib gives as "LDID/200".
    storage::TDbfFieldDefs defs;
    for (const TGuestField& s : GuestBook) defs.Add(storage::DefineNativeField(s.Name, s.Type, s.Length, 0, 4));
    TDbfFile::CreateTable(path, 4, 0xC8, defs);
}

// Fills a table that CreateOurs has already made. Record i takes pool entry i % pool.size(), so
// with 4096 entries record 4096 starts again at entry 0; ImportShapelib uses the same rule,
// without which SameRecords could not compare the files. An empty pool would divide by zero.
void ImportOurs(const std::string& path, const std::vector<TGuest>& pool, std::int64_t records, TPagedFileMode mode) {
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(mode);
    table.Open();
    // The field definitions are gathered once, outside the record loop. The pointers refer into
    // the open table's own list, so they are for use while the table lives and its definitions
    // stay unchanged.
    std::vector<const TDbfFieldDef*> fields;
    for (const TDbfFieldDef& f : table.FieldDefs()) fields.push_back(&f);
    std::vector<char> record(static_cast<std::size_t>(table.RecordLength()));
    for (std::int64_t i = 0; i < records; ++i) {
        const TGuest& g = pool[static_cast<std::size_t>(i % static_cast<std::int64_t>(pool.size()))];
        // One buffer serves all records, so it is prepared afresh before the fields of the next
        // guest go in.
        table.InitRecord(record.data());
        for (int f = 0; f < FieldCount; ++f) {
            table.SetFieldData(*fields[static_cast<std::size_t>(f)], record.data(),
                               GuestBook[f].Type == 'D' ? TFieldValue::OfDate(g.Date[f]) : TFieldValue::OfText(g.Text[f]));
        }
        table.Insert(record.data());
    }
    table.Close();
}

// Creates its file itself, unlike ImportOurs. Rows are passed to shapelib as int, so the record
// count must fit one, and they are written in ascending order, each new row extending the table by
// one.
void ImportShapelib(const std::string& path, const std::vector<TGuest>& pool, std::int64_t records) {
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/200");
    for (const TGuestField& s : GuestBook) DBFAddNativeFieldType(h, s.Name, s.Type, s.Length, 0);
    for (std::int64_t i = 0; i < records; ++i) {
        const TGuest& g = pool[static_cast<std::size_t>(i % static_cast<std::int64_t>(pool.size()))];
        for (int f = 0; f < FieldCount; ++f) {
            // shapelib's string writer takes a D field for a number; dates go in as their bytes.
            if (GuestBook[f].Type == 'D')
                DBFWriteAttributeDirectly(h, static_cast<int>(i), f, const_cast<char*>(g.Text[f].c_str()));
            else
                DBFWriteStringAttribute(h, static_cast<int>(i), f, g.Text[f].c_str());
        }
    }
    // Closing writes out the last record and the header with the final count, so it belongs inside
    // the measured time.
    DBFClose(h);
}

// The pool's records encoded by the engine, back to back.
std::vector<char> EncodePool(const std::string& path, const std::vector<TGuest>& pool) {
    // The table is opened for its layout alone: its definitions and record length drive the
    // encoding, and none of its records are read. The file must therefore exist with the
    // guest-book layout before this is called.
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(TPagedFileMode::pfReadOnly);
    table.Open();
    const auto length = static_cast<std::size_t>(table.RecordLength());
    std::vector<char> records(pool.size() * length);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        char* record = records.data() + i * length;
        table.InitRecord(record);
        for (int f = 0; f < FieldCount; ++f) {
            const TDbfFieldDef& field = table.FieldDefs()[f];
            table.SetFieldData(field, record,
                               GuestBook[f].Type == 'D' ? TFieldValue::OfDate(pool[i].Date[f]) : TFieldValue::OfText(pool[i].Text[f]));
        }
    }
    return records;
}

// Adds ready records through the shared add-record protocol (the protocol's cost alone).
void AppendOurs(const std::string& path, const std::vector<char>& encoded, std::int64_t records) {
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(TPagedFileMode::pfSharedOpen);
    table.Open();
    const auto length = static_cast<std::size_t>(table.RecordLength());
    // The number of ready records, found from the buffer's size; encoded must hold at least one,
    // or the remainder below divides by zero.
    const std::size_t count = encoded.size() / length;
    std::vector<char> record(length);
    for (std::int64_t i = 0; i < records; ++i) {
        // The remainder is taken before the multiplication: with 4096 records of 265 bytes, i =
        // 4097 copies from offset 1 * 265. AppendBare makes the same copy, so its cost falls on
        // both sides.
        std::memcpy(record.data(), encoded.data() + static_cast<std::size_t>(i) % count * length, length);
        table.Insert(record.data());
    }
    table.Close();
}

// --- Reading every field of every record.

std::uint64_t ScanOurs(const std::string& path) {
    TDbfFile table;
    table.SetFileName(path);
    table.SetMode(TPagedFileMode::pfReadOnly);
    table.Open();
    const std::int64_t length = table.RecordLength();
    const std::int64_t count = table.RecordCount();
    // Whole records that fit in 64 KiB, at least one: 65536 / 265 gives 247, a block of 65455
    // bytes. ScanBare reads with a buffer of about the same size.
    const std::int64_t perBlock = std::max<std::int64_t>(1, 65536 / length);
    std::vector<char> block(static_cast<std::size_t>(perBlock * length));
    std::uint64_t sum = 0;
    TFieldValue v;
    for (std::int64_t first = 1; first <= count; first += perBlock) {
        // ReadRecords' result is divided by the record length to get the number of records read.
        // The last block is cut to what remains: of 1,000,000 records it starts at 999857 and
        // holds 144. Record numbers start at 1, and an empty table skips the loop.
        const std::int64_t got = table.ReadRecords(first, std::min(perBlock, count - first + 1), block.data()) / length;
        for (std::int64_t i = 0; i < got; ++i) {
            const char* record = block.data() + i * length;
            for (const TDbfFieldDef& f : table.FieldDefs()) {
                // A field for which no value is delivered adds nothing to the sum, and v is not
                // looked at.
                if (!table.GetFieldData(f, record, v)) continue;
                sum += v.Kind == TFieldValue::vkText ? v.Text.size() : static_cast<std::uint64_t>(v.Float);
            }
        }
    }
    return sum;
}

// The string returned by shapelib sits in a buffer that the next read may overwrite, so its length
// is taken at once. Going record by record lets shapelib serve all fields of a row from the one it
// has loaded.
std::uint64_t ScanShapelib(const std::string& path) {
    DBFHandle h = DBFOpen(path.c_str(), "rb");
    const int count = DBFGetRecordCount(h);
    const int fields = DBFGetFieldCount(h);
    std::uint64_t sum = 0;
    for (int r = 0; r < count; ++r)
        for (int f = 0; f < fields; ++f) sum += std::strlen(DBFReadStringAttribute(h, r, f));
    DBFClose(h);
    return sum;
}

// The floor for the two scans above: the bytes are fetched but not looked at. Its sum is a byte
// count and is not meant to match theirs. The loop ends at end of file (0) or on an error (-1).
std::uint64_t ScanBare(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    static char buffer[65536];
    std::uint64_t sum = 0;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) sum += static_cast<std::uint64_t>(n);
    close(fd);
    return sum;
}

// --- The bare system calls of adding a record to a shared table.

void AppendBare(const std::string& path, const std::vector<char>& encoded, std::int64_t records, int recordLength) {
    const int fd = open(path.c_str(), O_RDWR);
    const auto length = static_cast<std::size_t>(recordLength);
    const std::size_t count = encoded.size() / length;
    std::vector<char> record(length);
    for (std::int64_t i = 0; i < records; ++i) {
        std::memcpy(record.data(), encoded.data() + static_cast<std::size_t>(i) % count * length, length);
        // Open file description locks require l_pid to be 0, which the empty initializer provides.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // A lock may cover bytes beyond the end of the file, so this one-byte range serves purely
        // as a meeting point and need not hold data.
        lock.l_start = 0xEFFFFFFE;
        lock.l_len = 1;
        // Waits until the lock is granted. It is held from reading the count to writing the
        // record; otherwise two writers could read the same count and put their records in the
        // same place.
        fcntl(fd, F_OFD_SETLKW, &lock);
        char header[32];
        if (pread(fd, header, sizeof header, 0) != 32) std::abort();
        std::uint32_t n;
        // The DBF header keeps the record count in bytes 4 to 7 and its own length in bytes 8 and
        // 9, low byte first. Copying them straight into integers relies on a little-endian
        // machine.
        std::memcpy(&n, header + 4, 4);
        std::uint16_t headerLength;
        std::memcpy(&headerLength, header + 8, 2);
        ++n;
        std::memcpy(header + 4, &n, 4);
        if (pwrite(fd, header, sizeof header, 0) != 32) std::abort();
        // n already counts the new record, so n - 1 records lie before it: the first append to an
        // empty table lands at headerLength, the second 265 bytes later.
        const off_t at = headerLength + static_cast<off_t>(n - 1) * recordLength;
        if (pwrite(fd, record.data(), length, at) != static_cast<ssize_t>(length)) std::abort();
        lock.l_type = F_UNLCK;
        fcntl(fd, F_OFD_SETLK, &lock);
    }
    close(fd);
}

// --- Memory of a scan, measured in a fresh process.

long ScanPeakKiB(const char* self, const std::string& path) {
    // The scan runs in a child so that wait4 reports the usage of that one process. On Linux
    // ru_maxrss is in KiB; -1 is returned when the child fails.
    const pid_t pid = fork();
    if (pid == 0) {
        // execl does not search PATH, so self has to be a path that is valid from the current
        // folder.
        execl(self, self, "--scan", path.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails. _exit leaves the output buffer copied by fork unflushed, so
        // text waiting in the parent is not printed twice.
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

bool SameRecords(const std::string& a, const std::string& b) {
    // Headers differ (date stamp, reserved bytes); records and file sizes must not.
    auto records = [](const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        unsigned char h[32];
        if (!f || std::fread(h, 1, 32, f) != 32) return std::vector<char>();
        // The shift binds before the "or": bytes 0xC1 and 0x01 give 193 + 256 = 449. The body
        // starts there and runs to the end of the file, so anything after the last record is
        // compared as well.
        const long headerLength = h[8] | h[9] << 8;
        std::fseek(f, 0, SEEK_END);
        std::vector<char> body(static_cast<std::size_t>(std::ftell(f) - headerLength));
        std::fseek(f, headerLength, SEEK_SET);
        if (std::fread(body.data(), 1, body.size(), f) != body.size()) body.clear();
        std::fclose(f);
        return body;
    };
    const std::vector<char> x = records(a), y = records(b);
    // A file that cannot be read yields an empty body; the first test keeps two such failures from
    // passing as equal.
    return !x.empty() && x == y;
}

void Row(const char* what, double seconds, std::int64_t records) {
    std::printf("  %-44s %9.3f s  %8.0f ns/record\n", what, seconds, seconds * 1e9 / static_cast<double>(records));
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before anything else, so that the child started by ScanPeakKiB does the scan without
    // building the pool or the tables.
    if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) {
        sink = ScanOurs(argv[2]);
        return 0;
    }
    std::int64_t records = 1000000, appends = 100000;
    std::string dir;
    // Options are taken in pairs of name and value. An unknown name is passed over together with
    // its value, and a last argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--records") == 0) records = std::atoll(argv[i + 1]);
        if (std::strcmp(argv[i], "--appends") == 0) appends = std::atoll(argv[i + 1]);
        if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
    }
    // Remembers who chose the folder: a temporary one is deleted at the end, while one given with
    // --dir keeps HOSTIA.DBF, shapelib.dbf and SMALL.DBF.
    const bool ownDir = dir.empty();
    if (ownDir) {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/dbf_bench.XXXXXX";
        if (!mkdtemp(pattern)) return 1;
        dir = pattern;
    }
    const std::string ours = dir + "/HOSTIA.DBF", theirs = dir + "/shapelib.dbf", shared = dir + "/SHARED.DBF",
                      bare = dir + "/BARE.DBF", small = dir + "/SMALL.DBF";
    const std::vector<TGuest> pool = MakePool(4096);
    std::printf("Guest-book table: %lld records of %d fields\n", static_cast<long long>(records), FieldCount);

    // 1. Exclusive bulk import.
    CreateOurs(ours);
    // The engine's empty table is made before the clock starts, while ImportShapelib's time
    // includes creating its file. The table filled here is also the input of the later sections,
    // so this step must come first.
    const double importOurs = Seconds([&] { ImportOurs(ours, pool, records, TPagedFileMode::pfExclusiveOpen); });
    const double importShp = Seconds([&] { ImportShapelib(theirs, pool, records); });
    std::printf("Exclusive bulk import (%s record bytes):\n", SameRecords(ours, theirs) ? "identical" : "DIFFERENT");
    Row("engine, exclusive add-record protocol", importOurs, records);
    Row("shapelib DBFWrite{String,AttributeDirectly}", importShp, records);
    std::printf("  ratio engine / shapelib: %.2f\n", importOurs / importShp);

    // 2. Reading every field of every record (page cache warm; best of three).
    std::uint64_t a = 0, b = 0, c = 0;
    const double bareRead = Best(3, [&] { a = ScanBare(ours); });
    // Reads the engine's file, not shapelib's own, so that all three readers go over the same
    // bytes.
    const double shpRead = Best(3, [&] { b = ScanShapelib(ours); });
    const double ourRead = Best(3, [&] { c = ScanOurs(ours); });
    sink = a + b + c;
    std::printf("Reading every field of every record:\n");
    Row("bare read() loop over the file", bareRead, records);
    Row("shapelib DBFReadStringAttribute", shpRead, records);
    Row("engine ReadRecords + GetFieldData", ourRead, records);
    std::printf("  ratio engine / shapelib: %.2f   shapelib / bare: %.2f   engine / bare: %.2f\n", ourRead / shpRead,
                shpRead / bareRead, ourRead / bareRead);

    // 3. Appending to a shared table (each run starts from an empty table; best of three).
    int recordLength = 1;
    // The count starts at 1 for the deletion flag and ends at 265. AppendBare needs this to equal
    // the engine's record length, by which the encoded records are spaced.
    for (const TGuestField& s : GuestBook) recordLength += s.Length;
    const std::vector<char> encoded = EncodePool(ours, pool);  // both write the same records
    double appendOurs = 1e300, appendBare = 1e300;
    for (int run = 0; run < 3; ++run) {
        // Both tables are made anew for each run and removed after it, outside the timed calls, so
        // that no run starts on a table grown by an earlier one.
        CreateOurs(shared);
        CreateOurs(bare);
        appendOurs = std::min(appendOurs, Seconds([&] { AppendOurs(shared, encoded, appends); }));
        appendBare = std::min(appendBare, Seconds([&] { AppendBare(bare, encoded, appends, recordLength); }));
        std::filesystem::remove(shared);
        std::filesystem::remove(bare);
    }
    std::printf("Appending %lld records to a shared table:\n", static_cast<long long>(appends));
    Row("engine, shared add-record protocol", appendOurs, appends);
    Row("bare lock, header read+write, record, unlock", appendBare, appends);
    std::printf("  ratio engine / bare: %.2f\n", appendOurs / appendBare);

    // 4. Memory of a scan.
    const std::int64_t smallRecords = std::min<std::int64_t>(records, 10000);
    // With --records below 10000 this table has as many records as the full one, and the two
    // figures then say nothing about growth.
    CreateOurs(small);
    ImportOurs(small, pool, smallRecords, TPagedFileMode::pfExclusiveOpen);
    std::printf("Peak resident memory of a scan (fresh process):\n");
    std::printf("  %lld records: %ld KiB;  %lld records: %ld KiB\n", static_cast<long long>(smallRecords),
                ScanPeakKiB(argv[0], small), static_cast<long long>(records), ScanPeakKiB(argv[0], ours));

    if (ownDir) std::filesystem::remove_all(dir);
    return 0;
}
