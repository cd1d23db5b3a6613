/*
 * Runs one panel exchange at a time on a worker thread. start builds a fresh Run holding the port,
 * its link, the cancel signal and the answer slot; the thread wraps it in an Environment and a
 * PanelLink and calls the job. Whatever the worker tells the window (progress, the cancel offer,
 * the outcome) goes through post as a queued call, so signals and the ending run on the
 * controller's thread. The thread keeps its own shared_ptr to the Run, so the Run lives as long as
 * the job. end joins the finished thread before the ending runs.
 */
#include "mainwindow/exchange_controller.h"

#include <QMetaObject>
#include <atomic>

#include "link/com_port_link.h"
#include "link/system_time.h"
#include "serial/com_port.h"

namespace r4 {

// One exchange's port, link, cancel and the answer the job may wait for.
struct ExchangeController::Run {
    TComPort port;
    ComPortLink portLink{port};
    CancelSignal cancel;
    std::mutex mutex;
    std::condition_variable answered;
    bool answerReady = false;
    bool answer = false;
    // Set under the mutex by the destructor, so that a job blocked in askOnWindowThread wakes and
    // returns false instead of holding up the join.
    bool abandoned = false;  // the window is going away
};

// The exchange's surroundings on its thread: the real clocks, the cancel signal, and the
// progress bar and cancel offer passed to the window's thread.
class ExchangeController::Environment : public LinkEnvironment {
  public:
    Environment(ExchangeController& controller, Run& run) : controller_(controller), run_(run) {}

    std::int64_t steadyMs() override { return steadyMilliseconds(); }
    void sleepMs(int milliseconds) override { run_.cancel.sleepFor(milliseconds); }
    LocalTime localTime() override { return currentLocalTime(); }

    void setProgressMax(int maximum) override {
        maximum_ = maximum;
        report();
    }
    void setProgressPosition(int position) override {
        position_ = position;
        report();
    }
    void showProgress() override {
        visible_ = true;
        report();
    }
    void hideProgress() override {
        visible_ = false;
        report();
    }
    bool progressVisible() const override { return visible_; }
    void advanceProgress() override { setProgressPosition(position_ + 1); }

    void cancelOffered(bool offered) override {
        run_.cancel.offer(offered);
        // The state switch runs on the window's thread and only while running, so a queued offer
        // that arrives after end has set Idle does not bring the state back.
        controller_.post([c = &controller_, offered] {
            if (c->running()) c->setState(offered ? State::Waiting : State::Working);
        });
    }
    bool cancelRequested() override { return run_.cancel.requested(); }

  private:
    void report() {
        // The values are captured by copy, so the window's thread gets them as they were at this
        // report and never reads the worker's fields.
        controller_.post([c = &controller_, v = visible_, m = maximum_, p = position_] {
            emit c->progressChanged(v, m, p);
        });
    }

    ExchangeController& controller_;
    Run& run_;
    bool visible_ = false;
    int maximum_ = 100;
    int position_ = 0;
};

ExchangeController::ExchangeController(QObject* parent) : QObject(parent) {}

ExchangeController::~ExchangeController() {
    // With no thread started or the last one already joined, run_ may be null and must not be
    // touched.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(run_->mutex);
        run_->abandoned = true;
    }
    run_->answered.notify_all();
    // The cancel request lets a job that checks for cancelling stop, so the join below can return.
    run_->cancel.request();
    thread_.join();
}

bool ExchangeController::start(const std::function<void(TComPort&)>& configure, Job job,
                               Ending ending) {
    if (running()) return false;
    if (thread_.joinable()) thread_.join();  // the last one has ended already
    run_ = std::make_shared<Run>();
    // The panel's settings are applied first, so the caller's configure can change any of them.
    configureForPanel(run_->port);
    configure(run_->port);
    ending_ = std::move(ending);
    setState(State::Working);
    // The Run is captured by value, so the job keeps the same Run even if run_ is later replaced.
    thread_ = std::thread([this, run = run_, job = std::move(job)] {
        Environment env(*this, *run);
        PanelLink link(run->portLink, env);
        LinkOutcome outcome;
        // An exception becomes a failed outcome, so the thread still posts end and the state does
        // not stay Working.
        try {
            outcome = job(link);
        } catch (const std::exception& e) {
            outcome = LinkOutcome::failed(e.what());
        }
        post([this, outcome] { end(outcome); });
    });
    return true;
}

void ExchangeController::end(const LinkOutcome& outcome) {
    if (thread_.joinable()) thread_.join();
    // The ending is moved out and cleared, and the state set to Idle, before it is called, so the
    // ending may itself start a new exchange without its own ending being overwritten.
    Ending ending = std::move(ending_);
    ending_ = {};
    setState(State::Idle);
    if (ending) ending(outcome);
    emit finished();
}

void ExchangeController::cancel() {
    // While Idle, run_ may still hold the last Run; a cancel then does nothing.
    if (run_ && running()) run_->cancel.request();
}

bool ExchangeController::portOpen() const { return running() && run_ && run_->port.IsOpen(); }

void ExchangeController::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void ExchangeController::post(std::function<void()> step) {
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// Called on the exchange's thread: posts `ask`, then blocks until the window's thread has stored
// the answer or the destructor has marked the run abandoned.
bool ExchangeController::askOnWindowThread(std::function<bool()> ask) {
    std::shared_ptr<Run> run = run_;
    post([run, ask = std::move(ask)] {
        const bool answer = ask();
        {
            std::lock_guard lock(run->mutex);
            run->answer = answer;
            run->answerReady = true;
        }
        run->answered.notify_all();
    });
    std::unique_lock lock(run->mutex);
    run->answered.wait(lock, [&] { return run->answerReady || run->abandoned; });
    // Abandoned without an answer gives false; otherwise the answer given.
    return run->answerReady && run->answer;
}

}  // namespace r4
