#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "image/image.h"
#include "link/link_environment.h"
#include "link/link_port.h"

namespace r4 {

// What the reader sent for "K": identifier bytes 0..7 (family, six code bytes, check).
struct KeyReply {
    enum Outcome { Refused, NoKey, Key, Cancelled };
    Outcome outcome = NoKey;
    std::array<std::uint8_t, 8> id{};
};

// The GUI's part of a key read: clearing the desktop before the command and when no key
// came, and showing the waiting key editor once the command is out.
struct KeyReadSteps {
    std::function<void()> clearDesktop;
    std::function<void()> showWaiting;
};

// What the keypad sent for "P".
struct KeypadReply {
    enum Outcome { Refused, NoReply, KeypadAbsent, Short, Complete, Cancelled };
    Outcome outcome = NoReply;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 144> block{};  // 24 codes of 6 bytes, valid when Complete
};

// The instruction shown before the keypad's keys are read; the user confirms with OK.
inline constexpr const char* kKeypadPrompt =
    "На пульте нажмите RST, введите код пульта и нажмите F9 ВВОД, после выполнения пультом "
    "команды - нажмите OK ";

// The exchanges with the panel through its interface module МВ-4. Each opens the port
// afresh, wakes the module with a DTR pulse, sends one command byte and moves raw bytes;
// each ends with the port closed. If a port call raises, the exchange closes the port and
// hides the progress bar it showed, and the exception goes on to the caller; but a lost line
// (the adapter pulled out, the far end hung up) ends the exchange at once with one message,
// "Нет связи с МВ4" and the system's reason, and a panel read then skips the clock.
//
// While an exchange waits for the other end it offers cancel (LinkEnvironment); a cancel
// leaves the image as it was, raises DTR, closes the port and shows "Операция прервана".
//
// The exchanges let the window process events while they wait; an exchange started from
// there (a second menu click) does nothing, as it would break the one under way.
class PanelLink {
  public:
    PanelLink(LinkPort& port, LinkEnvironment& env) : port_(port), env_(env) {}

    // The opening of every exchange: reopen, DTR pulse, clear the input, send `code`.
    // False (after the message "Ошибка открытия порта ") when the port did not open.
    bool command(char code);

    // The "Файл настроек" transfers; the window's ReadFromK4Click, WriteToK4Click,
    // mnReadClick and mnWriteClick call them. A read is true when it replaced the image.
    // A write is true when every block went; with `verify` the image is then read back with
    // the matching read (the panel's with its clock) into a buffer of its own, compared
    // (verify.h) and the outcome shown, and the write is true only when they are equal.
    bool readFromPanel(Image& image);  // "Q": the image from the panel, then the clock
    bool writeToPanel(const Image& image, bool verify = false);  // "E": to the panel
    bool readFromChip(Image& image);                             // "R": from the memory chip
    bool writeToChip(const Image& image, bool verify = false);   // "W": to the chip
    // "Q" with its clock, as readFromPanel, into a buffer of the caller's: the workspace is
    // not told, so a compare with the panel leaves it as it was.
    bool readFromPanelInto(Image& image);
    bool setClock();  // "T" (SetTime): the panel's clock; leaves the port open; false if refused

    // "K": one key from the reader, polled for about 10 s. Refused while the port is open.
    KeyReply readKey(const KeyReadSteps& steps = {});
    // "P": the keypad's 24 keys. `confirm` waits for the user's OK after the keypad was told
    // to send; without one the prompt is shown as a message. Shows "Пульт не подключен" and
    // "ошибка" itself.
    KeypadReply copyKeypad(const std::function<void()>& confirm = {});

    // An exchange is under way.
    bool busy() const { return busy_; }

  private:
    bool sendClock();
    bool panelRead(Image& image, bool workspace);
    bool chipRead(Image& image, bool workspace);
    bool verifyWritten(const Image& sent, bool chip);
    bool readImage(Image& image, bool workspace);
    bool awaitImage(Image& image, int lastPoll, bool processEvents, bool workspace);
    void writeBlocks(const Image& image, bool processEvents);
    void offerCancel(bool offered);
    void checkCancel();
    template <class Exchange>
    auto guarded(bool progressShown, Exchange exchange);

    LinkPort& port_;
    LinkEnvironment& env_;
    bool busy_ = false;
    bool cancelOffered_ = false;
};

}  // namespace r4
