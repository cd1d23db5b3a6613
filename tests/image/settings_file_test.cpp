#include "image/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>

#include "image/access_code.h"
#include "image/regions.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("r4irev-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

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

    fs::path dir_;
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
