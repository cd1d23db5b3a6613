#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

namespace r4::test {

// The simulated panel on a pseudo-terminal, reached as COM1 while it runs.
class PanelSim {
  public:
    ~PanelSim() { stop(); }

    static bool available() { return !qgetenv("R4IREV_BIN_DIR").isEmpty(); }

    // Starts panel-sim with `args`; an empty string on success, otherwise what went wrong.
    QString start(const QStringList& args) {
        process_.start(QString::fromLocal8Bit(qgetenv("R4IREV_BIN_DIR")) + "/panel-sim", args);
        if (!process_.waitForStarted()) return "panel-sim did not start";
        if (!process_.waitForReadyRead(5000)) return "panel-sim printed no device";
        const QByteArray device = process_.readLine().trimmed();
        if (!device.startsWith("/dev/"))
            return "panel-sim printed " + QString::fromLocal8Bit(device);
        qputenv("R4IREV_COM1", device);
        return {};
    }

    // What the simulator has said on its error stream so far ("E: received 12288 bytes", ...).
    QString log() {
        log_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return log_;
    }

    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
        qunsetenv("R4IREV_COM1");
        log_.clear();
    }

  private:
    QProcess process_;
    QString log_;
};

// What starting the simulator came to; the test decides what follows.
struct SimStart {
    bool unavailable = false;  // no simulator built: the test is skipped
    QString error;             // it did not start: the test fails
};

inline SimStart startSimulator(PanelSim& sim, const QStringList& args) {
    if (!PanelSim::available()) return {true, {}};
    return {false, sim.start(args)};
}

}  // namespace r4::test

// Starts the simulator with the arguments that follow `sim`, in a test function: skips the
// test when the simulator is not built and fails it when the simulator does not start.
#define R4_START_SIMULATOR(sim, ...)                                   \
    do {                                                               \
        const r4::test::SimStart started =                             \
            r4::test::startSimulator((sim), QStringList{__VA_ARGS__}); \
        if (started.unavailable) QSKIP("R4IREV_BIN_DIR is not set");   \
        QVERIFY2(started.error.isEmpty(), qPrintable(started.error));  \
    } while (false)
