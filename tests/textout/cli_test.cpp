#include "app/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "fixtures.h"
#include "image/settings_file.h"
#include "temporary_dir.h"
#include "textout/archive.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace r4::test;

// One line in code page 1251, without its line end.
std::string cp1251(const std::string& line) {
    const std::string bytes = r4::encodeCp1251Lines({line}).bytes;
    return bytes.substr(0, bytes.size() - 2);
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    bool handled = false;
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    Outcome o;
    std::ostringstream out, err;
    o.status = r4::runCommandLine(args, o.handled, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// A small configuration: МШС1 in slot 1, zone 1 with loops 1 and 9, a key in zone 1,
// МР1's relay 1 driven by loop 1 while no slot holds МР1, and one archive record.
r4::Image sample(std::uint16_t code) {
    r4::Image image;
    setSlot(image, 1, 3, 0);
    setLoops(image, zoneAt(1), {1, 9});
    putKey(image, 3, {1, 2, 3, 4, 5, 6}, 0, 0);
    setRelay(image, 1, 3, 10, {1});
    image.setWordLE(r4::region::kAccessCode, code);
    image.setWordBE(r4::region::kArchivePointer, 0x3000);
    const std::uint8_t record[16] = {0x0C, 0x03, 0x08, 0x05, 0x00, 0x62, 0x01};
    for (std::size_t i = 0; i < 16; ++i) image.setByte(r4::region::kArchive + 16 + i, record[i]);
    return image;
}

class Cli : public r4::test::TemporaryDirTest {
  protected:
    std::string save(const r4::Image& image, const std::string& name = "panel.k4") {
        const fs::path path = dir_ / name;
        EXPECT_EQ(r4::saveSettingsFile(path.string(), image), "");
        return path.string();
    }
};

// No arguments, the toolkit's options and one existing settings file start the window.
TEST_F(Cli, LeavesTheWindowAndAFileToTheGui) {
    const std::string file = save(sample(0));
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"-platform", "offscreen"},
                                                 {file},
                                                 {"-platform", "offscreen", file},
                                                 {"--style=Fusion", "-reverse", file}}) {
        const Outcome o = run(args);
        EXPECT_FALSE(o.handled);
        EXPECT_EQ(o.out + o.err, "");
    }
}

// A name ending in ".k4" in any case, a path, or anything after "--" goes to the window, which
// says what is wrong with it; the name is handed over as given.
TEST_F(Cli, HandsSettingsFileNamesToTheWindow) {
    const std::string folder = dir_.string();
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    for (const Case& c :
         {Case{{"missing.k4"}, "missing.k4"}, Case{{"SITE.K4"}, "SITE.K4"}, Case{{folder}, folder},
          Case{{"site/config"}, "site/config"}, Case{{"--", "-x.k4"}, "-x.k4"},
          Case{{"-platform", "offscreen", "--", "report"}, "report"}}) {
        SCOPED_TRACE(c.file);
        bool handled = true;
        std::string file;
        std::ostringstream out, err;
        r4::runCommandLine(c.args, handled, out, err, &file);
        EXPECT_FALSE(handled);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(out.str() + err.str(), "");
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-x.k4"}, {"--"}, {"a.k4", "b.k4"}, {"--", "a.k4", "b"}}) {
        const Outcome o = run(args);
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.status, 2);
    }
}

// r4irev-cli's usage names r4irev-cli and offers no window.
TEST(CliCall, UsageNamesTheProgram) {
    bool handled = false;
    std::ostringstream out, err;
    EXPECT_EQ(r4::runCommandLine({"--help"}, handled, out, err, nullptr, "r4irev-cli"), 0);
    const std::string usage = out.str();
    EXPECT_NE(usage.find("  r4irev-cli report  ФАЙЛ.k4"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("r4irev "), std::string::npos) << usage;
    EXPECT_EQ(usage.find("программа настройки"), std::string::npos) << usage;
}

// Anything else never reaches the window: usage and status 2.
TEST_F(Cli, UnknownNamesAndOptionsGiveUsage) {
    const std::string file = save(sample(0));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"bogus"},
                                                 {"--nope"},
                                                 {"-platform"},
                                                 {"read"},
                                                 {file, "extra"},
                                                 {"-platform", "offscreen", "bogus"}}) {
        const Outcome o = run(args);
        SCOPED_TRACE(args[0]);
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("r4irev read"), std::string::npos);
        EXPECT_EQ(o.out, "");
    }
}

TEST(CliCall, HelpListsEverySubcommand) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"report", "--help"}}) {
        const Outcome o = run(args);
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.status, 0);
        for (const char* word :
             {"r4irev report", "r4irev archive", "r4irev read", "r4irev write", "r4irev ports",
              "--port", "--verify", "--chip", "--code", "-o", "--help"})
            EXPECT_NE(o.out.find(word), std::string::npos) << word;
    }
}

TEST(CliCall, WrongCallsGiveUsageAndStatusTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"report"},
             {"archive", "a.k4", "b.k4"},
             {"report", "a.k4", "--code"},
             {"report", "a.k4", "--code", "123"},
             {"report", "a.k4", "--code", "12a4"},
             {"report", "a.k4", "--code", "12345"},
             {"report", "a.k4", "--code", "1234", "--code", "1234"},
             {"report", "a.k4", "-o"},
             {"report", "a.k4", "-o", ""},
             {"report", "a.k4", "--out", "x"},
             {"report", ""},
             {"report", "--", ""},
             {"report", "a.k4", "--", "-o", "x"},
         }) {
        const Outcome o = run(args);
        SCOPED_TRACE(o.err);
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("r4irev report"), std::string::npos);
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(Cli, LoadFailuresGiveTheProgramsMessage) {
    const fs::path shortFile = dir_ / "short.k4";
    std::ofstream(shortFile) << std::string(r4::Image::kSize - 1, '\0');
    const std::string coded = save(sample(0x1234));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
#ifdef _WIN32
    const std::string missing = std::system_category().message(ERROR_FILE_NOT_FOUND);
#else
    const std::string missing = "No such file or directory";
#endif
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    for (const Case& c : {
             Case{{"report", (dir_ / "none.k4").string()}, "Ошибка чтения: " + missing + "\n"},
             Case{{"report", dir_.string()}, "Ошибка чтения: это папка\n"},
             Case{{"archive", shortFile.string()}, "Ошибка чтения\n"},
             Case{{"report", coded}, "Не тот код доступа\n"},
             Case{{"archive", coded, "--code", "1235"}, "Не тот код доступа\n"},
         }) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.message);
    }
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(dir_ / "report.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "arj.txt"));
}

TEST_F(Cli, ReportIsWhatTheMenuWritesAfterTheLoad) {
    const std::string file = save(sample(0x1234));
    const fs::path output = dir_ / "out";
    fs::create_directory(output);
    const Outcome o = run({"report", file, "--code", "1234", "-o", (output / "r.txt").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out + o.err, "");

    r4::Image expected = sample(0x1234);
    r4::purgeAsLoaded(expected);
    const std::string bytes = readBytes(output / "r.txt");
    EXPECT_EQ(bytes, r4::encodeCp1251Lines(r4::reportLines(expected)).bytes);
    // The purge ran: loop 9 of the absent МШС2 left the zone, МР1's relay was cleared.
    EXPECT_NE(bytes.find(cp1251("зона 001 Шлейфы: 1\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(cp1251(" 003 Код:060504030201 Зона   001")), std::string::npos);
    EXPECT_EQ(bytes.find(cp1251(" Реле 1")), std::string::npos);
}

TEST_F(Cli, ArchiveGoesToArjTxtInTheCurrentFolder) {
    const std::string file = save(sample(0x0000));
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Outcome o = run({"archive", file});
    fs::current_path(before);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(dir_ / "arj.txt"),
              r4::encodeCp1251Lines(
                  {" 0001 Дата: 003/012 Время: 008:005:000 тревога-сработка             Шлейфы: 1"})
                  .bytes);
}

TEST_F(Cli, ReportGoesToReportTxtInTheCurrentFolder) {
    const std::string file = save(r4::Image{});
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Outcome o = run({"report", file});
    fs::current_path(before);
    ASSERT_EQ(o.status, 0) << o.err;
    r4::Image expected;
    r4::purgeAsLoaded(expected);
    EXPECT_EQ(readBytes(dir_ / "report.txt"),
              r4::encodeCp1251Lines(r4::reportLines(expected)).bytes);
}

TEST_F(Cli, WriteFailureGivesTheFileError) {
    const std::string file = save(r4::Image{});
    const std::string target = (dir_ / "missing" / "arj.txt").string();
    const Outcome o = run({"archive", file, "-o", target});
    EXPECT_EQ(o.status, 1);
#ifdef _WIN32
    const std::string reason = std::system_category().message(ERROR_PATH_NOT_FOUND);
#else
    const std::string reason = std::strerror(ENOENT);
#endif
    EXPECT_EQ(o.err, r4::textFileErrorMessage(target, reason) + "\n");
}

}  // namespace

namespace {

TEST(CliCall, EmptyFileNameIsAMissingFile) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report", ""}, {"archive", "--", ""}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.rfind("r4irev: не указан файл настроек\n", 0), 0u) << o.err;
    }
}

#ifndef _WIN32
// The program itself with its output on /dev/null or /dev/full and a file size limit: fork,
// exec, rlimit and those devices are POSIX's.

// Runs the built program with standard output sent to `out` and the file-size limit
// `sizeLimit` (none when 0); the exit status and standard error.
struct ProgramRun {
    int status = -1;
    std::string err;
};
ProgramRun runProgram(const std::vector<std::string>& args, const char* out, rlim_t sizeLimit = 0) {
    const char* bin = std::getenv("R4IREV_BIN_DIR");
    ProgramRun r;
    if (bin == nullptr) return r;
    int errPipe[2];
    if (::pipe(errPipe) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        const int fd = ::open(out, O_WRONLY);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(errPipe[1], 2) < 0) ::_exit(99);
        if (sizeLimit != 0) {
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string program = std::string(bin) + "/r4irev";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(98);
    }
    ::close(errPipe[1]);
    char buffer[512];
    ssize_t n;
    while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0)
        r.err.append(buffer, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

TEST(CliProgram, HelpThatCannotBeWrittenFails) {
    if (std::getenv("R4IREV_BIN_DIR") == nullptr) GTEST_SKIP() << "R4IREV_BIN_DIR not set";
    EXPECT_EQ(runProgram({"--help"}, "/dev/null").status, 0);
    const ProgramRun full = runProgram({"--help"}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find(std::strerror(ENOSPC)), std::string::npos) << full.err;
}

TEST_F(Cli, FileSizeLimitIsAWriteErrorNotASignal) {
    if (std::getenv("R4IREV_BIN_DIR") == nullptr) GTEST_SKIP() << "R4IREV_BIN_DIR not set";
    const std::string file = save(sample(0));
    std::ofstream(dir_ / "report.txt") << "old";
    const ProgramRun r =
        runProgram({"report", file, "-o", (dir_ / "report.txt").string()}, "/dev/null", 100);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        r4::textFileErrorMessage((dir_ / "report.txt").string(), std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(readBytes(dir_ / "report.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

#endif

// Runs `call` with descriptor 1 sent to `path`.
template <typename Call>
auto withStandardOutput(const fs::path& path, Call call) {
    std::fflush(stdout);
#ifdef _WIN32
    // The program writes "-" to the standard output handle.
    const HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE file =
        ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::SetStdHandle(STD_OUTPUT_HANDLE, file);
    auto result = call();
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved);
    ::CloseHandle(file);
#else
    const int saved = ::dup(1);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(fd, 1);
    ::close(fd);
    auto result = call();
    ::dup2(saved, 1);
    ::close(saved);
#endif
    return result;
}

TEST_F(Cli, OutputThatIsTheInputIsRefusedAndNothingTouched) {
    const r4::Image image = sample(0);
    const std::string file = save(image);
    const std::string before = readBytes(file);
    fs::create_hard_link(file, dir_ / "hard.k4");
#ifdef _WIN32
    // A symbolic link needs a privilege Windows users do not have: the hard link stands in.
    const fs::path link = dir_ / "hard.k4";
#else
    const fs::path link = dir_ / "link.k4";
    fs::create_symlink(file, link);
#endif
    for (const fs::path& output :
         {fs::path(file), link, dir_ / "hard.k4", dir_ / "." / "panel.k4"}) {
        for (const char* command : {"report", "archive"}) {
            const Outcome o = run({command, file, "-o", output.string()});
            EXPECT_EQ(o.status, 1) << command << " " << output;
            EXPECT_EQ(o.err,
                      r4::textFileErrorMessage(output.string(), "это входной файл " + file) + "\n");
        }
    }
    // Read through a link, written to the file it names: the same file again; and standard
    // output appending to the settings file.
    const Outcome o = run({"report", link.string(), "-o", file});
    EXPECT_EQ(o.status, 1);
    const Outcome appended = withStandardOutput(file, [&] {
        return run({"archive", file, "-o", "-"});
    });
    EXPECT_EQ(appended.status, 1);
    EXPECT_EQ(appended.err, r4::textFileErrorMessage("-", "это входной файл " + file) + "\n");
    EXPECT_EQ(readBytes(file), before);
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(link));
#endif
}

TEST_F(Cli, DashIsStandardOutputAndDoubleDashEndsOptions) {
    const std::string file = save(sample(0x1234));
    const Outcome o = withStandardOutput(dir_ / "stdout", [&] {
        return run({"archive", file, "--code", "1234", "-o", "-"});
    });
    ASSERT_EQ(o.status, 0) << o.err;
    r4::Image expected = sample(0x1234);
    r4::purgeAsLoaded(expected);
    EXPECT_EQ(readBytes(dir_ / "stdout"), r4::encodeCp1251Lines(r4::archiveLines(expected)).bytes);
    EXPECT_FALSE(fs::exists("-"));

    // File names that look like options, after "--"; "--help" there is a name too.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    fs::rename(file, dir_ / "-p.k4");
    const Outcome dashed = run({"report", "--code", "1234", "-o", "--out.txt", "--", "-p.k4"});
    const Outcome help = run({"report", "--", "--help"});
    fs::current_path(before);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_TRUE(fs::exists(dir_ / "--out.txt"));
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.out, "");
#ifdef _WIN32
    EXPECT_EQ(help.err,
              "Ошибка чтения: " + std::system_category().message(ERROR_FILE_NOT_FOUND) + "\n");
#else
    EXPECT_EQ(help.err, "Ошибка чтения: No such file or directory\n");
#endif
}

#ifdef _WIN32
// Names are UTF-8 inside and UTF-16 at the system: Cyrillic names outside the ANSI code page.
TEST_F(Cli, CyrillicNames) {
    const auto utf8 = [](const fs::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    };
    const fs::path folder = dir_ / fs::path(u8"Отчеты");
    fs::create_directory(folder);
    const fs::path input = folder / fs::path(u8"Панель.k4");
    ASSERT_EQ(r4::saveSettingsFile(utf8(input), r4::Image{}), "");
    const Outcome o = run({"report", utf8(input), "-o", utf8(folder / fs::path(u8"отчет.txt"))});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(folder / fs::path(u8"отчет.txt")));
    const Outcome same = run({"archive", utf8(input), "-o", utf8(input)});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("это входной файл"), std::string::npos) << same.err;
}
#else
// Names are the system's bytes on POSIX; on Windows they are UTF-8 (CyrillicNames).
TEST_F(Cli, NamesThatAreNotUtf8) {
    // "Панель" and "Отчеты" in code page 1251, as old Russian file names are.
    const std::string input = save(r4::Image{}, "\xCF\xE0\xED\xE5\xEB\xFC.k4");
    const fs::path folder = dir_ / "\xCE\xF2\xF7\xE5\xF2\xFB";
    fs::create_directory(folder);
    EXPECT_EQ(run({"report", input, "-o", (folder / "\xEE\xF2\xF7\xE5\xF2.txt").string()}).status,
              0);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const Outcome o = run({"archive", input});
    fs::current_path(before);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(folder / "\xEE\xF2\xF7\xE5\xF2.txt"));
    EXPECT_TRUE(fs::exists(folder / "arj.txt"));
}

#endif

}  // namespace
