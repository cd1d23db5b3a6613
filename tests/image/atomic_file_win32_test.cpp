// The Windows writer: a new file beside the target, flushed and moved over it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "image/atomic_file.h"
#include "temporary_dir.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class AtomicFileWin32 : public test::TemporaryDirTest {
  protected:
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
};

// New and existing files get exactly the bytes, CR LF untouched; nothing is left beside them.
TEST_F(AtomicFileWin32, WritesAndReplacesWithNothingLeftBeside) {
    const std::string bytes = "line\r\nnext\n\x1A end";
    EXPECT_EQ(replaceFile(utf8(dir_ / "new.txt"), bytes.data(), bytes.size()), "");
    EXPECT_EQ(readBytes(dir_ / "new.txt"), bytes);
    EXPECT_EQ(replaceFile(utf8(dir_ / "new.txt"), "short", 5), "");
    EXPECT_EQ(readBytes(dir_ / "new.txt"), "short");
    // A name outside the ANSI code page comes as UTF-8.
    const fs::path cyrillic = dir_ / fs::path(u8"отчёт.txt");
    EXPECT_EQ(replaceFile(utf8(cyrillic), "x", 1), "");
    EXPECT_EQ(readBytes(cyrillic), "x");
    EXPECT_EQ(entries(), 2u);
}

// Failures carry the system's words and leave the old file and no copy behind.
TEST_F(AtomicFileWin32, FailuresLeaveTheOldFile) {
    EXPECT_EQ(replaceFile(utf8(dir_ / "no-such-folder" / "x.k4"), "x", 1),
              std::system_category().message(ERROR_PATH_NOT_FOUND));

    std::ofstream(dir_ / "readonly.txt", std::ios::binary) << "old";
    ASSERT_TRUE(::SetFileAttributesW((dir_ / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(replaceFile(utf8(dir_ / "readonly.txt"), "new", 3), "");
    EXPECT_EQ(readBytes(dir_ / "readonly.txt"), "old");
    ::SetFileAttributesW((dir_ / "readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

    fs::create_directory(dir_ / "folder");
    EXPECT_NE(replaceFile(utf8(dir_ / "folder"), "x", 1), "");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_EQ(entries(), 2u);
}

// The check refuses what the writer would, and its probe of the folder leaves nothing there.
TEST_F(AtomicFileWin32, OutputCheckRefusesWhatTheWriterWould) {
    fs::create_directory(dir_ / "folder");
    std::ofstream(dir_ / "readonly.k4", std::ios::binary) << "old";
    ASSERT_TRUE(::SetFileAttributesW((dir_ / "readonly.k4").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(OutputCheck(utf8(dir_ / "new.k4")).writable());
    EXPECT_TRUE(OutputCheck(utf8(dir_ / fs::path(u8"отчёт.k4"))).writable());
    EXPECT_EQ(OutputCheck(utf8(dir_ / "folder")).error(), "это папка");
    EXPECT_EQ(OutputCheck(utf8(dir_ / "missing" / "new.k4")).error(),
              std::system_category().message(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(OutputCheck(utf8(dir_ / "readonly.k4")).error(),
              std::system_category().message(ERROR_ACCESS_DENIED));
    ::SetFileAttributesW((dir_ / "readonly.k4").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(entries(), 2u);
}

// A save that failed keeps the bytes in a new file beside the target, or in the temporary
// folder when the target's folder is missing.
TEST_F(AtomicFileWin32, RescueCopyIsANewFile) {
    std::ofstream(dir_ / "out.rescue.k4", std::ios::binary) << "older";
    const std::string beside = saveRescueCopy(utf8(dir_ / "out.k4"), "bytes", 5);
    EXPECT_EQ(beside, utf8(dir_ / "out.rescue-2.k4"));
    EXPECT_EQ(readBytes(dir_ / "out.rescue-2.k4"), "bytes");
    EXPECT_EQ(readBytes(dir_ / "out.rescue.k4"), "older");
    const std::string elsewhere = saveRescueCopy(utf8(dir_ / "missing" / "lost.k4"), "b", 1);
    ASSERT_FALSE(elsewhere.empty());
    EXPECT_NE(elsewhere.find("lost.rescue"), std::string::npos) << elsewhere;
    const fs::path kept(std::u8string(elsewhere.begin(), elsewhere.end()));
    EXPECT_EQ(readBytes(kept), "b");
    fs::remove(kept);
}

}  // namespace
}  // namespace r4
