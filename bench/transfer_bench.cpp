// The four image transfers through the exchanges the window uses (PanelLink over TComPort),
// against panel-sim pacing its replies at 57600 bit/s on a pseudo-terminal.
//
//   build/bin/transfer_bench [PATH-TO-panel-sim]
//
// Each transfer's time runs from its command byte to the end of its data phase: a read until
// the image has been taken, a write until the pause after the last block has ended. The
// clock exchange that follows a panel read or write and the 200 ms wake-up before the command
// are the same for every exchange and are left out. Each time is printed with its ratio to
// the floor the line and the protocol set:
//   read:  32768 bytes at 5760 bytes/s
//   write: 500 ms (panel) or 60 ms (chip) + 192 x 100 ms + 12288 bytes at 5760 bytes/s
// and, for the writes, to the protocol's pauses alone (500 or 60 ms + 192 x 100 ms), which is
// what a pseudo-terminal can show: its writes return before a real line would have sent them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image.h"
#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "link/system_time.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using r4::Image;

constexpr double kBytesPerSecond = 57600.0 / 10;

// Real time; notes when the data phase ends (the progress bar is hidden right after it).
class TimingEnvironment : public r4::LinkEnvironment {
  public:
    Clock::time_point dataEnd{};
    std::int64_t steadyMs() override { return r4::steadyMilliseconds(); }
    void sleepMs(int ms) override { r4::sleepMilliseconds(ms); }
    r4::LocalTime localTime() override { return r4::currentLocalTime(); }
    void setProgressMax(int) override {}
    void setProgressPosition(int) override {}
    void showProgress() override { visible_ = true; }
    void hideProgress() override {
        if (visible_) dataEnd = Clock::now();
        visible_ = false;
    }
    bool progressVisible() const override { return visible_; }
    void advanceProgress() override {}

  private:
    bool visible_ = false;
};

// The port, noting when each command byte goes (the first byte after an opening).
class TimingPort : public r4::LinkPort {
  public:
    explicit TimingPort(r4::TComPort& port) : link_(port) {}
    Clock::time_point command{};

    void open() override {
        link_.open();
        fresh_ = true;
    }
    void close() override { link_.close(); }
    bool isOpen() const override { return link_.isOpen(); }
    std::size_t bytesWaiting() override { return link_.bytesWaiting(); }
    std::size_t read(std::uint8_t* b, std::size_t n) override { return link_.read(b, n); }
    void write(const std::uint8_t* d, std::size_t n) override {
        if (fresh_ && command == Clock::time_point{}) command = Clock::now();
        fresh_ = false;
        link_.write(d, n);
    }
    void clearInput() override { link_.clearInput(); }
    void clearOutput() override { link_.clearOutput(); }
    void setDTR(bool high) override { link_.setDTR(high); }

  private:
    r4::ComPortLink link_;
    bool fresh_ = false;
};

std::string simulatorPath(int argc, char** argv) {
    if (argc > 1) return argv[1];
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "panel-sim").string();
}

pid_t startSimulator(const std::string& path, std::string& device) {
    int out[2];
    if (::pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {path, "--baud", "57600"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", path.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') device += c;
    ::close(out[0]);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    std::string device;
    const pid_t simulator = startSimulator(simulatorPath(argc, argv), device);

    struct Transfer {
        const char* name;
        bool write;
        bool chip;
        double pausesSeconds;  // the protocol's own pauses of the data phase
    };
    const double blockPauses = 192 * 0.1;
    const Transfer transfers[] = {{"panel read", false, false, 0},
                                  {"panel write", true, false, 0.5 + blockPauses},
                                  {"chip read", false, true, 0},
                                  {"chip write", true, true, 0.06 + blockPauses}};
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>(i * 13 + 5));

    std::printf("%-12s %9s %9s %7s %12s\n", "transfer", "time, s", "floor, s", "ratio",
                "to pauses");
    for (const Transfer& t : transfers) {
        r4::TComPort comPort;
        r4::configureForPanel(comPort);
        comPort.setDevice(device);
        TimingPort port(comPort);
        TimingEnvironment env;
        r4::PanelLink link(port, env);
        Image target = image;
        r4::LinkOutcome outcome;
        if (t.write)
            outcome = t.chip ? link.writeToChip(image) : link.writeToPanel(image);
        else
            outcome = t.chip ? link.readFromChip(target) : link.readFromPanel(target);
        if (!outcome.ok()) {
            std::fprintf(stderr, "%s failed: %s\n", t.name, outcome.message.c_str());
            continue;
        }
        const double seconds = std::chrono::duration<double>(env.dataEnd - port.command).count();
        const double lineSeconds = (t.write ? 12288 : 32768) / kBytesPerSecond;
        const double floor = t.pausesSeconds + lineSeconds;
        std::printf("%-12s %9.3f %9.3f %7.3f", t.name, seconds, floor, seconds / floor);
        if (t.write) std::printf(" %12.3f", seconds / t.pausesSeconds);
        std::printf("\n");
        std::fflush(stdout);
    }
    ::kill(simulator, SIGTERM);
    ::waitpid(simulator, nullptr, 0);
}
