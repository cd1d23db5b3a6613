#pragma once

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

// What the exchanges with the panel need around them: time, the window's progress bar,
// event processing while they wait, and messages. The GUI implements it; tests fake it.
class LinkEnvironment {
  public:
    virtual ~LinkEnvironment() = default;

    virtual void sleepMs(int milliseconds) = 0;
    virtual LocalTime localTime() = 0;

    virtual void setProgressMax(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
    virtual bool progressVisible() const = 0;
    virtual void advanceProgress() = 0;  // by one

    // Lets the window repaint and handle input while an exchange waits.
    virtual void processEvents() = 0;
    // A modal message with an OK button; returns when the user has dismissed it.
    virtual void message(const std::string& utf8Text) = 0;
    // A read has replaced the whole image: relabel the slot buttons "1".."20", run
    // bntSlotsUpdate, then ClearDesktop. Not called for the read-back after a write.
    virtual void imageReplaced() = 0;

    // Cancel, for the window's "Отмена" button and Esc. An exchange offers it while it waits
    // for the other end (a read's polling, a write's acknowledgement, the key read, the
    // keypad's status) and withdraws it before the blocks of a write and at its end.
    // cancelOffered(true) starts with no request pending; while offered, the exchange asks
    // cancelRequested() at each wait and, on true, ends with "Операция прервана".
    virtual void cancelOffered(bool /*offered*/) {}
    virtual bool cancelRequested() { return false; }
};

}  // namespace r4
