#include "link/com_port_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "temporary_dir.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

class ComPortChoiceTest : public test::TemporaryDirTest {
  protected:
    void SetUp() override { ini_ = dir_ / "R4irev.ini"; }

    void writeIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
    std::optional<std::string> readIni() const {
        std::ifstream in(ini_, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path ini_;
};

TEST_F(ComPortChoiceTest, StartReadsTheFirstCharacter) {
    struct Case {
        std::optional<std::string> file;  // nothing: no file
        int checked;
        TPortType port;
        std::string fileAfter;
    };
    for (const Case& c :
         {Case{std::nullopt, 1, COM1, "1"}, Case{"5", 5, COM5, "5"}, Case{"9", 9, COM9, "9"},
          Case{"73", 7, COM7, "7"}, Case{"0", 0, COM1, "0"}, Case{"a", 0, COM1, "a"},
          Case{"", 0, COM1, ""}}) {
        SCOPED_TRACE(c.file.value_or("(none)"));
        fs::remove(ini_);
        if (c.file) writeIni(*c.file);
        ComPortChoice choice(ini_);
        choice.restore();
        EXPECT_EQ(choice.checked(), c.checked);
        EXPECT_EQ(choice.port(), c.port);
        EXPECT_EQ(readIni(), c.fileAfter);
    }
}

TEST_F(ComPortChoiceTest, ChoiceSurvivesARestart) {
    ComPortChoice first(ini_);
    first.restore();
    first.COM_Click(5);
    EXPECT_EQ(first.checked(), 5);
    EXPECT_EQ(first.port(), COM5);
    EXPECT_EQ(readIni(), "5");
    EXPECT_FALSE(fs::exists(dir_ / "R4irev.ini.new"));

    ComPortChoice next(ini_);
    EXPECT_EQ(next.checked(), 1);  // as the menu is built
    next.restore();
    EXPECT_EQ(next.checked(), 5);
    EXPECT_EQ(next.port(), COM5);

    next.COM_unchecked();
    EXPECT_EQ(next.checked(), 0);
    EXPECT_EQ(next.port(), COM5);
}

TEST_F(ComPortChoiceTest, FileThatCannotBeWrittenRaises) {
    ComPortChoice choice(dir_ / "missing" / "R4irev.ini");
    EXPECT_THROW(choice.restore(), std::system_error);
    EXPECT_THROW(choice.COM_Click(2), std::system_error);
}

}  // namespace
}  // namespace r4
