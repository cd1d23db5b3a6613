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
    enum Outcome { Refused, NoKey, Key };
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
    enum Outcome { Refused, NoReply, KeypadAbsent, Short, Complete };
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
// hides the progress bar it showed, and the exception goes on to the caller.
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
    // mnReadClick and mnWriteClick call them.
    void readFromPanel(Image& image);       // "Q": the image from the panel, then the clock
    void writeToPanel(const Image& image);  // "E": the configuration area to the panel
    void readFromChip(Image& image);        // "R": the image from the memory chip
    void writeToChip(const Image& image);   // "W": the configuration area to the chip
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
    void readImage(Image& image);
    void awaitImage(Image& image, int lastPoll, bool processEvents);
    void writeBlocks(const Image& image, bool processEvents);
    template <class Exchange>
    auto guarded(bool progressShown, Exchange exchange);

    LinkPort& port_;
    LinkEnvironment& env_;
    bool busy_ = false;
};

}  // namespace r4
