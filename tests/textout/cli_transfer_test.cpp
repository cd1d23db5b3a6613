// "read", "write" and "ports" over a scripted line with a fake clock.
#include "app/cli_transfer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../link/fakes.h"
#include "app/cli_args.h"
#include "fixtures.h"
#include "image/atomic_file.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "temporary_dir.h"
#include "textout/loaded_image.h"

namespace r4::test {
namespace {

namespace fs = std::filesystem;

// Hands the test's fake port to the command and notes which device it was made for.
class SharedPort : public LinkPort {
  public:
    explicit SharedPort(FakePort& port) : port_(port) {}
    void open() override { port_.open(); }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
    std::size_t read(std::uint8_t* b, std::size_t n) override { return port_.read(b, n); }
    void write(const std::uint8_t* d, std::size_t n) override { port_.write(d, n); }
    void clearInput() override { port_.clearInput(); }
    void clearOutput() override { port_.clearOutput(); }
    void setDTR(bool high) override { port_.setDTR(high); }
    void holdForExchange() override { port_.line.push_back("hold"); }
    void releaseAfterExchange() noexcept override { port_.line.push_back("release"); }

  private:
    FakePort& port_;
};

// МШС1 in slot 1 and relay settings of МР1, which no slot holds: the purge resets them.
Image panelImage(std::uint16_t code) {
    Image image;
    setSlot(image, 1, 3, 0);
    setLoops(image, zoneAt(1), {1, 9});
    setRelay(image, 1, 3, 10, {1});
    image.setWordLE(region::kAccessCode, code);
    for (std::size_t i = 0x3000; i < Image::kSize; ++i) image.setByte(i, i & 0xFF);
    return image;
}

std::vector<std::uint8_t> bytesOf(const Image& image) {
    return {image.data(), image.data() + Image::kSize};
}

class CliTransfer : public TemporaryDirTest {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "by-id");
        setup_.makePort = [this](const std::string& device) {
            devices_.push_back(device);
            return std::make_unique<SharedPort>(*line_);
        };
        setup_.sleepMs = [this](int ms) { clock_.sleepMs(ms); };
        setup_.steadyMs = [this] { return clock_.steadyMs(); };
        setup_.localTime = [this] { return clock_.localTime(); };
        setup_.folders = {dir_ / "by-id", dir_ / "no-dev"};
    }
    int run(const std::string& command, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        try {
            status_ = runTransfer(command, args, out, err, setup_);
        } catch (const CliUsageError& e) {
            err << e.what();
            status_ = 2;
        }
        out_ = out.str();
        err_ = err.str();
        return status_;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    FakeEnvironment clock_;
    std::unique_ptr<FakePort> line_ = std::make_unique<FakePort>(clock_);
    FakePort& port() { return *line_; }
    void fresh() { line_ = std::make_unique<FakePort>(clock_); }
    TransferSetup setup_;
    std::vector<std::string> devices_;
    int status_ = -1;
    std::string out_, err_;
};

// The saved file is the image as the window holds it after the read: purge run.
TEST_F(CliTransfer, ReadSavesTheImageAsTheWindowHoldsIt) {
    for (const bool chip : {false, true}) {
        SCOPED_TRACE(chip ? "chip" : "panel");
        const Image sent = panelImage(0x1234);
        port().replies[chip ? 'R' : 'Q'] = {{1000, bytesOf(sent)}};
        std::vector<std::string> args = {"--port", "/dev/ttyUSB5", path("out.k4")};
        if (chip) args.insert(args.begin(), "--chip");
        ASSERT_EQ(run("read", args), 0) << err_;
        Image expected = sent;
        purgeAsLoaded(expected);
        EXPECT_NE(expected, sent);  // the purge did something
        {
            std::ifstream in(path("out.k4"), std::ios::binary);
            const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(saved, bytesOf(expected));
        }  // closed, so that Windows lets it be removed
        EXPECT_EQ(devices_.back(), "/dev/ttyUSB5");
        EXPECT_EQ(err_, "");
        // The port is held from before the first command to after the last step.
        EXPECT_EQ(port().line.front(), "hold");
        EXPECT_EQ(port().line.back(), "release");
        fs::remove(path("out.k4"));
    }
}

// No reply, a short read or a lost line: the message, status 1, and no file.
TEST_F(CliTransfer, FailedReadWritesNoFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(FakePort&)> line;
        std::string message;
        bool namesPort = false;  // a failure of the port itself: the port is named after it
    };
    const std::string image = path("out.k4");
    for (const Case& c : {
             Case{"silent panel", {"--port", "COM1", image}, [](FakePort&) {}, "Нет связи с МВ4\n"},
             Case{"silent chip",
                  {"--chip", "--port", "COM1", image},
                  [](FakePort&) {},
                  "Нет связи с МВ4\n"},
             Case{"short",
                  {"--port", "COM1", image},
                  [](FakePort& p) {
                      p.replies['Q'] = {{100, std::vector<std::uint8_t>(Image::kSize)}};
                      p.readLimit = 100;
                  },
                  "Ошибка чтения\n"},
             Case{"lost line",
                  {"--port", "COM1", image},
                  [](FakePort& p) { p.hangUpAt = 700; },
                  "Нет связи с МВ4\n" + std::system_category().message(kLineLostError) + "\n",
                  true},
         }) {
        SCOPED_TRACE(c.name);
        fresh();
        c.line(port());
        EXPECT_EQ(run("read", c.args), 1);
        EXPECT_EQ(err_, c.message + (c.namesPort ? "Порт COM1 (" + devices_.back() + ")\n" : ""));
        EXPECT_FALSE(fs::exists(image));
    }
}

// An output that cannot be written is refused before the port is even made: status 1, the
// writer's reason, nothing on the line.
TEST_F(CliTransfer, ReadChecksItsOutputBeforeTheLine) {
    struct Case {
        std::string output;
        std::string reason;
    };
    fs::create_directory(dir_ / "folder");
    std::vector<Case> cases = {
        {path("folder"), OutputCheck(path("folder")).error()},
        {path("missing/out.k4"), OutputCheck(path("missing/out.k4")).error()},
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    cases.push_back({"/dev/full", std::strerror(ENOSPC)});
    cases.push_back({path("fifo"), "канал (FIFO) никто не читает"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ASSERT_FALSE(c.reason.empty());
        port().replies['Q'] = {{100, bytesOf(panelImage(0))}};
        EXPECT_EQ(run("read", {"--port", "COM1", c.output}), 1);
        EXPECT_EQ(err_, "Ошибка записи\n" + c.output + ": " + c.reason + "\n");
        EXPECT_TRUE(devices_.empty());
        EXPECT_TRUE(port().line.empty());
    }
#ifndef _WIN32
    // A folder the user may not write into (the superuser may write anywhere).
    fs::create_directory(dir_ / "closed");
    ::chmod(dir_.c_str(), 0755);
    ::chmod(path("closed").c_str(), 0555);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const int status = run("read", {"--port", "COM1", path("closed/out.k4")});
        const std::string report =
            std::to_string(status) + " " + std::to_string(port().line.size()) + " " + err_;
        [[maybe_unused]] const ssize_t n = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(report, "1 0 Ошибка записи\n" + path("closed/out.k4") +
                          ": нет права на запись в папку " + path("closed") + " (" +
                          std::strerror(EACCES) + ")\n");
#endif
}

// A save that still fails after the read (the folder went away, a folder took the file's
// name) keeps the image: in a new file beside the target, else in the temporary folder; the
// message says where. Status 1.
TEST_F(CliTransfer, FailedSaveAfterTheReadKeepsTheImage) {
    const Image sent = panelImage(0);
    Image expected = sent;
    purgeAsLoaded(expected);
    const fs::path temporary = dir_ / "tmp";
    fs::create_directory(temporary);
#ifdef _WIN32
    ::_putenv_s("TMP", temporary.string().c_str());
#else
    ::setenv("TMPDIR", temporary.c_str(), 1);
#endif
    struct Case {
        const char* what;
        std::string output;
        std::function<void()> meanwhile;  // while the image is on the line
        std::string kept;
    };
    fs::create_directory(dir_ / "sub");
    const Case cases[] = {
        {"folder taking the name", path("out.k4"), [&] { fs::create_directory(dir_ / "out.k4"); },
         path("out.rescue.k4")},
        {"folder gone", path("sub/out.k4"), [&] { fs::remove(dir_ / "sub"); },
         (temporary / "out.rescue.k4").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        port().replies['Q'] = {{100, bytesOf(sent)}};
        port().onWrite = c.meanwhile;
        EXPECT_EQ(run("read", {"--port", "COM1", c.output}), 1);
        EXPECT_EQ(err_.rfind("Ошибка записи\n" + c.output + ": ", 0), 0u) << err_;
        EXPECT_NE(err_.find("\nПрочитанный образ сохранен в " + c.kept + "\n"), std::string::npos)
            << err_;
        std::ifstream in(c.kept, std::ios::binary);
        const std::vector<std::uint8_t> kept{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(kept, bytesOf(expected));
    }
#ifdef _WIN32
    ::_putenv_s("TMP", "");
#else
    ::unsetenv("TMPDIR");
#endif
}

// The file is loaded as the window loads it (code, purge) and its configuration area sent.
TEST_F(CliTransfer, WriteSendsTheLoadedFile) {
    const Image file = panelImage(0x4321);
    ASSERT_EQ(saveSettingsFile(path("in.k4"), file), "");
    Image expected = file;
    purgeAsLoaded(expected);

    EXPECT_EQ(run("write", {"--chip", "--port", "COM2", "--code", "4321", path("in.k4")}), 0)
        << err_;
    ASSERT_EQ(port().sent.size(), 0x3000u);
    EXPECT_TRUE(std::equal(port().sent.begin(), port().sent.end(), expected.data()));

    fresh();
    EXPECT_EQ(run("write", {"--chip", "--port", "COM2", path("in.k4")}), 1);
    EXPECT_EQ(err_, "Не тот код доступа\n");
    EXPECT_TRUE(port().line.empty());
}

// A file with no module in any slot is refused before the port is opened, unless asked for.
TEST_F(CliTransfer, WriteOfAModulelessFileTakesAllowEmpty) {
    ASSERT_EQ(saveSettingsFile(path("empty.k4"), Image{}), "");
    EXPECT_EQ(run("write", {"--port", "COM1", path("empty.k4")}), 1);
    EXPECT_NE(err_.find("нет ни одного модуля"), std::string::npos) << err_;
    EXPECT_NE(err_.find("--allow-empty"), std::string::npos) << err_;
    EXPECT_TRUE(devices_.empty());
    EXPECT_TRUE(port().line.empty());

    EXPECT_EQ(run("write", {"--chip", "--port", "COM1", "--allow-empty", path("empty.k4")}), 0)
        << err_;
    EXPECT_EQ(port().sent.size(), 0x3000u);
}

// --verify reads back: equal is status 0, a spoiled byte status 1 with its place named; a
// write error is the port's message and status 1.
TEST_F(CliTransfer, WriteVerifyAndWriteErrors) {
    const Image file = panelImage(0);
    ASSERT_EQ(saveSettingsFile(path("in.k4"), file), "");
    Image stored = file;
    purgeAsLoaded(stored);

    port().replies['E'] = {{100, {0x06}}};
    port().replies['Q'] = {{1000, bytesOf(stored)}};
    EXPECT_EQ(run("write", {"--port", "COM1", "--verify", path("in.k4")}), 0) << err_;
    EXPECT_EQ(err_, "Запись проверена\n");

    stored.setByte(region::kSlotTable, stored.byte(region::kSlotTable) ^ 1);
    fresh();
    port().replies['E'] = {{100, {0x06}}};
    port().replies['Q'] = {{1000, bytesOf(stored)}};
    EXPECT_EQ(run("write", {"--port", "COM1", "--verify", path("in.k4")}), 1);
    EXPECT_NE(err_.find("1 байт отличается\nСлоты\n  слот 1: "), std::string::npos) << err_;

    fresh();
    port().onWrite = [] { throw EWriteError(kTimedOutError); };
    EXPECT_EQ(run("write", {"--chip", "--port", "COM1", path("in.k4")}), 1);
    EXPECT_EQ(err_.rfind("Unable to write to port: " + std::to_string(kTimedOutError) + " (", 0),
              0u)
        << err_;
    // The port's failure names the port as given and its device.
    EXPECT_NE(err_.find("\nПорт COM1 (" + devices_.back() + ")\n"), std::string::npos) << err_;
}

#ifndef _WIN32
// Ctrl+C during the read-back of --verify: the write went, nothing was checked, and a script
// that asked for the check sees status 1.
TEST_F(CliTransfer, AStoppedReadBackIsNotACheckedWrite) {
    ASSERT_EQ(saveSettingsFile(path("in.k4"), panelImage(0)), "");
    bool interrupted = false;
    clock_.sleeps = [&](long now) {
        if (now > 25000 && !interrupted) {  // the blocks take about 19.3 s
            interrupted = true;
            ::raise(SIGINT);
        }
    };
    EXPECT_EQ(run("write", {"--chip", "--verify", "--port", "COM1", path("in.k4")}), 1);
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(port().sent.size(), 0x3000u);
    EXPECT_EQ(err_, "Запись выполнена, проверка записи прервана.\n");
}
#endif

TEST_F(CliTransfer, PortNamesAndWrongCalls) {
#ifdef _WIN32
    // Windows names every port itself; by-id folders are Linux's.
    EXPECT_EQ(resolvePort("\\\\.\\COM7", setup_.folders), "\\\\.\\COM7");
    EXPECT_EQ(resolvePort("COM12", setup_.folders), "\\\\.\\COM12");
    ::_putenv_s("R4IREV_COM4", "\\\\.\\COM20");
    EXPECT_EQ(resolvePort("com4", setup_.folders), "\\\\.\\COM20");
    ::_putenv_s("R4IREV_COM4", "");
    EXPECT_EQ(resolvePort("COM4", setup_.folders), "\\\\.\\COM4");

    EXPECT_EQ(run("ports", {}), 0);
    EXPECT_NE(out_.find("COM1  "), std::string::npos);
    EXPECT_NE(out_.find("COM9  \\\\.\\COM9\n"), std::string::npos) << out_;
#else
    fs::create_symlink("/dev/null", dir_ / "by-id" / "usb-FTDI_FT232R_0001-if00-port0");
    const std::string byId = path("by-id/usb-FTDI_FT232R_0001-if00-port0");
    EXPECT_EQ(resolvePort("usb-FTDI_FT232R_0001-if00-port0", setup_.folders), byId);
    EXPECT_EQ(resolvePort("USB: FTDI FT232R 0001", setup_.folders), byId);
    EXPECT_EQ(resolvePort("/dev/pts/7", setup_.folders), "/dev/pts/7");
    ::setenv("R4IREV_COM4", "/dev/pts/9", 1);
    EXPECT_EQ(resolvePort("COM4", setup_.folders), "/dev/pts/9");
    ::unsetenv("R4IREV_COM4");
    EXPECT_EQ(resolvePort("COM4", setup_.folders), "/dev/ttyS3");

    EXPECT_EQ(run("ports", {}), 0);
    EXPECT_NE(out_.find("COM1  "), std::string::npos);
    EXPECT_NE(out_.find("COM9  /dev/ttyS8\n"), std::string::npos);
    EXPECT_NE(out_.find("USB: FTDI FT232R 0001  " + byId + " (/dev/null)\n"), std::string::npos)
        << out_;

#endif

    for (const auto& [command, args] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"read", {path("x.k4")}},
             {"read", {"--port", "COM0", path("x.k4")}},
             {"read", {"--port", "Nothing", path("x.k4")}},
             {"read", {"--port", "COM1"}},
             {"write", {"--port", "COM1", "--verify", "--verify", path("x.k4")}},
             {"write", {"--port", "COM1", "--code", "12", path("x.k4")}},
             {"ports", {"extra"}},
         }) {
        EXPECT_EQ(run(command, args), 2) << command << " " << args[0];
        EXPECT_TRUE(devices_.empty());
    }
}

}  // namespace
}  // namespace r4::test
