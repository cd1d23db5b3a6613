#include "app/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

class Cli : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("r4irev-cli-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string save(const r4::Image& image, const std::string& name = "panel.k4") {
        const fs::path path = dir_ / name;
        EXPECT_EQ(r4::saveSettingsFile(path.string(), image), "");
        return path.string();
    }
    fs::path dir_;
};

TEST(CliCall, LeavesEverythingElseToTheGui) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-platform", "offscreen"}, {"panel.k4"}}) {
        const Outcome o = run(args);
        EXPECT_FALSE(o.handled);
        EXPECT_EQ(o.out + o.err, "");
    }
}

TEST(CliCall, HelpListsEverySubcommand) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"report", "--help"}}) {
        const Outcome o = run(args);
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.status, 0);
        for (const char* word : {"r4irev report", "r4irev archive", "--code", "-o", "--help"})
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
        const char* message;
    };
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    for (const Case& c : {
             Case{{"report", (dir_ / "none.k4").string()}, "Ошибка чтения\n"},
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
