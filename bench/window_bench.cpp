// How the window's thread keeps up while the window runs an exchange, and what running it off
// that thread costs: a panel read and a chip write against panel-sim pacing its replies at
// 57600 bit/s on a pseudo-terminal.
//
//   QT_QPA_PLATFORM=offscreen build/bin/window_bench [PATH-TO-panel-sim]
//
// For each exchange: the worst lateness of a 10 ms timer on the window's thread while the
// exchange runs (the goal: under 20 ms), and the exchange's time from the menu entry to its
// ending in the window beside the same exchange run directly through PanelLink, as the
// command line runs it (the goal: a ratio of 1.02 or better).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "link/system_time.h"
#include "mainwindow/main_form.h"
#include "serial/com_port.h"

namespace {

// Messages go to the error stream; nothing waits for a user.
class QuietDialogs : public r4::Dialogs {
  public:
    void message(const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool confirm(const QString&) override { return true; }
    Answer question(const QString&) override { return Answer::No; }
    void ask(const QString&, std::function<void(bool)> answered) override { answered(true); }
    QString openFileName(const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileAs(const QString&, const QStringList&, int&) override { return {}; }
    bool choosePrinter(QPrinter&) override { return false; }
    bool openTextViewer(const QString&) override { return true; }
    int showModal(QDialog&) override { return QDialog::Rejected; }
};

// The command line's way: real time, no window.
class DirectEnvironment : public r4::LinkEnvironment {
  public:
    std::int64_t steadyMs() override { return r4::steadyMilliseconds(); }
    void sleepMs(int ms) override { r4::sleepMilliseconds(ms); }
    r4::LocalTime localTime() override { return r4::currentLocalTime(); }
    void setProgressMax(int) override {}
    void setProgressPosition(int) override {}
    void showProgress() override { visible_ = true; }
    void hideProgress() override { visible_ = false; }
    bool progressVisible() const override { return visible_; }
    void advanceProgress() override {}

  private:
    bool visible_ = false;
};

// panel-sim at 57600 bit/s; its device path, or empty when it did not start.
QString startSimulator(QProcess& sim, const QString& program) {
    sim.start(program, {"--baud", "57600"});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(sim.readLine().trimmed());
}

double directSeconds(const std::string& device, bool chipWrite) {
    r4::TComPort comPort;
    r4::configureForPanel(comPort);
    comPort.setDevice(device);
    r4::ComPortLink port(comPort);
    DirectEnvironment env;
    r4::PanelLink link(port, env);
    r4::Image image;
    const auto start = std::chrono::steady_clock::now();
    const r4::LinkOutcome outcome = chipWrite ? link.writeToChip(image) : link.readFromPanel(image);
    if (!outcome.ok()) std::fprintf(stderr, "direct: %s\n", outcome.message.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString program = QString::fromStdString(
        std::filesystem::absolute(argc > 1
                                      ? std::filesystem::path(argv[1])
                                      : std::filesystem::path(argv[0]).parent_path() / "panel-sim")
            .string());
    // The exchange alone, as the direct run makes it: no copy of the chip before the write,
    // nothing in the user's journal, and R4irev.ini in a folder of the run's own.
    qputenv("R4IREV_JOURNAL", "off");
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    std::printf("%-12s %14s %10s %10s %7s\n", "exchange", "worst late, ms", "window, s",
                "direct, s", "ratio");
    for (const auto& [name, entry, chipWrite] : {std::tuple{"panel read", "ReadFromK4", false},
                                                 std::tuple{"chip write", "mnWrite", true}}) {
        QProcess sim;
        const QString device = startSimulator(sim, program);
        if (device.isEmpty()) {
            std::fprintf(stderr, "panel-sim did not start: %s\n", qPrintable(program));
            return 1;
        }
        qputenv("R4IREV_COM1", device.toLocal8Bit());
        r4::TR4irevMainForm form(std::make_unique<QuietDialogs>());
        form.show();

        QElapsedTimer sinceTick;
        qint64 worst = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { worst = std::max(worst, sinceTick.restart() - 10); });
        QElapsedTimer took;
        QObject::connect(&form.exchanges(), &r4::ExchangeController::finished, &app,
                         [&] { QTimer::singleShot(0, &app, &QCoreApplication::quit); });
        QTimer::singleShot(0, &form, [&] {
            took.start();
            sinceTick.start();
            ticker.start(10);
            form.findChild<QAction*>(entry)->trigger();
        });
        QApplication::exec();
        ticker.stop();
        const double windowSeconds = took.elapsed() / 1000.0;
        const double direct = directSeconds(device.toStdString(), chipWrite);
        std::printf("%-12s %14lld %10.3f %10.3f %7.3f\n", name, static_cast<long long>(worst),
                    windowSeconds, direct, windowSeconds / direct);
        std::fflush(stdout);
        sim.kill();
        sim.waitForFinished();
    }
    return 0;
}
