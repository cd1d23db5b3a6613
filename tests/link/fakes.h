#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/image.h"
#include "link/link_environment.h"
#include "link/link_port.h"
#include "link/panel_link.h"
#include "serial/com_exceptions.h"

namespace r4::test {

// The window and the clock: sleeping only moves the fake clock on.
class FakeEnvironment : public LinkEnvironment {
  public:
    long now = 0;  // ms
    LocalTime time{2026, 12, 6, 9, 5, 3};

    int progressMax = -1;
    int progressPosition = -1;
    bool visible = false;
    std::vector<int> positions;  // every position set
    int advances = 0;
    std::vector<std::string> steps;        // "show", "hide", with times
    std::function<void(long now)> sleeps;  // after each sleep

    std::int64_t steadyMs() override { return now; }
    // A cancel that comes during a wait ends the wait then.
    void sleepMs(int ms) override {
        if (offered && cancelAt >= now && cancelAt < now + ms)
            now = cancelAt;
        else
            now += ms;
        if (sleeps) sleeps(now);
    }
    LocalTime localTime() override { return time; }
    void setProgressMax(int m) override { progressMax = m; }
    void setProgressPosition(int p) override {
        progressPosition = p;
        positions.push_back(p);
    }
    void showProgress() override {
        visible = true;
        note("show");
    }
    void hideProgress() override {
        visible = false;
        note("hide");
    }
    bool progressVisible() const override { return visible; }
    void advanceProgress() override {
        ++advances;
        ++progressPosition;
    }

    long cancelAt = -1;               // the user cancels from this time on (ms), -1: never
    std::vector<std::string> offers;  // "on"/"off" with times, each change of the offer
    bool offered = false;
    void cancelOffered(bool on) override {
        offered = on;
        offers.push_back(std::to_string(now) + (on ? " on" : " off"));
    }
    bool cancelRequested() override { return cancelAt >= 0 && now >= cancelAt; }

    void note(const std::string& what) { steps.push_back(std::to_string(now) + " " + what); }
};

// The line: records what the tool does on it with the fake time, and delivers scripted
// replies to each command byte after a delay.
class FakePort : public LinkPort {
  public:
    struct Reply {
        long afterMs;
        std::vector<std::uint8_t> bytes;
    };

    explicit FakePort(FakeEnvironment& env) : env_(env) {}

    std::map<char, std::vector<Reply>> replies;
    bool opens = true;                 // false: open() leaves the port closed without raising
    std::size_t readLimit = SIZE_MAX;  // at most this many bytes per read
    std::function<void()> onWrite;     // may raise, to fail a write
    long hangUpAt = -1;                // the line is lost from this time on (ms)

    // "time what": open, close, dtr+, dtr-, clear-in, clear-out, "cmd X", and writes after
    // the command; a run of same-sized writes at one time is one entry "data 64x1", a
    // multi-byte write shows its bytes in hex.
    std::vector<std::string> line;
    std::vector<std::uint8_t> sent;  // every byte after a command byte
    int reads = 0;

    void open() override {
        log("open");
        isOpen_ = opens;
        commandNext_ = true;
    }
    void close() override {
        if (isOpen_) log("close");
        isOpen_ = false;
    }
    bool isOpen() const override { return isOpen_; }
    std::size_t bytesWaiting() override {
        if (lost()) throw EComStatus(kLineLostError);
        arrive();
        return queue_.size();
    }
    std::size_t read(std::uint8_t* buffer, std::size_t count) override {
        if (lost()) throw EWriteError(kLineLostError);
        arrive();
        ++reads;
        const std::size_t n = std::min({count, queue_.size(), readLimit});
        std::copy_n(queue_.begin(), n, buffer);
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
        return n;
    }
    void write(const std::uint8_t* data, std::size_t count) override {
        if (!isOpen_) throw std::runtime_error("write on a closed port");
        if (lost()) throw EWriteError(kLineLostError);
        if (onWrite) onWrite();
        if (commandNext_ && count == 1) {
            commandNext_ = false;
            const char command = static_cast<char>(data[0]);
            log(std::string("cmd ") + command);
            for (const Reply& r : replies[command]) {
                const long at = env_.now + r.afterMs;
                auto later = std::find_if(pending_.begin(), pending_.end(),
                                          [at](const Pending& p) { return p.at > at; });
                pending_.insert(later, {at, r.bytes});
            }
            return;
        }
        sent.insert(sent.end(), data, data + count);
        if (count > 1) {
            std::string hex;
            for (std::size_t i = 0; i < count; ++i) {
                char b[4];
                std::snprintf(b, sizeof b, " %02X", data[i]);
                hex += b;
            }
            log("data" + hex);
            return;
        }
        // Single-byte writes at one time are counted in one entry.
        if (!line.empty() && runEntry_ == line.size() - 1 && runAt_ == env_.now) {
            line.back() = std::to_string(env_.now) + " data " + std::to_string(++run_) + "x1";
            return;
        }
        run_ = 1;
        runAt_ = env_.now;
        line.push_back(std::to_string(env_.now) + " data 1x1");
        runEntry_ = line.size() - 1;
    }
    void clearInput() override {
        arrive();
        queue_.clear();
        log("clear-in");
    }
    void clearOutput() override { log("clear-out"); }
    void setDTR(bool high) override {
        if (lost()) throw EComStatus(kLineLostError);
        log(high ? "dtr+" : "dtr-");
    }

  private:
    struct Pending {
        long at;
        std::vector<std::uint8_t> bytes;
    };

    bool lost() const { return isOpen_ && hangUpAt >= 0 && env_.now >= hangUpAt; }
    void log(const std::string& what) { line.push_back(std::to_string(env_.now) + " " + what); }
    void arrive() {
        while (!pending_.empty() && pending_.front().at <= env_.now) {
            queue_.insert(queue_.end(), pending_.front().bytes.begin(),
                          pending_.front().bytes.end());
            pending_.pop_front();
        }
    }

    FakeEnvironment& env_;
    bool isOpen_ = false;
    bool commandNext_ = false;
    std::deque<Pending> pending_;
    std::vector<std::uint8_t> queue_;
    int run_ = 0;
    long runAt_ = -1;
    std::size_t runEntry_ = SIZE_MAX;
};

// An image whose every byte differs from its neighbours, so a misplaced byte shows.
inline Image patternImage(unsigned seed) {
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>(i * 7 + seed));
    return image;
}

// A link over the fakes and an image to move, with a copy to compare against.
struct LinkFixture {
    FakeEnvironment env;
    FakePort port{env};
    PanelLink link{port, env};
    Image image = patternImage(1);
    Image before = image;
};

}  // namespace r4::test
