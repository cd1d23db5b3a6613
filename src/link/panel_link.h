#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "image/image.h"
#include "link/link_environment.h"
#include "link/link_outcome.h"
#include "link/link_port.h"

namespace r4 {

// What the reader sent for "K": identifier bytes 0..7 (family, six code bytes, check). The
// result is Ok when a key came; Failed with no message when none came in time.
struct KeyReply {
    LinkOutcome result;
    std::array<std::uint8_t, 8> id{};
};

// What the keypad sent for "P". The result is Ok when all 144 bytes came; Failed with no
// message when the keypad sent no status, with "Пульт не подключен" or "ошибка" otherwise.
struct KeypadReply {
    LinkOutcome result;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 144> block{};  // 24 codes of 6 bytes, valid when Ok
};

// The instruction shown before the keypad's keys are read; the user confirms with OK.
inline constexpr const char* kKeypadPrompt =
    "На пульте нажмите RST, введите код пульта и нажмите F9 ВВОД, после выполнения пультом "
    "команды - нажмите OK ";

// The exchanges with the panel through its interface module МВ-4. Each opens the port
// afresh, wakes the module with a DTR pulse, sends one command byte and moves raw bytes;
// each ends with the port closed, whatever happened, and returns how it ended: a port error
// or a lost line ("Нет связи с МВ4" with the system's reason) is a failure with its message,
// never an exception. The port is held for the whole exchange (LinkPort::holdForExchange).
//
// While an exchange waits for the other end it offers cancel (LinkEnvironment); a cancel
// leaves the image as it was, raises DTR, closes the port and ends "Операция прервана".
//
// The exchanges block their caller: the command line calls them directly, the window on a
// thread of their own. A link serves one exchange at a time.
class PanelLink {
  public:
    PanelLink(LinkPort& port, LinkEnvironment& env) : port_(port), env_(env) {}

    // The "Файл настроек" transfers. A read replaces `image` only when it succeeds. A write
    // sends the configuration area; with `verify` the image is then read back with the
    // matching read (the panel's with its clock) into a buffer of its own and compared
    // (verify.h): Ok with "Запись проверена", or Mismatch naming the differences.
    // When only the panel's clock step fails after the image went whole either way, the
    // exchange is still Ok, and its message says that the clock was not set.
    LinkOutcome readFromPanel(Image& image);  // "Q": the image, then the clock
    LinkOutcome writeToPanel(const Image& image, bool verify = false);  // "E", then the clock
    LinkOutcome readFromChip(Image& image);                             // "R"
    LinkOutcome writeToChip(const Image& image, bool verify = false);   // "W"
    LinkOutcome setClock();                                             // "T" (SetTime) alone

    // A write and, with `verify`, its read-back, each with its own outcome (the journal keeps
    // both), the port held from the first to the last.
    struct WriteSteps {
        LinkOutcome written;
        std::optional<LinkOutcome> verified;  // the read-back, compared
        std::optional<Image> readBack;        // what the read-back got, when it got it whole
        // The two as one. A read-back that was cancelled or failed does not undo a write
        // that went whole: cancelled, the write is Ok and says it was not verified; failed,
        // it is a failure that says the write went.
        LinkOutcome outcome() const;
    };
    WriteSteps writeAndVerify(const Image& image, bool chip, bool verify);

    // "K": one key from the reader, polled for about 10 s. `commandSent` runs once the
    // command is out (the window shows the waiting key editor then).
    KeyReply readKey(const std::function<void()>& commandSent = {});
    // "P": the keypad's 24 keys. `confirm` shows the instruction (kKeypadPrompt) and returns
    // once the user confirmed (true) or gave up (false: the exchange ends as cancelled).
    KeypadReply copyKeypad(const std::function<bool()>& confirm);

    // The port, to hold it over several exchanges in a row (LinkPort::holdForExchange).
    LinkPort& port() { return port_; }

  private:
    void command(char code);
    void sendClock();
    LinkOutcome clockAfter(LinkOutcome outcome, const std::function<void()>& first = {});
    LinkOutcome panelRead(Image& image);
    LinkOutcome chipRead(Image& image);
    LinkOutcome panelWrite(const Image& image);
    LinkOutcome chipWrite(const Image& image);
    LinkOutcome verifyWritten(const Image& sent, bool chip, std::optional<Image>& readBack);
    LinkOutcome awaitImage(Image& image, int lastPoll);
    void writeBlocks(const Image& image);
    void offerCancel(bool offered);
    void checkCancel();
    template <class Exchange>
    auto run(Exchange exchange);

    LinkPort& port_;
    LinkEnvironment& env_;
    bool cancelOffered_ = false;
};

}  // namespace r4
