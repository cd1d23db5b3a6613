#include "link/panel_link.h"

#include <algorithm>
#include <vector>

#include "image/regions.h"
#include "link/verify.h"
#include "serial/com_exceptions.h"

namespace r4 {

namespace {

constexpr int kPollMs = 100;
constexpr std::size_t kImageSize = Image::kSize;
constexpr int kPanelReadLastPoll = 600;  // about 60 s for the panel to deliver
constexpr int kChipReadLastPoll = 70;    // about 7 s for the chip
constexpr int kAckWaitMs = 10000;        // for the panel to acknowledge a write
constexpr int kKeyProgressEnd = 100;     // about 10 s for a key
constexpr int kBlockSize = 64;
constexpr int kBlockCount = static_cast<int>(region::kConfigAreaSize) / kBlockSize;
constexpr int kClockSteps = 31;

constexpr const char* kOpenFailed = "Ошибка открытия порта ";
constexpr const char* kNoLink = "Нет связи с МВ4";
constexpr const char* kReadFailed = "Ошибка чтения";
constexpr const char* kKeypadAbsent = "Пульт не подключен";
constexpr const char* kKeypadShort = "ошибка";
constexpr const char* kClockNotSet = "Часы прибора не установлены";
constexpr const char* kVerifyCancelled = "Запись выполнена, проверка записи прервана.";
constexpr const char* kVerifyFailed = "Запись выполнена, но проверить ее не удалось.";

// Thrown at a wait when the user has cancelled; ends the exchange in run().
struct CancelRequest {};
// The port did not open although opening raised nothing.
struct OpenFailed {};

// What the user is told of a failure of the line.
std::string failureText(const std::exception& e) {
    if (const auto* com = dynamic_cast<const EComError*>(&e); com && lineLost(*com))
        return std::string(kNoLink) + "\n" + com->systemText();
    return e.what();
}

std::string joined(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + "\n" + second;
}

}  // namespace

// Runs one whole exchange with the port held. Whatever ends it, the port is closed, the
// progress bar hidden and cancel withdrawn; a cancel also raises DTR.
template <class Exchange>
auto PanelLink::run(Exchange exchange) {
    cancelOffered_ = false;
    LinkOutcome outcome;
    bool raiseDtr = false;
    try {
        port_.holdForExchange();
        outcome = exchange();
    } catch (const CancelRequest&) {
        outcome = LinkOutcome::cancelled();
        raiseDtr = true;
    } catch (const OpenFailed&) {
        outcome = LinkOutcome::failed(kOpenFailed);
        outcome.portFault = true;
    } catch (const std::exception& e) {
        outcome = LinkOutcome::failed(failureText(e));
        outcome.portFault = dynamic_cast<const EComError*>(&e) != nullptr;
    }
    // The first failure is the one to report.
    try {
        offerCancel(false);
        if (env_.progressVisible()) env_.hideProgress();
        if (raiseDtr) port_.setDTR(true);
    } catch (...) {
    }
    try {
        port_.close();
    } catch (...) {
    }
    port_.releaseAfterExchange();
    return outcome;
}

void PanelLink::offerCancel(bool offered) {
    if (cancelOffered_ == offered) return;
    cancelOffered_ = offered;
    env_.cancelOffered(offered);
}

void PanelLink::checkCancel() {
    if (cancelOffered_ && env_.cancelRequested()) throw CancelRequest{};
}

void PanelLink::command(char code) {
    port_.close();
    port_.open();
    if (!port_.isOpen()) throw OpenFailed{};
    // The interface module wakes up on a DTR pulse.
    port_.setDTR(true);
    env_.sleepMs(100);
    port_.setDTR(false);
    env_.sleepMs(100);
    port_.clearInput();
    const auto byte = static_cast<std::uint8_t>(code);
    port_.write(&byte, 1);
}

// The configuration area in 64-byte blocks, one byte per write, 100 ms after each block:
// the module stores a block while the next one waits.
void PanelLink::writeBlocks(const Image& image) {
    for (int block = 0; block < kBlockCount; ++block) {
        env_.setProgressPosition(block);
        const std::uint8_t* bytes = image.data() + block * kBlockSize;
        for (int i = 0; i < kBlockSize; ++i) port_.write(bytes + i, 1);
        env_.sleepMs(kPollMs);
    }
}

// Polls every 100 ms until the whole image is waiting, for (lastPoll + 1) x 100 ms by the
// clock, then takes the first 32768 bytes. A short read leaves the image as it was.
LinkOutcome PanelLink::awaitImage(Image& image, int lastPoll) {
    const std::int64_t start = env_.steadyMs();
    std::size_t waiting = 0;
    while ((waiting = port_.bytesWaiting()) < kImageSize) {
        const std::int64_t elapsed = env_.steadyMs() - start;
        if (elapsed > std::int64_t{lastPoll} * kPollMs) break;
        env_.sleepMs(kPollMs);
        env_.setProgressPosition(
            static_cast<int>(std::min<std::int64_t>(lastPoll, elapsed / kPollMs)));
        checkCancel();
    }
    offerCancel(false);
    // The count seen last: a line that hangs up now has still delivered the whole image.
    if (waiting < kImageSize) return LinkOutcome::failed(kNoLink);
    std::vector<std::uint8_t> bytes(kImageSize);
    if (port_.read(bytes.data(), kImageSize) < kImageSize) return LinkOutcome::failed(kReadFailed);
    std::copy(bytes.begin(), bytes.end(), image.data());
    return LinkOutcome::done();
}

// The clock exchange after a panel read or write, `first` run before it. When the image
// already went whole, a failing clock does not undo it: the outcome stays Ok and says the
// clock was not set.
LinkOutcome PanelLink::clockAfter(LinkOutcome outcome, const std::function<void()>& first) {
    try {
        if (first) first();
        sendClock();
    } catch (const std::exception& e) {
        if (!outcome.ok()) return outcome;
        outcome.message =
            joined(outcome.message, std::string(kClockNotSet) + "\n" + failureText(e));
    } catch (const OpenFailed&) {
        if (!outcome.ok()) return outcome;
        outcome.message = joined(outcome.message, std::string(kClockNotSet) + "\n" + kOpenFailed);
    }
    return outcome;
}

LinkOutcome PanelLink::panelRead(Image& image) {
    env_.setProgressPosition(0);
    env_.setProgressMax(kPanelReadLastPoll);
    env_.showProgress();
    offerCancel(true);
    command('Q');
    Image received = image;
    LinkOutcome outcome = awaitImage(received, kPanelReadLastPoll);
    env_.hideProgress();
    outcome = clockAfter(std::move(outcome), [&] { port_.setDTR(true); });
    port_.close();
    if (outcome.ok()) image = received;
    return outcome;
}

LinkOutcome PanelLink::chipRead(Image& image) {
    command('R');
    env_.setProgressMax(kChipReadLastPoll);
    env_.showProgress();
    offerCancel(true);
    Image received = image;
    const LinkOutcome outcome = awaitImage(received, kChipReadLastPoll);
    env_.hideProgress();
    port_.setDTR(true);
    port_.close();
    if (outcome.ok()) image = received;
    return outcome;
}

LinkOutcome PanelLink::panelWrite(const Image& image) {
    env_.setProgressPosition(0);
    env_.setProgressMax(kBlockCount);
    env_.showProgress();
    offerCancel(true);
    command('E');
    // The module acknowledges with one byte when the panel is ready for the blocks.
    const std::int64_t start = env_.steadyMs();
    bool acknowledged = false;
    for (;;) {
        if (port_.bytesWaiting() > 0) {
            acknowledged = true;
            break;
        }
        if (env_.steadyMs() - start >= kAckWaitMs) break;
        env_.sleepMs(kPollMs);
        checkCancel();
    }
    // Once the blocks go, stopping would leave the panel half-written.
    offerCancel(false);
    if (!acknowledged) {
        env_.hideProgress();
        port_.setDTR(true);
        port_.close();
        return LinkOutcome::failed(kNoLink);
    }
    port_.clearInput();
    port_.clearOutput();
    env_.sleepMs(500);
    writeBlocks(image);
    env_.hideProgress();
    const LinkOutcome outcome = clockAfter(LinkOutcome::done());
    try {
        port_.setDTR(true);
    } catch (const std::exception&) {
        // The write and the clock step are over; a line lost by now was said by the clock's.
    }
    port_.close();
    return outcome;
}

LinkOutcome PanelLink::chipWrite(const Image& image) {
    env_.setProgressPosition(0);
    env_.setProgressMax(kBlockCount);
    env_.showProgress();
    command('W');
    env_.sleepMs(60);
    writeBlocks(image);
    env_.hideProgress();
    port_.setDTR(true);
    port_.close();
    return LinkOutcome::done();
}

// The read-back after a write: the matching read into a buffer of its own, then compared.
LinkOutcome PanelLink::verifyWritten(const Image& sent, bool chip, std::optional<Image>& readBack) {
    Image received;
    const LinkOutcome read = chip ? chipRead(received) : panelRead(received);
    if (!read.ok()) return read;
    readBack = received;
    const bool equal = configurationEqual(sent, received);
    return {equal ? LinkOutcome::Ok : LinkOutcome::Mismatch,
            joined(verifyMessage(sent, received), read.message), false};
}

PanelLink::WriteSteps PanelLink::writeAndVerify(const Image& image, bool chip, bool verify) {
    WriteSteps steps;
    // One hold over both, so that no other program gets in between; when it cannot be taken,
    // the write's own hold fails and says why.
    bool held = false;
    try {
        port_.holdForExchange();
        held = true;
    } catch (...) {
    }
    steps.written = run([&] { return chip ? chipWrite(image) : panelWrite(image); });
    if (steps.written.ok() && verify)
        steps.verified = run([&] { return verifyWritten(image, chip, steps.readBack); });
    if (held) port_.releaseAfterExchange();
    return steps;
}

LinkOutcome PanelLink::WriteSteps::outcome() const {
    if (!verified) return written;
    LinkOutcome whole = *verified;
    if (verified->status == LinkOutcome::Cancelled)
        whole = LinkOutcome::done(kVerifyCancelled);
    else if (verified->status == LinkOutcome::Failed)
        whole.message = joined(kVerifyFailed, verified->message);
    whole.message = joined(whole.message, written.message);
    return whole;
}

LinkOutcome PanelLink::readFromPanel(Image& image) {
    return run([&] { return panelRead(image); });
}

LinkOutcome PanelLink::readFromChip(Image& image) {
    return run([&] { return chipRead(image); });
}

LinkOutcome PanelLink::writeToPanel(const Image& image, bool verify) {
    return writeAndVerify(image, false, verify).outcome();
}

LinkOutcome PanelLink::writeToChip(const Image& image, bool verify) {
    return writeAndVerify(image, true, verify).outcome();
}

LinkOutcome PanelLink::setClock() {
    return run([&] {
        sendClock();
        return LinkOutcome::done();
    });
}

void PanelLink::sendClock() {
    command('T');
    const LocalTime now = env_.localTime();
    env_.sleepMs(500);
    if (env_.progressVisible()) env_.advanceProgress();
    const std::uint8_t frame[6] = {
        static_cast<std::uint8_t>(now.second), static_cast<std::uint8_t>(now.minute),
        static_cast<std::uint8_t>(now.hour),   static_cast<std::uint8_t>(now.day),
        static_cast<std::uint8_t>(now.month),  static_cast<std::uint8_t>(now.year % 100),
    };
    port_.write(frame, sizeof frame);
    // The panel sets its clock meanwhile.
    for (int i = 0; i < kClockSteps; ++i) {
        if (env_.progressVisible()) env_.advanceProgress();
        env_.sleepMs(kPollMs);
    }
}

KeyReply PanelLink::readKey(const std::function<void()>& commandSent) {
    KeyReply reply;
    // The reader is not asked while the port is in use.
    if (port_.isOpen()) {
        reply.result = LinkOutcome::failed({});
        return reply;
    }
    reply.result = run([&] {
        command('K');
        if (commandSent) commandSent();
        env_.setProgressPosition(0);
        env_.setProgressMax(kKeyProgressEnd);
        env_.showProgress();
        offerCancel(true);
        // The reply is gathered across polls: a poll may fall while its bytes arrive.
        const std::int64_t start = env_.steadyMs();
        std::size_t received = 0;
        bool key = false;
        for (;;) {
            env_.sleepMs(kPollMs);
            const std::int64_t elapsed = env_.steadyMs() - start;
            env_.setProgressPosition(
                static_cast<int>(std::min<std::int64_t>(kKeyProgressEnd, elapsed / kPollMs)));
            if (elapsed >= std::int64_t{kKeyProgressEnd} * kPollMs) break;
            checkCancel();
            received += port_.read(reply.id.data() + received, reply.id.size() - received);
            if (received == reply.id.size()) {
                key = true;
                break;
            }
        }
        offerCancel(false);
        port_.setDTR(true);
        port_.close();
        env_.hideProgress();
        return key ? LinkOutcome::done() : LinkOutcome::failed({});
    });
    return reply;
}

KeypadReply PanelLink::copyKeypad(const std::function<bool()>& confirm) {
    KeypadReply reply;
    reply.result = run([&] {
        command('P');
        offerCancel(true);
        env_.sleepMs(10);
        checkCancel();
        offerCancel(false);
        LinkOutcome outcome;
        if (port_.read(&reply.status, 1) == 0) {
            outcome = LinkOutcome::failed({});
        } else if (reply.status == 2) {
            outcome = LinkOutcome::failed(kKeypadAbsent);
        } else {
            if (confirm && !confirm()) throw CancelRequest{};
            if (port_.read(reply.block.data(), reply.block.size()) < reply.block.size())
                outcome = LinkOutcome::failed(kKeypadShort);
        }
        port_.setDTR(true);
        port_.close();
        return outcome;
    });
    return reply;
}

}  // namespace r4
