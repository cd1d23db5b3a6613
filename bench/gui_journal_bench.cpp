// The journal window on 10,000 entries, offscreen: opening it ("Журнал обмена…": the journal
// opened, listed newest first, the window made, shown and painted) and one keystroke in its
// filter (listed again through the filter and painted). The journal lives in
// R4IREV_BENCH_DIR, or the system's temporary folder.
//
//   QT_QPA_PLATFORM=offscreen build/bin/gui_journal_bench
//
// The first opening in the process, with its fonts and styles still to load, is timed once
// and printed before the benchmarks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "full_image.h"
#include "journal/journal.h"
#include "journal/sha256.h"
#include "mainwindow/journal_model.h"
#include "mainwindow/journal_window.h"

namespace {

constexpr int kEntries = 10000;

// kEntries reads and writes over two ports, filled in one transaction through SQLite itself.
struct FullJournal {
    QTemporaryDir folder{QDir(qEnvironmentVariable("R4IREV_BENCH_DIR", QDir::tempPath()))
                             .filePath("r4irev-journal-window-XXXXXX")};
    std::string path = QDir(folder.path()).filePath("journal.sqlite3").toStdString();

    FullJournal() {
        { r4::Journal schema(path); }
        const r4::Image image = r4::bench::fullImage(0);
        const std::string sha = r4::sha256Hex(image.data(), r4::Image::kSize);
        const std::string settings = r4::settingsSha256(image);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* images = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO images VALUES (?,?,?)", -1, &images, nullptr);
        sqlite3_bind_text(images, 1, sha.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(images, 2, settings.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(images, 3, image.data(), r4::Image::kSize, SQLITE_TRANSIENT);
        sqlite3_step(images);
        sqlite3_finalize(images);
        sqlite3_stmt* entry = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO entries (time_utc, operation, port, device, result, "
                           "message, file, note, image_sha256) VALUES (?,?,?,?,'ok','',"
                           "'/home/user/sites/site.k4',?,?)",
                           -1, &entry, nullptr);
        for (int n = 0; n < kEntries; ++n) {
            const bool even = n % 2 == 0;
            const std::string note = "объект " + std::to_string(n % 97);
            sqlite3_bind_int64(entry, 1, 1'800'000'000 + 60 * n);
            sqlite3_bind_text(entry, 2, even ? "read-panel" : "write-panel", -1, SQLITE_STATIC);
            sqlite3_bind_text(entry, 3, even ? "COM1" : "COM2", -1, SQLITE_STATIC);
            sqlite3_bind_text(entry, 4, even ? "/dev/ttyS0" : "/dev/ttyS1", -1, SQLITE_STATIC);
            sqlite3_bind_text(entry, 5, note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(entry, 6, sha.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(entry);
            sqlite3_reset(entry);
        }
        sqlite3_finalize(entry);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

FullJournal& fullJournal() {
    static FullJournal journal;
    return journal;
}

// From the journal opened to the window painted.
std::unique_ptr<r4::JournalWindow> openJournal() {
    auto window = std::make_unique<r4::JournalWindow>(r4::JournalWindow::Actions{}, nullptr);
    window->showJournal({false, fullJournal().path, {}});
    window->show();
    QApplication::processEvents();
    window->repaint();
    return window;
}

void BM_OpenJournalWindow(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<r4::JournalWindow> window = openJournal();
        state.PauseTiming();
        state.counters["entries"] = window->model().rowCount();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenJournalWindow)->Unit(benchmark::kMillisecond);

// A key typed into the filter (then taken back by the next), up to the window painted again.
void BM_FilterKeystroke(benchmark::State& state) {
    std::unique_ptr<r4::JournalWindow> window = openJournal();
    auto* filter = window->findChild<QLineEdit*>("journalFilter");
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown,
                        Qt::NoModifier, typed ? QString() : QStringLiteral("7"));
        QApplication::sendEvent(filter, &press);
        QApplication::processEvents();
        window->repaint();
        typed = !typed;
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fullJournal();
    QElapsedTimer first;
    first.start();
    openJournal();
    std::printf("first opening in this process: %.1f ms\n", first.nsecsElapsed() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
