#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "link/cancel_signal.h"
#include "link/link_outcome.h"
#include "link/panel_link.h"

namespace r4 {

class TComPort;

// Runs the window's exchanges with the panel, one at a time, each on a thread of its own
// with a port of its own, as the command line runs them. The window's thread only reacts:
// progress and the cancel offer arrive as queued calls, and the ending runs there once the
// exchange's thread is done.
class ExchangeController : public QObject {
    Q_OBJECT
  public:
    enum class State {
        Idle,
        Waiting,  // waiting for the other end: cancel is offered
        Working,  // opening, blocks, clock: it runs to its end
    };
    // What runs on the exchange's thread, with the link over its own port.
    using Job = std::function<LinkOutcome(PanelLink& link)>;
    // What runs on the window's thread once the job has ended.
    using Ending = std::function<void(const LinkOutcome& outcome)>;

    explicit ExchangeController(QObject* parent = nullptr);
    // Cancels a waiting exchange and waits for its thread.
    ~ExchangeController() override;

    // Starts `job` over a port that `configure` sets up (called here, before the thread
    // starts). While an exchange runs, nothing is started and false returned.
    bool start(const std::function<void(TComPort&)>& configure, Job job, Ending ending);
    // "Отмена" and Esc: ends a waiting exchange at once; ignored while it cannot be stopped.
    void cancel();

    State state() const { return state_; }
    bool running() const { return state_ != State::Idle; }
    // The exchange's port is open at this moment.
    bool portOpen() const;

    // From the job: runs `ask` on the window's thread and waits for its answer. False when
    // the exchange is cancelled or the window goes away meanwhile.
    bool askOnWindowThread(std::function<bool()> ask);
    // From the job: runs `step` on the window's thread, without waiting.
    void post(std::function<void()> step);

  signals:
    void stateChanged(r4::ExchangeController::State state);
    // The progress bar: shown or hidden, its maximum and position.
    void progressChanged(bool visible, int maximum, int position);
    // After the ending of an exchange ran.
    void finished();

  private:
    class Environment;
    struct Run;

    void setState(State state);
    void end(const LinkOutcome& outcome);

    State state_ = State::Idle;
    std::shared_ptr<Run> run_;
    std::thread thread_;
    Ending ending_;
};

}  // namespace r4
