// The exchanges over a real serial line: TComPort on the pseudo-terminal of panel-sim.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/cli.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "journal/journal.h"
#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "link/system_time.h"
#include "real_link_environment.h"
#include "temporary_dir.h"
#include "textout/loaded_image.h"

extern char** environ;

namespace r4 {
namespace {

namespace fs = std::filesystem;

using test::readAll;
using RealEnvironment = test::RealLinkEnvironment;

// panel-sim running with the given options, its line reached as COM1.
class PanelSimTest : public test::TemporaryDirTest {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("R4IREV_BIN_DIR");
        if (bin == nullptr) GTEST_SKIP() << "R4IREV_BIN_DIR is not set";
        simulator_ = fs::path(bin) / "panel-sim";
        // The command line keeps its exchanges in the test's own journal.
        ::setenv("R4IREV_JOURNAL", journalPath().c_str(), 1);
        configureForPanel(comPort_);
        comPort_.setPort(COM1);
    }

    void TearDown() override {
        comPort_.ClosePort();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void start(std::vector<std::string> options) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string log = (dir_ / "sim.log").string();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        options.insert(options.begin(), simulator_.string());
        std::vector<char*> argv;
        for (std::string& o : options) argv.push_back(o.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        std::string path;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') path += c;
        ::close(out[0]);
        ASSERT_FALSE(path.empty()) << "panel-sim printed no device";
        ::setenv("R4IREV_COM1", path.c_str(), 1);
    }

    std::string journalPath() const { return (dir_ / "journal.sqlite3").string(); }
    // The journal's entries, oldest first.
    std::vector<JournalEntry> journalEntries() const {
        Journal journal(journalPath());
        std::vector<JournalEntry> entries;
        EXPECT_TRUE(journal.list({}, entries)) << journal.openStatus().message;
        return {entries.rbegin(), entries.rend()};
    }

    std::string simulatorLog() const {
        std::ifstream in(dir_ / "sim.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path simulator_;
    pid_t pid_ = -1;
    TComPort comPort_;
    ComPortLink port_{comPort_};
    RealEnvironment env_;
    PanelLink link_{port_, env_};
};

// Another program on the same line, as an ordinary user (root may open a line marked
// exclusive). Once the line is taken (its lock file is there and the device refuses a plain
// opening), it tries to open the device over and over, plainly, and every 50th time as this
// program's serial port does, keeping it 50 ms when it gets in (as a program probing ports
// would, which breaks an exchange that reopens the port then). It also keeps the lock file it
// found open: once that is removed, the line was let go. It notes the first time either
// happens, and ends.
class SecondProgram {
  public:
    explicit SecondProgram(const std::string& device) {
        ::chmod(device.c_str(), 0666);
        std::string name = device.substr(5);
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string lockFile = "/run/lock/LCK.." + name;
        int channel[2];
        if (::pipe(channel) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(channel[1]);
            channel_ = channel[0];
            return;
        }
        ::close(channel[0]);
        ::alarm(120);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        int lock = -1;
        while ((lock = ::open(lockFile.c_str(), O_RDONLY)) < 0) ::usleep(200);
        for (;;) {
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0 && errno == EBUSY) break;
            if (fd >= 0) ::close(fd);
        }
        for (long attempts = 1;; ++attempts) {
            const char* event = nullptr;
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            struct stat held {};
            if (fd >= 0) {
                event = "in";
                ::close(fd);
            } else if (attempts % 50 == 0) {
                try {
                    TComPort port;
                    port.setDevice(device);
                    port.OpenPort();
                    event = "in";
                    ::usleep(50000);
                } catch (const EComError&) {
                }
            } else if (::fstat(lock, &held) == 0 && held.st_nlink == 0) {
                event = "lock file removed";
            }
            if (event != nullptr) {
                const auto at = std::chrono::steady_clock::now().time_since_epoch();
                const std::string report =
                    std::string(event) + "\n" + std::to_string(attempts) + " " +
                    std::to_string(
                        std::chrono::duration_cast<std::chrono::microseconds>(at).count());
                [[maybe_unused]] const ssize_t n =
                    ::write(channel[1], report.data(), report.size());
                ::_exit(0);
            }
            ::sched_yield();
        }
    }
    ~SecondProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (channel_ >= 0) ::close(channel_);
    }

    // Waits for its first event; false when none came within 5 s.
    bool noticed() {
        pollfd p{channel_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return false;
        char text[128] = {};
        if (::read(channel_, text, sizeof text - 1) <= 0) return false;
        std::istringstream in(text);
        std::getline(in, event_);
        in >> attempts_ >> atMicroseconds_;
        return true;
    }
    // What happened first ("in", "lock file removed"), after how many attempts, and when.
    const std::string& event() const { return event_; }
    long attempts() const { return attempts_; }
    std::chrono::steady_clock::time_point at() const {
        return std::chrono::steady_clock::time_point(std::chrono::microseconds(atMicroseconds_));
    }

  private:
    pid_t pid_ = -1;
    int channel_ = -1;
    std::string event_;
    long attempts_ = 0;
    long long atMicroseconds_ = 0;
};

Image pattern() {
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>((i >> 8) ^ (i * 31)));
    return image;
}

TEST_F(PanelSimTest, PanelReadBringsTheImageAndSetsTheClock) {
    const Image sent = pattern();
    {
        std::ofstream file(dir_ / "panel.k4", std::ios::binary);
        file.write(reinterpret_cast<const char*>(sent.data()), Image::kSize);
    }
    start({"--image", (dir_ / "panel.k4").string()});
    Image image;
    const LinkOutcome outcome = link_.readFromPanel(image);
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    EXPECT_EQ(image, sent);
    EXPECT_FALSE(comPort_.IsOpen());
    EXPECT_NE(simulatorLog().find("T: clock"), std::string::npos) << simulatorLog();
}

// About 19.5 s: the block pacing is the protocol's.
TEST_F(PanelSimTest, ChipWriteDeliversTheConfigurationArea) {
    const fs::path out = dir_ / "chip.bin";
    start({"--out", out.string()});
    const Image image = pattern();
    const LinkOutcome outcome = link_.writeToChip(image);
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    for (int i = 0; i < 50 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::uint8_t> received = readAll(out);
    ASSERT_EQ(received.size(), 0x3000u);
    EXPECT_TRUE(std::equal(received.begin(), received.end(), image.data()));
}

TEST_F(PanelSimTest, KeyFromTheReader) {
    start({"--key", "01A1B2C3D4E5F6AA", "--reply-delay", "150"});
    const KeyReply reply = link_.readKey();
    EXPECT_TRUE(reply.result.ok()) << reply.result.message;
    EXPECT_EQ(reply.id,
              (std::array<std::uint8_t, 8>{0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0xAA}));
    EXPECT_FALSE(comPort_.IsOpen());
}

// The line hangs up a third of the way through the image: the read ends at once with one
// message, the image as it was, the port released and no clock exchange.
TEST_F(PanelSimTest, LineHungUpDuringAReadIsNoticedAtOnce) {
    start({"--hang-up-after", "10000"});
    Image image = pattern();
    const Image before = image;
    const auto begin = std::chrono::steady_clock::now();
    const LinkOutcome outcome = link_.readFromPanel(image);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(outcome.status, LinkOutcome::Failed);
    EXPECT_EQ(outcome.message.rfind("Нет связи с МВ4\n", 0), 0u) << outcome.message;
    EXPECT_EQ(image, before);
    EXPECT_FALSE(comPort_.IsOpen());
}

// The command line end to end: a panel read saved as the window would hold it, and kept in
// the journal as it came.
TEST_F(PanelSimTest, CliReadSavesThePanelsImage) {
    Image sent = pattern();
    {
        std::ofstream file(dir_ / "panel.k4", std::ios::binary);
        file.write(reinterpret_cast<const char*>(sent.data()), Image::kSize);
    }
    start({"--image", (dir_ / "panel.k4").string()});
    bool handled = false;
    std::ostringstream out, err;
    const std::string saved = (dir_ / "read.k4").string();
    EXPECT_EQ(runCommandLine({"read", "--port", "COM1", saved}, handled, out, err), 0) << err.str();
    const std::vector<JournalEntry> kept = journalEntries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].operation, "read-panel");
    EXPECT_EQ(kept[0].portName, "COM1");
    Image journaled;
    EXPECT_TRUE(Journal(journalPath()).loadImage(kept[0].id, journaled));
    EXPECT_EQ(journaled, sent);
    purgeAsLoaded(sent);
    EXPECT_EQ(readAll(saved), std::vector<std::uint8_t>(sent.data(), sent.data() + Image::kSize));
}

// A chip whose memory spoils a byte of the slot table: the chip is first read and kept,
// --verify reads the written bytes back, names the place and fails, and the journal keeps
// the write, then the read-back as a mismatch. About 20 s: the write's pacing is the
// protocol's.
TEST_F(PanelSimTest, CliWriteVerifyNamesTheSpoiledPlace) {
    start({"--corrupt", std::to_string(region::kSlotTable + 2)});
    Image image;
    image.setByte(region::kSlotTable + 2, 3);  // МШС1 in slot 2
    const std::string file = (dir_ / "write.k4").string();
    ASSERT_EQ(saveSettingsFile(file, image), "");
    bool handled = false;
    std::ostringstream out, err;
    EXPECT_EQ(
        runCommandLine({"write", "--chip", "--port", "COM1", "--verify", file}, handled, out, err),
        1);
    EXPECT_NE(err.str().find("1 байт отличается\nСлоты\n  слот 2: \"МШС1\" -> \"МР1\""),
              std::string::npos)
        << err.str();
    const std::vector<JournalEntry> kept = journalEntries();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].operation, "backup-chip");
    EXPECT_EQ(kept[0].result, "ok");
    EXPECT_EQ(kept[1].operation, "write-chip");
    EXPECT_EQ(kept[1].result, "ok");
    EXPECT_EQ(kept[2].operation, "verify-chip");
    EXPECT_EQ(kept[2].result, "mismatch");
    Image readBack;
    ASSERT_TRUE(Journal(journalPath()).loadImage(kept[2].id, readBack));
    EXPECT_EQ(readBack.byte(region::kSlotTable + 2), 3 ^ 1);  // as the chip spoiled it
}

// A second program polls the line throughout a read: it gets in only after the read has
// ended, never between the image and the clock step, and the read completes.
TEST_F(PanelSimTest, SecondProgramNeverGetsInDuringARead) {
    if (::access("/run/lock", W_OK) != 0) GTEST_SKIP() << "no /run/lock to write";
    start({"--reply-delay", "300"});
    SecondProgram other(::getenv("R4IREV_COM1"));
    bool handled = false;
    std::ostringstream out, err;
    const std::string saved = (dir_ / "read.k4").string();
    EXPECT_EQ(runCommandLine({"read", "--port", "COM1", saved}, handled, out, err), 0) << err.str();
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(readAll(saved).size(), Image::kSize);
    EXPECT_NE(simulatorLog().find("T: clock"), std::string::npos) << simulatorLog();
    ASSERT_TRUE(other.noticed());
    EXPECT_GT(other.attempts(), 100);
    // The clock step alone takes 3.6 s after the last reopening.
    EXPECT_GT(other.at(), ended - std::chrono::seconds(1)) << other.event();
}

// A line that garbles: the panel stores what arrived, and --verify finds the spoiled bytes
// and fails the write. A second program polls the line all along and never gets in between
// the copy read before the write, the write, its clock, the read-back and its clock. About
// 35 s: the write's pacing.
TEST_F(PanelSimTest, VerifyCatchesAGarblingLineThatStaysOurs) {
    if (::access("/run/lock", W_OK) != 0) GTEST_SKIP() << "no /run/lock to write";
    start({"--garble", "3000"});
    Image image = pattern();
    image.setWordLE(region::kAccessCode, 0);
    const std::string file = (dir_ / "write.k4").string();
    ASSERT_EQ(saveSettingsFile(file, image), "");
    SecondProgram other(::getenv("R4IREV_COM1"));
    bool handled = false;
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine({"write", "--port", "COM1", "--verify", "--allow-empty", file},
                             handled, out, err),
              1);
    const auto ended = std::chrono::steady_clock::now();
    // Every 3000th byte from the tool: four of the 12288 configuration bytes, whatever went
    // before them (a copy read before the write, when the journal keeps one).
    EXPECT_NE(err.str().find("Запись не совпадает с прочитанной: 4 байта отличаются\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("Порт занят"), std::string::npos) << err.str();
    ASSERT_TRUE(other.noticed());
    EXPECT_GT(other.at(), ended - std::chrono::seconds(1)) << other.event();
}

// A line that echoes what the tool sends: the echoed command byte passes for the panel's
// acknowledgement and stands before the image read back, so only --verify tells. About 20 s.
TEST_F(PanelSimTest, VerifyCatchesAnEchoingLine) {
    start({"--echo"});
    Image image = pattern();
    image.setWordLE(region::kAccessCode, 0);
    const std::string file = (dir_ / "write.k4").string();
    ASSERT_EQ(saveSettingsFile(file, image), "");
    bool handled = false;
    std::ostringstream out, err;
    EXPECT_EQ(
        runCommandLine({"write", "--chip", "--port", "COM1", "--verify", "--allow-empty", file},
                       handled, out, err),
        1);
    EXPECT_NE(err.str().find("Запись не совпадает с прочитанной: "), std::string::npos)
        << err.str();
}

// The program itself, with no display: a wrong call gives the usage and status 2 and never
// tries to open a window.
TEST_F(PanelSimTest, WrongCallsNeverStartTheWindow) {
    const fs::path program = simulator_.parent_path() / "r4irev";
    if (!fs::exists(program)) GTEST_SKIP() << "r4irev is not built";
    for (const char* arg : {"read", "bogus", "--nope"}) {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                              program.string() + "' " + arg + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arg;
    }
}

// A wrong call of the simulator: the reason and the usage, status 2.
TEST_F(PanelSimTest, WrongCallsGiveUsageAndStatusTwo) {
    for (std::vector<std::string> options : {std::vector<std::string>{"--nope"},
                                             {"--image", (dir_ / "missing.k4").string()},
                                             {"--image", "/dev/null"},
                                             {"--corrupt", "99999"}}) {
        const std::string log = (dir_ / "usage.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        options.insert(options.begin(), simulator_.string());
        std::vector<char*> argv;
        for (std::string& o : options) argv.push_back(o.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << options[1];
        std::ifstream in(log);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find("usage: panel-sim"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace r4
