#include "textout/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "temporary_dir.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextFile : public r4::test::TemporaryDirTest {
  protected:
    // Files in the folder other than `keep`: a failed write must leave no temporary behind.
    std::vector<std::string> strayFiles(const std::string& keep = {}) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != keep) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST(Cp1251, ConvertsCyrillicAndEndsEveryLineWithCrLf) {
    const auto text = r4::encodeCp1251Lines({"Шлейфы: 1-3", "", "ЁёЯя №"});
    EXPECT_EQ(text.error, "");
    EXPECT_EQ(text.bytes,
              "\xD8\xEB\xE5\xE9\xF4\xFB: 1-3\r\n"
              "\r\n"
              "\xA8\xB8\xDF\xFF \xB9\r\n");
    EXPECT_EQ(r4::encodeCp1251Lines({}).bytes, "");
}

TEST(Cp1251, UnmappableOrInvalidTextIsAnErrorNotASubstitute) {
    for (const char* bad : {"Шлейфы \xE4\xB8\xAD", "\xC5\x91", "abc\xFF", "abc\xD0"}) {
        SCOPED_TRACE(bad);
        const auto text = r4::encodeCp1251Lines({"ok", bad});
        EXPECT_NE(text.error, "");
        EXPECT_NE(text.error.find("line 2"), std::string::npos) << text.error;
        EXPECT_EQ(text.bytes.find('?'), std::string::npos);
    }
}

TEST_F(TextFile, WritesTheEncodedBytesAndReplacesAnOlderFile) {
    const fs::path path = dir_ / "report.txt";
    std::ofstream(path) << "an older and much longer text that must disappear entirely";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(r4::writeTextFile(path.string(), {"Зона", "1"}), "");
    EXPECT_EQ(readBytes(path), "\xC7\xEE\xED\xE0\r\n1\r\n");
#ifndef _WIN32  // a Windows file has the folder's access rules, no mode bits
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_TRUE(strayFiles("report.txt").empty());
}

TEST_F(TextFile, EmptyTextGivesAnEmptyFile) {
    const fs::path path = dir_ / "arj.txt";
    EXPECT_EQ(r4::writeTextFile(path.string(), {}), "");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(TextFile, FailuresAreReportedWithTheSystemsReason) {
#ifdef _WIN32
    const std::string missing = std::system_category().message(ERROR_PATH_NOT_FOUND);
    const std::string isFolder = std::system_category().message(ERROR_ACCESS_DENIED);
#else
    const std::string missing = std::strerror(ENOENT);
    const std::string isFolder = std::strerror(EISDIR);
#endif
    EXPECT_EQ(r4::writeTextFile((dir_ / "missing" / "report.txt").string(), {"x"}), missing);
    fs::create_directory(dir_ / "folder");
    std::ofstream(dir_ / "folder" / "inside") << "kept";
    EXPECT_EQ(r4::writeTextFile((dir_ / "folder").string(), {"x"}), isFolder);
    EXPECT_EQ(readBytes(dir_ / "folder" / "inside"), "kept");
    EXPECT_EQ(strayFiles("folder"), std::vector<std::string>{});
}

TEST_F(TextFile, ReadOnlyFolderIsReportedAndTheOldFileKept) {
#ifdef _WIN32
    GTEST_SKIP() << "a read-only folder on Windows still takes new files";
#else
    const fs::path path = dir_ / "report.txt";
    std::ofstream(path) << "old";
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write a read-only folder";
    EXPECT_EQ(r4::writeTextFile(path.string(), {"new"}),
              "нет права на запись в папку " + dir_.string() + " (" + std::strerror(EACCES) + ")");
    EXPECT_EQ(readBytes(path), "old");
#endif
}

TEST_F(TextFile, UnmappableTextLeavesTheOldFileAlone) {
    const fs::path path = dir_ / "report.txt";
    std::ofstream(path) << "old";
    EXPECT_NE(r4::writeTextFile(path.string(), {"\xE4\xB8\xAD"}), "");
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_TRUE(strayFiles("report.txt").empty());
}

TEST(TextFileMessage, NamesTheFileAndTheReason) {
    EXPECT_EQ(r4::textFileErrorMessage("report.txt", "Permission denied"),
              "Ошибка записи файла report.txt: Permission denied");
}

}  // namespace
