#pragma once

#include <condition_variable>
#include <mutex>

namespace r4 {

// The user's request to stop an exchange, passed from the thread that shows the window to
// the thread that runs the exchange: a wait in progress ends as soon as the request comes.
class CancelSignal {
  public:
    // Offering clears a request left from before; withdrawn, requests are ignored.
    void offer(bool offered);
    void request();
    // A request came while offered.
    bool requested() const;
    // Waits `milliseconds`, or less when a request comes while offered.
    void sleepFor(int milliseconds);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool offered_ = false;
    bool requested_ = false;
};

}  // namespace r4
