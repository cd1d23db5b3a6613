#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "serial/com_types.h"

namespace r4 {

class ComDevice;
class TComPort;

// The event thread of an open port: waits for line events and hands each batch to the owning
// thread through the port's dispatcher, then waits until the owner has run it. It never
// reads, writes or queries the port itself.
class TComThread {
  public:
    using Dispatcher = std::function<void(std::function<void()>)>;

    // Starts at once.
    TComThread(TComPort& port, ComDevice& device, TComEvents events, Dispatcher dispatcher);
    // Signals the stop and waits until the thread has ended.
    ~TComThread();
    TComThread(const TComThread&) = delete;
    TComThread& operator=(const TComThread&) = delete;

  private:
    struct HandOver;

    void run();
    bool deliver(TComEvents events);

    ComDevice& device_;
    TComEvents events_;
    Dispatcher dispatcher_;
    std::shared_ptr<HandOver> handOver_;  // shared with dispatches still queued at the owner
    std::thread thread_;
};

}  // namespace r4
