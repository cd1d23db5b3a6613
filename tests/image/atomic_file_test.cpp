#include "image/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "temporary_dir.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

std::string replace(const fs::path& path, const std::string& bytes) {
    return replaceFile(path.string(), bytes.data(), bytes.size());
}

// Runs `write` in a child process, prepared by `prepare`, and returns what it returned. A
// child that hangs is ended by its alarm, which fails the test instead of hanging it.
std::string inChild(const std::function<void()>& prepare,
                    const std::function<std::string()>& write) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        ::alarm(10);
        prepare();
        const std::string result = write();
        (void)!::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return result;
}

// The superuser may write anything (as with cp); the refusals are checked as "nobody".
void dropPrivileges() {
    if (::geteuid() != 0) return;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
}

class AtomicFile : public test::TemporaryDirTest {
  protected:
    // A child that drops to another user must still reach the folder.
    void SetUp() override { ::chmod(dir_.c_str(), 0755); }

    // Everything in the folder and below, sorted: a write must leave no temporary file.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            names.push_back(e.path().lexically_relative(dir_));
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(AtomicFile, RegularFilesAndLinksToThem) {
    const mode_t mask = ::umask(022);
    const std::string longName(255, 'n');
    const std::string cyrillic1251 = "\xCE\xF2\xF7\xE5\xF2.txt";  // "Отчет" in code page 1251
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string written;   // the name given to the writer
        std::string replaced;  // the regular file that must then hold the bytes
        mode_t mode;
        Names after;
    };
    const Case cases[] = {
        {"new file", [] {}, "new.txt", "new.txt", 0644, {"new.txt"}},
        {"mode kept",
         [&] { writeBytes(dir_ / "old.k4", "old", 0600); },
         "old.k4",
         "old.k4",
         0600,
         {"old.k4"}},
        {"link to a file",
         [&] {
             writeBytes(dir_ / "real.k4", "old", 0640);
             fs::create_symlink("real.k4", dir_ / "link.k4");
         },
         "link.k4",
         "real.k4",
         0640,
         {"link.k4", "real.k4"}},
        {"link to a link in a sub-folder",
         [&] {
             fs::create_directory(dir_ / "sub");
             writeBytes(dir_ / "sub" / "real.k4", "old", 0604);
             fs::create_symlink("real.k4", dir_ / "sub" / "inner");
             fs::create_symlink(dir_ / "sub" / "inner", dir_ / "outer");
         },
         "outer",
         "sub/real.k4",
         0604,
         {"outer", "sub", "sub/inner", "sub/real.k4"}},
        {"dangling link creates its target",
         [&] { fs::create_symlink("made.txt", dir_ / "l"); },
         "l",
         "made.txt",
         0644,
         {"l", "made.txt"}},
        {"name of 255 bytes",
         [&] { writeBytes(dir_ / longName, "old", 0600); },
         longName,
         longName,
         0600,
         {longName}},
        {"name of 243 bytes",
         [] {},
         longName.substr(0, 243),
         longName.substr(0, 243),
         0644,
         {longName.substr(0, 243)}},
        {"name that is not UTF-8", [] {}, cyrillic1251, cyrillic1251, 0644, {cyrillic1251}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.prepare();
        ASSERT_EQ(replace(dir_ / c.written, "new bytes"), "");
        EXPECT_EQ(readBytes(dir_ / c.replaced), "new bytes");
        EXPECT_TRUE(S_ISREG(modeOf(dir_ / c.replaced)));
        EXPECT_EQ(modeOf(dir_ / c.replaced) & 07777, c.mode);
        EXPECT_EQ(fs::is_symlink(dir_ / c.written), c.written != c.replaced);
        EXPECT_EQ(entries(), c.after);
    }
    ::umask(mask);
}

TEST_F(AtomicFile, DevicesAndPipesAreWrittenInPlace) {
    // /dev/null through a link: the device is written, nothing is created beside either.
    fs::create_symlink("/dev/null", dir_ / "null");
    EXPECT_EQ(replace(dir_ / "null", "gone"), "");
    EXPECT_TRUE(fs::is_symlink(dir_ / "null"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(entries(), Names{"null"});

    // A FIFO with a reader gets the bytes and stays a FIFO. The reader is opened first and
    // read afterwards: the bytes fit in the pipe, and a wrong writer cannot hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const int reader = ::open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(replace(dir_ / "fifo", "through the fifo"), "");
    char received[32] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 16);
    ::close(reader);
    EXPECT_STREQ(received, "through the fifo");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_EQ(entries(), (Names{"fifo", "null"}));

    // A descriptor's name in /proc, as /dev/stdout is, leading to a pipe.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_EQ(replace("/proc/self/fd/" + std::to_string(pipe[1]), "piped"), "");
    ::close(pipe[1]);
    char buffer[16] = {};
    EXPECT_EQ(::read(pipe[0], buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "piped");
    ::close(pipe[0]);

    // A folder is no file to write.
    fs::create_directory(dir_ / "folder");
    EXPECT_EQ(replace(dir_ / "folder", "x"), std::strerror(EISDIR));
}

TEST_F(AtomicFile, RefusesWhatTheUserMayNotWrite) {
    writeBytes(dir_ / "readonly.txt", "old", 0444);
    ::chmod(dir_.c_str(), 0777);
    const std::string file =
        inChild(dropPrivileges, [&] { return replace(dir_ / "readonly.txt", "new"); });
    EXPECT_NE(file.find("нет права на запись в файл"), std::string::npos) << file;
    EXPECT_NE(file.find(std::strerror(EACCES)), std::string::npos) << file;
    EXPECT_EQ(readBytes(dir_ / "readonly.txt"), "old");

    ::chmod(dir_.c_str(), 0555);
    const std::string folder =
        inChild(dropPrivileges, [&] { return replace(dir_ / "new.txt", "new"); });
    EXPECT_EQ(folder,
              "нет права на запись в папку " + dir_.string() + " (" + std::strerror(EACCES) + ")");
    EXPECT_EQ(entries(), Names{"readonly.txt"});

    // The superuser writes a read-only file as cp would; it keeps its mode and its owner.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir_ / "readonly.txt").c_str(), 65534, 65534), 0);
        EXPECT_EQ(replace(dir_ / "readonly.txt", "root's"), "");
        EXPECT_EQ(readBytes(dir_ / "readonly.txt"), "root's");
        struct stat st {};
        ::stat((dir_ / "readonly.txt").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

// What the writer would refuse is refused by the check first, in the same words; what it
// would write is let through. Run as an ordinary user, for whom permissions count.
TEST_F(AtomicFile, OutputCheckRefusesWhatTheWriterWould) {
    const std::string noReader = "канал (FIFO) никто не читает";
    const std::string folderDenied = "нет права на запись в папку " + (dir_ / "closed").string() +
                                     " (" + std::strerror(EACCES) + ")";
    struct Case {
        std::string path;
        std::string error;  // empty: writable
    };
    fs::create_directory(dir_ / "folder");
    fs::create_directory(dir_ / "closed");
    writeBytes(dir_ / "closed" / "old.k4", "old", 0666);
    writeBytes(dir_ / "readonly.k4", "old", 0444);
    writeBytes(dir_ / "old.k4", "old", 0666);
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0666), 0);
    fs::create_symlink("folder/new.k4", dir_ / "link.k4");
    fs::create_symlink("missing/new.k4", dir_ / "dangling.k4");
    for (const char* open : {"", "folder", "fifo"}) ::chmod((dir_ / open).c_str(), 0777);
    ::chmod((dir_ / "closed").c_str(), 0555);
    const Case cases[] = {
        {(dir_ / "new.k4").string(), ""},
        {(dir_ / "old.k4").string(), ""},
        {(dir_ / "link.k4").string(), ""},
        {"/dev/null", ""},
        {(dir_ / "folder").string(), std::strerror(EISDIR)},
        {(dir_ / "missing" / "new.k4").string(), std::strerror(ENOENT)},
        {(dir_ / "dangling.k4").string(), std::strerror(ENOENT)},
        {(dir_ / "old.k4" / "new.k4").string(), std::strerror(ENOTDIR)},
        {(dir_ / "closed" / "new.k4").string(), folderDenied},
        // Replacing a file makes a new one beside it.
        {(dir_ / "closed" / "old.k4").string(), folderDenied},
        {(dir_ / "readonly.k4").string(),
         std::string("нет права на запись в файл (") + std::strerror(EACCES) + ")"},
        {"/dev/full", std::strerror(ENOSPC)},
        {(dir_ / "fifo").string(), noReader},
        {"", std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string checked = inChild(dropPrivileges, [&] {
            const OutputCheck check(c.path);
            return check.writable() ? std::string("writable") : check.error();
        });
        EXPECT_EQ(checked, c.error.empty() ? "writable" : c.error);
        if (c.error.empty()) continue;
        // The writer agrees (the superuser's writer aside, who may write anything).
        const std::string written = inChild(dropPrivileges, [&] {
            const std::string error = replaceFile(c.path, "x", 1);
            return error.empty() ? std::string("written") : error;
        });
        EXPECT_EQ(written, c.error);
    }
    EXPECT_EQ(readBytes(dir_ / "readonly.k4"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "new.k4"));
}

// A FIFO with a reader: the check keeps a writer on it, so the reader gets the bytes written
// after the check and sees their end only when the check is gone.
TEST_F(AtomicFile, OutputCheckKeepsAFifoOpenUntilTheWrite) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    char buffer[16] = {};
    {
        const OutputCheck check(fifo.string());
        ASSERT_TRUE(check.writable()) << check.error();
        EXPECT_EQ(replace(fifo, "image"), "");
        EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
        // Still a writer: no end of data yet.
        EXPECT_EQ(::read(reader, buffer, sizeof buffer), -1);
        EXPECT_EQ(errno, EAGAIN);
    }
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, 5), "image");
}

// A save that failed keeps the bytes in a new file: beside the target, under the next free
// name, or in the temporary folder when the target's folder takes nothing or is a device's.
TEST_F(AtomicFile, RescueCopyIsANewFileBesideOrInTheTemporaryFolder) {
    const fs::path temporary = dir_ / "tmp";
    fs::create_directory(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    writeBytes(dir_ / "out.rescue.k4", "older rescue");
    EXPECT_EQ(saveRescueCopy((dir_ / "out.k4").string(), "bytes", 5),
              (dir_ / "out.rescue-2.k4").string());
    EXPECT_EQ(readBytes(dir_ / "out.rescue-2.k4"), "bytes");
    EXPECT_EQ(readBytes(dir_ / "out.rescue.k4"), "older rescue");
    EXPECT_EQ(saveRescueCopy((dir_ / "image").string(), "b", 1),
              (dir_ / "image.rescue.k4").string());
    EXPECT_EQ(saveRescueCopy((dir_ / "missing" / "out.k4").string(), "b", 1),
              (temporary / "out.rescue.k4").string());
    EXPECT_EQ(saveRescueCopy("/dev/full", "b", 1), (temporary / "full.rescue.k4").string());
    EXPECT_EQ(readBytes(temporary / "full.rescue.k4"), "b");
    ::unsetenv("TMPDIR");
}

TEST_F(AtomicFile, FileSizeLimitIsAWriteErrorAndLeavesTheOldFile) {
    writeBytes(dir_ / "old.k4", std::string(100, 'o'), 0600);
    const std::string error = inChild(
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &small);
        },
        [&] { return replace(dir_ / "old.k4", std::string(32768, 'n')); });
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(readBytes(dir_ / "old.k4"), std::string(100, 'o'));
    EXPECT_EQ(entries(), Names{"old.k4"});
}

// A writer killed in the middle (here by SIGXFSZ, left at its default) leaves nothing
// behind where the file system offers unnamed new files.
TEST_F(AtomicFile, WriterKilledMidwayLeavesNoCopy) {
    const int probe = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "no O_TMPFILE here: " << std::strerror(errno);
    ::close(probe);
    writeBytes(dir_ / "old.k4", "old", 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit small{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        replace(dir_ / "old.k4", std::string(32768, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readBytes(dir_ / "old.k4"), "old");
    EXPECT_EQ(entries(), Names{"old.k4"});
}

}  // namespace
}  // namespace r4
