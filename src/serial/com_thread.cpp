#include "serial/com_thread.h"

#include <condition_variable>
#include <mutex>

#include "serial/com_device.h"
#include "serial/com_port.h"

namespace r4 {

struct TComThread::HandOver {
    std::mutex mutex;
    std::condition_variable changed;
    TComPort* port;  // cleared when the thread has ended
    bool stop = false;
    TComEvents pending = 0;  // the batch waiting for the owner
    bool done = false;       // the owner has run it

    explicit HandOver(TComPort* p) : port(p) {}

    void finish() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
    }
};

TComThread::TComThread(TComPort& port, ComDevice& device, TComEvents events, Dispatcher dispatcher)
    : device_(device),
      events_(events),
      dispatcher_(std::move(dispatcher)),
      handOver_(std::make_shared<HandOver>(&port)),
      thread_([this] { run(); }) {}

TComThread::~TComThread() {
    {
        std::lock_guard lock(handOver_->mutex);
        handOver_->stop = true;
    }
    handOver_->changed.notify_all();
    device_.stopWaiting();
    thread_.join();
    std::lock_guard lock(handOver_->mutex);
    handOver_->port = nullptr;  // a dispatch still queued at the owner finds nothing to do
}

void TComThread::run() {
    while (const TComEvents events = device_.waitEvents(events_)) {
        if (!deliver(events)) break;
    }
}

bool TComThread::deliver(TComEvents events) {
    {
        std::lock_guard lock(handOver_->mutex);
        if (handOver_->stop) return false;
        handOver_->pending = events;
        handOver_->done = false;
    }
    std::shared_ptr<HandOver> shared = handOver_;
    auto dispatch = [shared] {
        TComPort* port = nullptr;
        TComEvents batch = 0;
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->stop) port = shared->port;
            batch = shared->pending;
            shared->pending = 0;
        }
        struct Finish {
            HandOver& h;
            ~Finish() { h.finish(); }
        } finish{*shared};
        if (port != nullptr && batch != 0) port->dispatchEvents(batch);
    };
    try {
        dispatcher_(dispatch);
    } catch (...) {
        // Only a dispatcher that runs handlers on this thread gets here: a handler failed,
        // and there is nobody to tell on this thread. Stop reporting events.
        return false;
    }
    std::unique_lock lock(handOver_->mutex);
    handOver_->changed.wait(lock, [this] { return handOver_->done || handOver_->stop; });
    return !handOver_->stop;
}

}  // namespace r4
