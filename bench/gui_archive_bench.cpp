// The archive window on a full ring of 1280 records, offscreen: opening it (arj.txt written,
// the window made, filled, shown and painted) and one keystroke in the words filter (the
// table and the chart updated and painted).
//
//   QT_QPA_PLATFORM=offscreen build/bin/gui_archive_bench
//
// The first opening in the process, with its fonts and styles still to load, is timed once
// and printed before the benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "dialogs/dialogs.h"
#include "full_image.h"
#include "mainwindow/archive_command.h"
#include "mainwindow/archive_window.h"

namespace {

// No dialog is ever shown here.
class NoDialogs : public r4::Dialogs {
  public:
    void message(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return false; }
    void ask(const QString&, std::function<void(bool)> answered) override { answered(false); }
    QString openFileName(const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileAs(const QString&, const QStringList&, int&) override { return {}; }
    bool choosePrinter(QPrinter&) override { return false; }
    bool openTextViewer(const QString&) override { return true; }
    int showModal(QDialog&) override { return 0; }
};

NoDialogs dialogs;

// Counts the paint events a widget receives: the keystroke's time includes its repainting.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

const r4::Image& image() {
    static const r4::Image full = r4::bench::fullImage();
    return full;
}

// "Архив" from the write of arj.txt to the window painted.
std::unique_ptr<QWidget> openArchive() {
    auto owner = std::make_unique<QWidget>();
    const std::optional<std::string> path = r4::writeArchiveFile(image(), dialogs);
    r4::ArchiveWindow* window =
        r4::showArchiveWindow(owner.get(), dialogs, {}, image(), "bench.k4", path.value_or(""));
    QApplication::processEvents();
    window->repaint();
    return owner;
}

void BM_OpenArchiveWindow(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<QWidget> owner = openArchive();
        state.PauseTiming();
        owner.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenArchiveWindow)->Unit(benchmark::kMillisecond);

// A key typed into "Слова" (then taken back by the next), up to the window painted again.
void BM_WordsKeystroke(benchmark::State& state) {
    std::unique_ptr<QWidget> owner = openArchive();
    auto* words = owner->findChild<QLineEdit*>("archiveWords");
    auto* window = owner->findChild<r4::ArchiveWindow*>("archiveWindow");
    PaintCounter table;
    PaintCounter chart;
    owner->findChild<QTableView*>("archiveTable")->viewport()->installEventFilter(&table);
    owner->findChild<QWidget*>("archiveChart")->installEventFilter(&chart);
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown,
                        Qt::NoModifier, typed ? QString() : QStringLiteral("1"));
        QApplication::sendEvent(words, &press);
        QApplication::processEvents();
        typed = !typed;
    }
    state.counters["shown"] = static_cast<double>(window->shownEntries().size());
    state.counters["tablePaints"] =
        benchmark::Counter(table.paints, benchmark::Counter::kAvgIterations);
    state.counters["chartPaints"] =
        benchmark::Counter(chart.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WordsKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;  // arj.txt goes to the current folder
    QDir::setCurrent(folder.path());
    QElapsedTimer first;
    first.start();
    openArchive();
    std::printf("first opening in this process: %.1f ms\n", first.nsecsElapsed() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
