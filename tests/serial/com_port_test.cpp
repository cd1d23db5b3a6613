#include "serial/com_port.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace r4 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A pseudo-terminal whose slave side is the port under test, reached as COM3.
class Pty {
  public:
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        path = ::ptsname(master);
        ::setenv("R4IREV_COM3", path.c_str(), 1);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        ::unsetenv("R4IREV_COM3");
    }

    void send(const std::vector<std::uint8_t>& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    std::vector<std::uint8_t> receive(std::size_t count) const {
        std::vector<std::uint8_t> bytes(count);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(master, bytes.data() + done, count - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
        return bytes;
    }

    int master = -1;
    std::string path;
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(ComPort, PropertiesAndNames) {
    TComPort port;
    EXPECT_EQ(port.BaudRate(), br9600);
    EXPECT_EQ(port.Port(), COM1);
    EXPECT_EQ(port.Parity(), prNone);
    EXPECT_EQ(port.StopBits(), sbOneStopBit);
    EXPECT_EQ(port.FlowControl(), fcNone);
    EXPECT_EQ(port.DataBits(), 8);
    EXPECT_EQ(port.Events(), kAllComEvents);
    EXPECT_TRUE(port.EnableDTR());
    EXPECT_EQ(port.WriteBufSize(), 2048);
    EXPECT_EQ(port.ReadBufSize(), 2048);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortHandle(), -1);

    for (auto [set, stored] : {std::pair{9, 8}, {4, 5}, {7, 7}, {100, 8}, {-1, 5}, {5, 5}}) {
        port.setDataBits(set);
        EXPECT_EQ(port.DataBits(), stored) << set;
    }

    ::unsetenv("R4IREV_COM10");
    port.setPort(COM10);
    EXPECT_EQ(port.PortName(), "COM10");
    EXPECT_EQ(port.DevicePath(), "/dev/ttyS9");
    ::setenv("R4IREV_COM10", "/dev/ttyUSB0", 1);
    EXPECT_EQ(port.DevicePath(), "/dev/ttyUSB0");
    ::unsetenv("R4IREV_COM10");
    port.setPort(COM1);
    EXPECT_EQ(port.PortName(), "COM1");
    EXPECT_EQ(port.DevicePath(), "/dev/ttyS0");
}

TEST(ComPort, OpenCloseReopen) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    int opened = 0, closed = 0;
    port.OnOpen = [&](TComPort&) { ++opened; };
    port.OnClose = [&](TComPort&) { ++closed; };

    port.OpenPort();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_GE(port.PortHandle(), 0);
    port.OpenPort();  // closes first, then opens again
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 1);
    port.ClosePort();
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortHandle(), -1);
    EXPECT_EQ(closed, 2);
    port.OpenPort();
    EXPECT_TRUE(port.IsOpen());
}

// The line is raw at the chosen rate while open, and as it was after closing.
TEST(ComPort, LineSettingsAreAppliedAndRestored) {
    Pty pty;
    const int probe = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(probe, &before), 0);

    TComPort port;
    port.setPort(COM3);
    port.setBaudRate(br57600);
    port.setEnableDTR(false);
    port.OpenPort();
    termios open{};
    ASSERT_EQ(::tcgetattr(probe, &open), 0);
    EXPECT_EQ(::cfgetospeed(&open), speed_t(B57600));
    EXPECT_EQ(open.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(open.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(open.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(open.c_oflag & OPOST, 0u);
    EXPECT_EQ(open.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(open.c_cc[VMIN], 0);

    port.ClosePort();
    termios after{};
    ASSERT_EQ(::tcgetattr(probe, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    ::close(probe);
}

// The device keeps its own input queue, so a whole image counts as waiting although the
// terminal holds only a few kilobytes.
TEST(ComPort, CountsAWholeImageWaiting) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    port.OpenPort();
    std::vector<std::uint8_t> image(32768);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    std::thread writer([&] { pty.send(image); });
    EXPECT_TRUE(waitFor([&] { return port.BytesWaiting() >= 32768; }));
    writer.join();
    EXPECT_EQ(port.BytesWaiting(), 32768);

    std::vector<std::uint8_t> read(40000);
    EXPECT_EQ(port.ReadBuffer(read.data(), 40000), 32768);
    read.resize(32768);
    EXPECT_EQ(read, image);
    EXPECT_EQ(port.BytesWaiting(), 0);
}

TEST(ComPort, ReadsReturnAtOnceWithWhatHasArrived) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    port.OpenPort();
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(port.ReadBuffer(buffer, 8), 0);

    pty.send({1, 2, 3, 4, 5});
    ASSERT_TRUE(waitFor([&] { return port.BytesWaiting() == 5; }));
    EXPECT_EQ(port.ReadBuffer(buffer, 3), 3);
    EXPECT_EQ(port.ReadBuffer(buffer + 3, 8), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 5),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));

    pty.send({9, 9});
    ASSERT_TRUE(waitFor([&] { return port.BytesWaiting() == 2; }));
    port.ClearInput();
    EXPECT_EQ(port.BytesWaiting(), 0);
}

TEST(ComPort, WritesReachTheLine) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    port.OpenPort();
    const std::uint8_t block[3] = {0x51, 0x00, 0xFF};
    EXPECT_EQ(port.WriteBuffer(block, 3), 3);
    EXPECT_EQ(port.WriteText(std::string("A\0B", 3)), 3);
    EXPECT_EQ(pty.receive(6), (std::vector<std::uint8_t>{0x51, 0x00, 0xFF, 'A', 0, 'B'}));
    port.ClearOutput();
    // A pseudo-terminal has no DTR; that is no error.
    port.setDTR(true);
    port.setDTR(false);
}

TEST(ComPort, OpenFailuresRaiseEComHandle) {
    struct Case {
        const char* device;
        int code;
    };
    for (const Case& c : {Case{"/nonexistent/ttyS0", ENOENT}, Case{"/dev/null", ENOTTY}}) {
        ::setenv("R4IREV_COM2", c.device, 1);
        TComPort port;
        port.setPort(COM2);
        int opened = 0;
        port.OnOpen = [&](TComPort&) { ++opened; };
        try {
            port.OpenPort();
            ADD_FAILURE() << c.device << " opened";
        } catch (const EComHandle& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open com port: " + std::to_string(c.code) +
                                                 " (" + std::strerror(c.code) + ")");
            EXPECT_EQ(e.code(), c.code);
        }
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(opened, 0);
    }
    ::unsetenv("R4IREV_COM2");
}

// A second opening of a line in use fails, also for a privileged user.
TEST(ComPort, PortIsExclusive) {
    Pty pty;
    TComPort first, second;
    first.setPort(COM3);
    second.setPort(COM3);
    first.OpenPort();
    try {
        second.OpenPort();
        ADD_FAILURE() << "opened twice";
    } catch (const EComHandle& e) {
        EXPECT_EQ(e.code(), EBUSY);
        EXPECT_NE(std::string(e.what()).find("Порт занят другой программой"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(second.IsOpen());
    first.ClosePort();
    second.OpenPort();
    EXPECT_TRUE(second.IsOpen());
}

// Permission denied names the group that owns the device and how to join it. Root may open
// anything, so the opening runs as an ordinary user in a child process.
TEST(ComPort, PermissionDeniedSaysWhichGroupToJoin) {
    char dir[] = "/tmp/r4irev-perm-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string device = std::string(dir) + "/ttyUSB0";
    ::close(::open(device.c_str(), O_CREAT | O_WRONLY, 0600));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(device.c_str(), 0, 20), 0);  // Debian's dialout
    }
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    const struct group* owner = ::getgrgid(st.st_gid);
    ASSERT_NE(owner, nullptr);
    ::chmod(dir, 0755);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string message = "opened";
        try {
            ::setenv("R4IREV_COM4", device.c_str(), 1);
            TComPort port;
            port.setPort(COM4);
            port.OpenPort();
        } catch (const EComHandle& e) {
            message = e.what();
        }
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    ::unlink(device.c_str());
    ::rmdir(dir);
    EXPECT_EQ(message.rfind("Unable to open com port: 13 (Permission denied)\n", 0), 0u) << message;
    EXPECT_NE(message.find(std::string("группу ") + owner->gr_name), std::string::npos) << message;
    EXPECT_NE(message.find("войдите в систему заново"), std::string::npos) << message;
}

// Runs `body` in a child process as an ordinary user (root may open a line marked exclusive)
// and returns what it returned. A child that hangs is ended by its alarm.
std::string asOrdinaryUser(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(10);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string result = body();
        [[maybe_unused]] const ssize_t n = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return result;
}

// "opened", or the error of opening COM3.
std::string openCom3() {
    try {
        TComPort port;
        port.setPort(COM3);
        port.OpenPort();
        return "opened";
    } catch (const EComError& e) {
        return e.what();
    }
}

std::string lockFileOf(const Pty& pty) {
    std::string name = pty.path.substr(5);  // below /dev
    std::replace(name.begin(), name.end(), '/', '_');
    return "/run/lock/LCK.." + name;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A held line stays ours between the steps of an exchange: while it is closed, a second
// opening is refused, for an ordinary user and for the superuser alike; the holder reopens it
// at will; after the release anyone may open it. The lock file that terminal programs honour
// names us meanwhile.
TEST(ComPort, HeldLineIsRefusedToOthersBetweenSteps) {
    Pty pty;
    ::chmod(pty.path.c_str(), 0666);
    const std::string busy = "Unable to open com port: " + std::to_string(EBUSY);
    TComPort holder;
    holder.setPort(COM3);
    holder.holdLine();
    for (int step = 0; step < 2; ++step) {
        holder.OpenPort();
        holder.ClosePort();
        EXPECT_EQ(openCom3().rfind(busy, 0), 0u) << openCom3();
        const std::string user = asOrdinaryUser(openCom3);
        EXPECT_EQ(user.rfind(busy, 0), 0u) << user;
        EXPECT_NE(user.find("Порт занят другой программой"), std::string::npos) << user;
    }
    if (::access("/run/lock", W_OK) == 0) {
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        EXPECT_EQ(contentOf(lockFileOf(pty)), pid);
    }
    // Holding from an open port keeps it the same way after it closes.
    holder.releaseLine();
    holder.OpenPort();
    holder.holdLine();
    holder.ClosePort();
    EXPECT_EQ(openCom3().rfind(busy, 0), 0u);
    holder.releaseLine();
    EXPECT_FALSE(fs::exists(lockFileOf(pty)));
    EXPECT_EQ(asOrdinaryUser(openCom3), "opened");
    EXPECT_EQ(openCom3(), "opened");
}

// An ordinary user's run killed while it holds the line (kill -9: nothing of ours runs) leaves
// nothing behind that refuses the next opening by that user: not the exclusive mark, which
// the terminal keeps while its far end is open, nor the lock file, whose process is gone.
TEST(ComPort, KilledHolderLeavesNothingBehind) {
    Pty pty;
    ::chmod(pty.path.c_str(), 0666);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held and open" : "open");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::close(ready[0]);
            ::alarm(10);
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            TComPort port;
            port.setPort(COM3);
            if (held) port.holdLine();
            port.OpenPort();
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_NE(asOrdinaryUser(openCom3), "opened");
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        EXPECT_EQ(asOrdinaryUser(openCom3), "opened");
        EXPECT_EQ(openCom3(), "opened");
    }
}

// The lock file of a terminal program: a living process's keeps the port from us, a dead
// one's is taken over and removed with ours.
TEST(ComPort, LockFilesOfOtherProgramsAreHonoured) {
    if (::access("/run/lock", W_OK) != 0) GTEST_SKIP() << "no /run/lock to write";
    Pty pty;
    const std::string lockFile = lockFileOf(pty);
    const pid_t other = ::fork();
    if (other == 0) {
        ::alarm(10);
        ::pause();
        ::_exit(0);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(other));
    std::ofstream(lockFile) << text;
    const std::string refused = openCom3();
    EXPECT_EQ(refused.rfind("Unable to open com port: " + std::to_string(EBUSY), 0), 0u) << refused;
    EXPECT_EQ(contentOf(lockFile), text);

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    TComPort port;
    port.setPort(COM3);
    port.OpenPort();
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    EXPECT_EQ(contentOf(lockFile), text);
    port.ClosePort();
    EXPECT_FALSE(fs::exists(lockFile));
}

// A line whose far end hangs up reads as lost at once, not as a quiet line; what arrived
// before is still read, and the read after it reports the hang-up.
TEST(ComPort, HangUpIsALostLine) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    port.OpenPort();
    pty.send({1, 2, 3});
    ASSERT_TRUE(waitFor([&] { return port.BytesWaiting() == 3; }));
    ::close(pty.master);
    pty.master = -1;
    try {
        port.BytesWaiting();
        ADD_FAILURE() << "no error after the hang-up";
    } catch (const EComStatus& e) {
        EXPECT_TRUE(lineLost(e)) << e.what();
    }
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(port.ReadBuffer(bytes, 4), 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_THROW(port.ReadBuffer(bytes, 4), EComError);
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
}

TEST(ComPort, OperationsOnAClosedPortRaise) {
    TComPort port;
    std::uint8_t byte = 0;
    auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EComError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { port.BytesWaiting(); }),
              "Unable to read com status: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.ReadBuffer(&byte, 1); }),
              "Unable to write to port: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.WriteBuffer(&byte, 1); }),
              "Unable to write to port: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.ClearInput(); }), "Unable to purge com: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.ClearOutput(); }), "Unable to purge com: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.ApplySettings(); }),
              "Unable to set com state: 9 (Bad file descriptor)");
    EXPECT_EQ(message([&] { port.setDTR(true); }), "no error");
}

// The owner's event loop, as the GUI runs it: dispatches are queued and run by the owner.
class Mailbox {
  public:
    TComPort::Dispatcher dispatcher() {
        return [this](std::function<void()> run) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(run));
        };
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    void pump() {
        for (;;) {
            std::function<void()> run;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                run = std::move(queue_.front());
                queue_.pop_front();
            }
            run();
        }
    }

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

TEST(ComThread, ReportsArrivalOnTheOwningThread) {
    Pty pty;
    Mailbox mailbox;
    TComPort port;
    port.setPort(COM3);
    port.setDispatcher(mailbox.dispatcher());
    int total = 0;
    std::thread::id handlerThread;
    port.OnRxChar = [&](TComPort& sender, int inQue) {
        EXPECT_EQ(&sender, &port);
        handlerThread = std::this_thread::get_id();
        total = inQue;
    };
    port.OpenPort();
    pty.send({1, 2, 3, 4, 5});
    EXPECT_TRUE(waitFor([&] {
        mailbox.pump();
        return total == 5;
    }));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    port.ClosePort();
}

// The owner closes the port while a report waits for it: closing does not wait for the
// owner's event loop, and the report left behind does nothing.
TEST(ComThread, CloseWhileAReportIsQueued) {
    Pty pty;
    Mailbox mailbox;
    TComPort port;
    port.setPort(COM3);
    port.setDispatcher(mailbox.dispatcher());
    int reports = 0;
    port.OnRxChar = [&](TComPort&, int) { ++reports; };
    port.OpenPort();
    pty.send({1});
    ASSERT_TRUE(waitFor([&] { return mailbox.size() == 1; }));
    port.ClosePort();
    mailbox.pump();
    EXPECT_EQ(reports, 0);
}

// The far end goes away: one report of the lost carrier, not a stream of them, and writes
// fail.
TEST(ComThread, HangUpIsReportedOnce) {
    auto pty = std::make_unique<Pty>();
    Mailbox mailbox;
    TComPort port;
    port.setPort(COM3);
    port.setDispatcher(mailbox.dispatcher());
    int hangUps = 0, dispatches = 0;
    port.OnRLSD = [&](TComPort&) { ++hangUps; };
    port.OnRxChar = [&](TComPort&, int) { ++dispatches; };
    port.OpenPort();
    ::close(pty->master);
    pty->master = -1;
    EXPECT_TRUE(waitFor([&] {
        mailbox.pump();
        return hangUps == 1;
    }));
    waitFor(
        [&] {
            mailbox.pump();
            return false;
        },
        200ms);
    EXPECT_EQ(hangUps, 1);
    EXPECT_LE(dispatches, 2);
    const std::uint8_t byte = 0;
    EXPECT_THROW(port.WriteBuffer(&byte, 1), EWriteError);
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
}

TEST(ComThread, DefaultDispatchRunsOnTheEventThread) {
    Pty pty;
    TComPort port;
    port.setPort(COM3);
    std::atomic<int> inQue = 0;
    port.OnRxChar = [&](TComPort&, int n) { inQue = n; };
    port.OpenPort();
    pty.send({7, 7, 7});
    EXPECT_TRUE(waitFor([&] { return inQue == 3; }));
    port.ClosePort();
}

}  // namespace
}  // namespace r4
