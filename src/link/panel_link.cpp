#include "link/panel_link.h"

#include <algorithm>
#include <type_traits>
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
constexpr int kAckPolls = 100;           // about 10 s for the panel to acknowledge a write
constexpr int kKeyProgressEnd = 100;     // about 10 s for a key
constexpr int kBlockSize = 64;
constexpr int kBlockCount = static_cast<int>(region::kConfigAreaSize) / kBlockSize;
constexpr int kClockSteps = 31;

constexpr const char* kOpenFailed = "Ошибка открытия порта ";
constexpr const char* kNoLink = "Нет связи с МВ4";
constexpr const char* kReadFailed = "Ошибка чтения";
constexpr const char* kKeypadAbsent = "Пульт не подключен";
constexpr const char* kKeypadShort = "ошибка";
constexpr const char* kCancelled = "Операция прервана";

}  // namespace

namespace {

// Thrown at a wait when the user has cancelled; ends the exchange through guarded().
struct CancelRequest {};

// What an exchange returns when it ended early.
template <class Result>
Result endedEarly(bool cancelled) {
    Result result{};
    if constexpr (std::is_same_v<Result, KeyReply>)
        result.outcome = cancelled ? KeyReply::Cancelled : KeyReply::NoKey;
    if constexpr (std::is_same_v<Result, KeypadReply>)
        result.outcome = cancelled ? KeypadReply::Cancelled : KeypadReply::NoReply;
    return result;
}

}  // namespace

// Runs an exchange, marked busy. If it raises, leaves the port closed and the progress bar
// hidden (when the exchange showed it), so a failed exchange does not block the next one. A
// cancel and a lost line end it here with their one message; other failures go on.
template <class Exchange>
auto PanelLink::guarded(bool progressShown, Exchange exchange) {
    using Result = decltype(exchange());
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    auto cleanUp = [&](bool raiseDtr) {
        // The first failure is the one to report.
        try {
            offerCancel(false);
            if (progressShown) env_.hideProgress();
            if (raiseDtr) port_.setDTR(true);
        } catch (...) {
        }
        try {
            port_.close();
        } catch (...) {
        }
    };
    bool cancelled = false;
    try {
        return exchange();
    } catch (const CancelRequest&) {
        cleanUp(true);
        cancelled = true;
        env_.message(kCancelled);
    } catch (const EComError& e) {
        cleanUp(false);
        if (!lineLost(e)) throw;
        env_.message(std::string(kNoLink) + "\n" + e.systemText());
    } catch (...) {
        cleanUp(false);
        throw;
    }
    if constexpr (std::is_void_v<Result>)
        return;
    else
        return endedEarly<Result>(cancelled);
}

void PanelLink::offerCancel(bool offered) {
    if (cancelOffered_ == offered) return;
    cancelOffered_ = offered;
    env_.cancelOffered(offered);
}

void PanelLink::checkCancel() {
    if (cancelOffered_ && env_.cancelRequested()) throw CancelRequest{};
}

bool PanelLink::command(char code) {
    port_.close();
    port_.open();
    if (!port_.isOpen()) {
        env_.message(kOpenFailed);
        return false;
    }
    // The interface module wakes up on a DTR pulse.
    port_.setDTR(true);
    env_.sleepMs(100);
    port_.setDTR(false);
    env_.sleepMs(100);
    port_.clearInput();
    const auto byte = static_cast<std::uint8_t>(code);
    port_.write(&byte, 1);
    return true;
}

// Takes the first 32768 bytes waiting. A short read leaves the image as it was. Only a read
// into the workspace tells the window that the image was replaced.
bool PanelLink::readImage(Image& image, bool workspace) {
    std::vector<std::uint8_t> bytes(kImageSize);
    if (port_.read(bytes.data(), kImageSize) < kImageSize) {
        env_.message(kReadFailed);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.data());
    if (workspace) env_.imageReplaced();
    return true;
}

// The configuration area in 64-byte blocks, one byte per write, 100 ms after each block:
// the module stores a block while the next one waits.
void PanelLink::writeBlocks(const Image& image, bool processEvents) {
    for (int block = 0; block < kBlockCount; ++block) {
        env_.setProgressPosition(block);
        if (processEvents) env_.processEvents();
        const std::uint8_t* bytes = image.data() + block * kBlockSize;
        for (int i = 0; i < kBlockSize; ++i) port_.write(bytes + i, 1);
        env_.sleepMs(kPollMs);
    }
}

// Polls every 100 ms until the whole image is waiting (polls 0..lastPoll), then takes it;
// "Нет связи с МВ4" when it never came.
bool PanelLink::awaitImage(Image& image, int lastPoll, bool processEvents, bool workspace) {
    for (int i = 0; i <= lastPoll; ++i) {
        if (port_.bytesWaiting() >= kImageSize) break;
        env_.sleepMs(kPollMs);
        env_.setProgressPosition(i);
        if (processEvents) env_.processEvents();
        checkCancel();
    }
    offerCancel(false);
    if (port_.bytesWaiting() < kImageSize) {
        env_.message(kNoLink);
        return false;
    }
    return readImage(image, workspace);
}

bool PanelLink::readFromPanel(Image& image) {
    if (busy_) return false;
    return panelRead(image, true);
}

bool PanelLink::readFromPanelInto(Image& image) {
    if (busy_) return false;
    return panelRead(image, false);
}

bool PanelLink::panelRead(Image& image, bool workspace) {
    return guarded(true, [&] {
        env_.setProgressPosition(0);
        env_.setProgressMax(kPanelReadLastPoll);
        env_.showProgress();
        offerCancel(true);
        command('Q');
        const bool read = awaitImage(image, kPanelReadLastPoll, true, workspace);
        env_.hideProgress();
        port_.setDTR(true);
        sendClock();
        port_.close();
        return read;
    });
}

bool PanelLink::writeToPanel(const Image& current, bool verify) {
    if (busy_) return false;
    // The write takes over 19 s while the window stays live: it sends the image as it was
    // when the write began.
    const Image image = current;
    const bool written = guarded(true, [&] {
        env_.setProgressPosition(0);
        env_.setProgressMax(kBlockCount);
        env_.showProgress();
        offerCancel(true);
        command('E');
        // The module acknowledges with one byte when the panel is ready for the blocks.
        bool acknowledged = false;
        for (int i = 0;; ++i) {
            if (port_.bytesWaiting() > 0) {
                acknowledged = true;
                break;
            }
            if (i == kAckPolls) break;
            env_.sleepMs(kPollMs);
            env_.processEvents();
            checkCancel();
        }
        // Once the blocks go, stopping would leave the panel half-written.
        offerCancel(false);
        if (!acknowledged) {
            env_.message(kNoLink);
            env_.hideProgress();
            port_.setDTR(true);
            port_.close();
            return false;
        }
        port_.clearInput();
        port_.clearOutput();
        env_.sleepMs(500);
        writeBlocks(image, true);
        env_.hideProgress();
        sendClock();
        port_.setDTR(true);
        port_.close();
        return true;
    });
    return written && (!verify || verifyWritten(image, false));
}

bool PanelLink::readFromChip(Image& image) {
    if (busy_) return false;
    return chipRead(image, true);
}

bool PanelLink::chipRead(Image& image, bool workspace) {
    return guarded(true, [&] {
        command('R');
        env_.setProgressMax(kChipReadLastPoll);
        env_.showProgress();
        offerCancel(true);
        const bool read = awaitImage(image, kChipReadLastPoll, false, workspace);
        env_.hideProgress();
        port_.setDTR(true);
        port_.close();
        return read;
    });
}

bool PanelLink::writeToChip(const Image& current, bool verify) {
    if (busy_) return false;
    const Image image = current;  // as for the panel write
    const bool written = guarded(true, [&] {
        env_.setProgressPosition(0);
        env_.setProgressMax(kBlockCount);
        env_.showProgress();
        command('W');
        env_.sleepMs(60);
        writeBlocks(image, false);
        env_.hideProgress();
        port_.setDTR(true);
        port_.close();
        return true;
    });
    return written && (!verify || verifyWritten(image, true));
}

// The read-back after a write: the matching read into a buffer of its own, so the workspace
// never sees it, then the comparison shown.
bool PanelLink::verifyWritten(const Image& sent, bool chip) {
    Image readBack;
    if (!(chip ? chipRead(readBack, false) : panelRead(readBack, false))) return false;
    env_.message(verifyMessage(sent, readBack));
    return configurationEqual(sent, readBack);
}

bool PanelLink::setClock() {
    if (busy_) return false;
    return guarded(false, [&] { return sendClock(); });
}

bool PanelLink::sendClock() {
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
        env_.processEvents();
    }
    return true;
}

KeyReply PanelLink::readKey(const KeyReadSteps& steps) {
    KeyReply reply;
    if (busy_ || port_.isOpen()) {
        reply.outcome = KeyReply::Refused;
        return reply;
    }
    return guarded(true, [&] {
        if (steps.clearDesktop) steps.clearDesktop();
        command('K');
        if (steps.showWaiting) steps.showWaiting();
        env_.setProgressPosition(0);
        env_.setProgressMax(kKeyProgressEnd);
        env_.showProgress();
        offerCancel(true);
        env_.processEvents();
        // The reply is gathered across polls: a poll may fall while its bytes arrive.
        std::size_t received = 0;
        for (int position = 1;; ++position) {
            env_.sleepMs(kPollMs);
            env_.advanceProgress();
            if (position >= kKeyProgressEnd) {
                if (steps.clearDesktop) steps.clearDesktop();
                break;
            }
            env_.processEvents();
            checkCancel();
            received += port_.read(reply.id.data() + received, reply.id.size() - received);
            if (received == reply.id.size()) {
                reply.outcome = KeyReply::Key;
                break;
            }
        }
        offerCancel(false);
        port_.setDTR(true);
        port_.close();
        env_.hideProgress();
        return reply;
    });
}

KeypadReply PanelLink::copyKeypad(const std::function<void()>& confirm) {
    KeypadReply reply;
    if (busy_) {
        reply.outcome = KeypadReply::Refused;
        return reply;
    }
    return guarded(false, [&] {
        command('P');
        offerCancel(true);
        env_.sleepMs(10);
        checkCancel();
        offerCancel(false);
        if (port_.read(&reply.status, 1) == 0) {
            reply.outcome = KeypadReply::NoReply;
        } else if (reply.status == 2) {
            reply.outcome = KeypadReply::KeypadAbsent;
            env_.message(kKeypadAbsent);
        } else {
            if (confirm)
                confirm();
            else
                env_.message(kKeypadPrompt);
            if (port_.read(reply.block.data(), reply.block.size()) < reply.block.size()) {
                reply.outcome = KeypadReply::Short;
                env_.message(kKeypadShort);
            } else {
                reply.outcome = KeypadReply::Complete;
            }
        }
        port_.setDTR(true);
        port_.close();
        return reply;
    });
}

}  // namespace r4
