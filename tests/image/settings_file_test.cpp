#include "image/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image/access_code.h"
#include "image/regions.h"
#include "temporary_dir.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public test::TemporaryDirTest {
  protected:
    std::string writeBytes(const std::string& name, std::size_t size, std::uint8_t fill,
                           std::uint16_t code = 0) {
        std::string bytes(size, static_cast<char>(fill));
        if (size > region::kAccessCode + 1) {
            bytes[region::kAccessCode] = static_cast<char>(code & 0xFF);
            bytes[region::kAccessCode + 1] = static_cast<char>(code >> 8);
        }
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(SettingsFile, ShortMissingAndLongFiles) {
    Image image;
    EXPECT_EQ(loadSettingsFile(writeBytes("short.k4", 32767, 0x11), image), LoadStatus::ReadError);
    EXPECT_EQ(loadSettingsFile((dir_ / "missing.k4").string(), image), LoadStatus::ReadError);
    EXPECT_EQ(loadSettingsFile(dir_.string(), image), LoadStatus::ReadError);  // a folder
    EXPECT_EQ(image, Image());

    std::string path = writeBytes("long.k4", 32769, 0x11);
    EXPECT_EQ(loadSettingsFile(path, image), LoadStatus::Loaded);
    EXPECT_EQ(image.byte(0x7FFF), 0x11);
    EXPECT_EQ(image.byte(0), 0x11);
}

#ifndef _WIN32
// Anything but a regular file is refused with its kind, at once: a FIFO with no writer would
// otherwise block the read for ever (the child's alarm ends such a hang as a failure).
// Windows has no FIFO in the file system and no fork: its own cases follow.
TEST_F(SettingsFile, NonRegularFilesAreRefusedAtOnceWithTheReason) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo.k4").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir_ / "null.k4");
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {(dir_ / "fifo.k4").string(), "Ошибка чтения: это канал (FIFO)"},
        {(dir_ / "null.k4").string(), "Ошибка чтения: это устройство"},
        {dir_.string(), "Ошибка чтения: это папка"},
        {(dir_ / "missing.k4").string(), std::string("Ошибка чтения: ") + std::strerror(ENOENT)},
        {writeBytes("short.k4", 100, 0), "Ошибка чтения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(1);
            Image image;
            std::string reason;
            const bool refused = loadSettingsFile(c.path, image, reason) == LoadStatus::ReadError &&
                                 loadStatusMessage(LoadStatus::ReadError, reason) == c.message &&
                                 image == Image();
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "hung or crashed: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong status or message";
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.k4"));
}
#else
// A folder, a device and a pipe are named for what they are; a missing file gets the
// system's own words.
TEST_F(SettingsFile, NonRegularFilesAreRefusedWithTheReason) {
    const std::string pipe = "\\\\.\\pipe\\r4irev-" + std::to_string(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {pipe, "Ошибка чтения: это канал (FIFO)"},
        {"NUL", "Ошибка чтения: это устройство"},
        {dir_.string(), "Ошибка чтения: это папка"},
        {(dir_ / "missing.k4").string(),
         "Ошибка чтения: " + std::system_category().message(ERROR_FILE_NOT_FOUND)},
        {writeBytes("short.k4", 100, 0), "Ошибка чтения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Image image;
        std::string reason;
        EXPECT_EQ(loadSettingsFile(c.path, image, reason), LoadStatus::ReadError);
        EXPECT_EQ(loadStatusMessage(LoadStatus::ReadError, reason), c.message);
        EXPECT_EQ(image, Image());
    }
    ::CloseHandle(server);
}

// Read in binary mode: CR LF and Ctrl-Z are bytes like any other.
TEST_F(SettingsFile, LineEndsAndCtrlZAreKept) {
    Image image;
    const std::string path = writeBytes("text-like.k4", 32768, 0x1A);
    std::string bytes(32768, '\x1A');
    bytes[0] = '\r';
    bytes[1] = '\n';
    bytes[region::kAccessCode] = bytes[region::kAccessCode + 1] = 0;
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(loadSettingsFile(path, image), LoadStatus::Loaded);
    EXPECT_EQ(image.byte(0), '\r');
    EXPECT_EQ(image.byte(1), '\n');
    EXPECT_EQ(image.byte(0x7FFF), 0x1A);
}
#endif

TEST_F(SettingsFile, AccessCodeIsTheKey) {
    Image image;
    const std::string coded = writeBytes("coded.k4", 32768, 0x22, 0x1234);
    EXPECT_EQ(loadSettingsFile(coded, image), LoadStatus::WrongCode);
    EXPECT_EQ(image, Image());
    EXPECT_EQ(loadStatusMessage(LoadStatus::WrongCode), "Не тот код доступа");
    EXPECT_EQ(loadStatusMessage(LoadStatus::ReadError), "Ошибка чтения");

    image.setWordLE(region::kAccessCode, packAccessCode("1234"));
    EXPECT_EQ(loadSettingsFile(coded, image), LoadStatus::Loaded);
    EXPECT_EQ(image.byte(0x100), 0x22);
    EXPECT_EQ(loadSettingsFile(writeBytes("zero.k4", 32768, 0, 0), image), LoadStatus::WrongCode);
}

TEST_F(SettingsFile, SaveThenLoadIsByteIdentical) {
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>(i * 7));
    const std::string path = (dir_ / "out.k4").string();
    ASSERT_EQ(saveSettingsFile(path, image), "");
    EXPECT_EQ(fs::file_size(path), Image::kSize);
    Image loaded;
    loaded.setWordLE(region::kAccessCode, image.wordLE(region::kAccessCode));
    ASSERT_EQ(loadSettingsFile(path, loaded), LoadStatus::Loaded);
    EXPECT_EQ(loaded, image);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, FailedSaveReportsAndKeepsTheOldFile) {
    EXPECT_NE(saveSettingsFile((dir_ / "no-such-folder" / "x.k4").string(), Image()), "");
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to make a write fail part way";
#else
    const std::string path = writeBytes("old.k4", 32768, 0x33);
    // Files may grow to 1000 bytes only: the write of the image fails part way.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = saveSettingsFile(path, Image());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(error, "");
    Image image;
    image.setWordLE(region::kAccessCode, 0);
    ASSERT_EQ(loadSettingsFile(path, image), LoadStatus::Loaded);
    EXPECT_EQ(image.byte(0), 0x33);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left behind";
#endif
}

TEST(AccessCode, PackAndShow) {
    EXPECT_EQ(packAccessCode("1234"), 0x1234);
    EXPECT_EQ(packAccessCode("9870"), 0x9870);
    EXPECT_EQ(packAccessCode("12_4"), 0);
    EXPECT_EQ(packAccessCode("123"), 0);
    EXPECT_EQ(packAccessCode("12A4"), 0);
    EXPECT_EQ(accessCodeText(0x0593), "0593");
    EXPECT_EQ(accessCodeText(0xFFFF), "FFFF");
}

}  // namespace
}  // namespace r4
