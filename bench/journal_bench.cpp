// The journal of exchanges: an append with an image not stored before (its commit on disk
// included), listing 10,000 entries, and relating a fresh read to the nearest earlier entry
// among 10,000 (the lookup of an equal one, the nearest one, its image and the count of
// differences). The files live in R4IREV_BENCH_DIR, or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "full_image.h"
#include "journal/journal.h"
#include "journal/journal_relation.h"
#include "journal/sha256.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 10000;
constexpr const char* kDevice = "/dev/serial/by-id/usb-FTDI_FT232R_0001-if00-port0";

fs::path benchFolder() {
    const char* chosen = std::getenv("R4IREV_BENCH_DIR");
    const fs::path base = chosen != nullptr ? fs::path(chosen) : fs::temp_directory_path();
    std::string name = (base / "r4irev-journal-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    return name;
}

// A distinct image for entry `n`: the full image with the entry's number in its archive and
// in a key's code, so that no two entries hold the same settings either.
r4::Image entryImage(int n) {
    static const r4::Image base = r4::bench::fullImage(0);
    r4::Image image = base;
    image.setWordBE(0x3000, static_cast<std::uint16_t>(n));
    image.setWordBE(0x3002, static_cast<std::uint16_t>(n >> 16));
    image.setWordBE(r4::region::kKeyTable, static_cast<std::uint16_t>(n));
    return image;
}

// A journal of kEntries reads, each with an image of its own, half of them on kDevice. Filled
// in one transaction through SQLite itself, which is quicker than one append per entry.
struct FullJournal {
    fs::path folder = benchFolder();
    fs::path path = folder / "journal.sqlite3";

    FullJournal() {
        { r4::Journal schema(path.string()); }
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* image = nullptr;
        sqlite3_stmt* entry = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO images VALUES (?,?,?)", -1, &image, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO entries (time_utc, operation, port, device, result, "
                           "message, file, note, image_sha256) VALUES (?,'read-panel','COM1',?,"
                           "'ok','','/home/user/sites/site.k4','',?)",
                           -1, &entry, nullptr);
        for (int n = 0; n < kEntries; ++n) {
            const r4::Image bytes = entryImage(n);
            const std::string sha = r4::sha256Hex(bytes.data(), r4::Image::kSize);
            const std::string settings = r4::settingsSha256(bytes);
            sqlite3_bind_text(image, 1, sha.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(image, 2, settings.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(image, 3, bytes.data(), r4::Image::kSize, SQLITE_TRANSIENT);
            sqlite3_step(image);
            sqlite3_reset(image);
            sqlite3_bind_int64(entry, 1, 1'800'000'000 + 60 * n);
            sqlite3_bind_text(entry, 2, n % 2 == 0 ? kDevice : "/dev/ttyS0", -1, SQLITE_STATIC);
            sqlite3_bind_text(entry, 3, sha.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(entry);
            sqlite3_reset(entry);
        }
        sqlite3_finalize(image);
        sqlite3_finalize(entry);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~FullJournal() { fs::remove_all(folder); }
};

FullJournal& fullJournal() {
    static FullJournal journal;
    return journal;
}

void BM_JournalAppendNewImage(benchmark::State& state) {
    const fs::path folder = benchFolder();
    {
        r4::Journal journal((folder / "journal.sqlite3").string());
        r4::JournalRecord record;
        record.operation = r4::JournalOperation::ReadPanel;
        record.portName = "COM1";
        record.device = kDevice;
        record.file = "/home/user/sites/site.k4";
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const r4::Image image = entryImage(n++);
            record.image = &image;
            state.ResumeTiming();
            if (!journal.append(record)) state.SkipWithError("append failed");
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_JournalAppendNewImage)->Unit(benchmark::kMillisecond);

void BM_JournalList10000(benchmark::State& state) {
    r4::Journal journal(fullJournal().path.string());
    std::vector<r4::JournalEntry> entries;
    for (auto _ : state) {
        if (!journal.list({}, entries)) state.SkipWithError("list failed");
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_JournalList10000)->Unit(benchmark::kMillisecond);

void BM_JournalListFiltered10000(benchmark::State& state) {
    r4::Journal journal(fullJournal().path.string());
    std::vector<r4::JournalEntry> entries;
    for (auto _ : state) {
        if (!journal.list({"ttys0", 0}, entries)) state.SkipWithError("list failed");
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_JournalListFiltered10000)->Unit(benchmark::kMillisecond);

// A read that equals no earlier entry: the nearest of its device is the newest but one.
void BM_JournalRelateRead10000(benchmark::State& state) {
    r4::Journal journal(fullJournal().path.string());
    r4::Image read = r4::bench::fullImage(1);
    r4::ReadRelation relation;
    for (auto _ : state) {
        if (!r4::relateRead(journal, read, kDevice, r4::JournalMemory::Panel, 0, relation))
            state.SkipWithError("relate failed");
    }
    state.counters["differences"] = static_cast<double>(relation.differences);
}
BENCHMARK(BM_JournalRelateRead10000)->Unit(benchmark::kMillisecond);

// The entry whose settings a read has, among 10,000.
void BM_JournalEqualEarlier10000(benchmark::State& state) {
    r4::Journal journal(fullJournal().path.string());
    const r4::Image read = entryImage(kEntries / 2);
    std::optional<r4::JournalEntry> found;
    for (auto _ : state) {
        if (!journal.equalEarlier(read, {}, found)) state.SkipWithError("lookup failed");
    }
    state.counters["found"] = found ? 1 : 0;
}
BENCHMARK(BM_JournalEqualEarlier10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
