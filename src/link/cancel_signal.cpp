/*
 * Hands a cancel from the window's thread to the exchange's thread under one mutex. request() sets
 * the flag only while offered and wakes sleepFor(), whose wait ends early once both flags hold.
 */
#include "link/cancel_signal.h"

#include <chrono>

namespace r4 {

void CancelSignal::offer(bool offered) {
    std::lock_guard lock(mutex_);
    offered_ = offered;
    requested_ = false;
}

void CancelSignal::request() {
    {
        std::lock_guard lock(mutex_);
        if (!offered_) return;
        requested_ = true;
    }
    changed_.notify_all();
}

bool CancelSignal::requested() const {
    std::lock_guard lock(mutex_);
    return offered_ && requested_;
}

void CancelSignal::sleepFor(int milliseconds) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0),
                      [this] { return offered_ && requested_; });
}

}  // namespace r4
