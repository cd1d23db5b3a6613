#pragma once

#include <cstdint>
#include <string>

namespace r4 {

struct LocalTime {
    int year = 2000;  // four digits
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What the exchanges with the panel need around them: time, progress and cancel. The window
// and the command line implement it; tests fake it. The exchanges call it from the thread
// they run on, which for the window is not the window's.
class LinkEnvironment {
  public:
    virtual ~LinkEnvironment() = default;

    // A steady clock in milliseconds: every timeout is measured against it.
    virtual std::int64_t steadyMs() = 0;
    // Waits `milliseconds`; while cancel is offered, a cancel request ends the wait at once.
    virtual void sleepMs(int milliseconds) = 0;
    virtual LocalTime localTime() = 0;

    virtual void setProgressMax(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
    virtual bool progressVisible() const = 0;
    virtual void advanceProgress() = 0;  // by one

    // Cancel, for the window's "Отмена" button and Esc, or Ctrl+C. An exchange offers it while
    // it waits for the other end (a read's polling, a write's acknowledgement, the key read,
    // the keypad's status) and withdraws it before the blocks of a write and at its end.
    // cancelOffered(true) starts with no request pending; while offered, the exchange asks
    // cancelRequested() after each wait and, on true, ends as cancelled.
    virtual void cancelOffered(bool /*offered*/) {}
    virtual bool cancelRequested() { return false; }
};

}  // namespace r4
