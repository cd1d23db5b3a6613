#include "link/com_port_choice.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "serial/adapters.h"
#include "serial/com_port.h"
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

// At start an unwritable file is a note, not a failure; a choice the user makes is one.
TEST_F(ComPortChoiceTest, FileThatCannotBeWrittenRaisesOnAChoiceOnly) {
    ComPortChoice choice(dir_ / "missing" / "R4irev.ini");
    EXPECT_NO_THROW(choice.restore());
    EXPECT_EQ(choice.port(), COM1);
    EXPECT_EQ(choice.unsaved().rfind("Ошибка записи\n", 0), 0u) << choice.unsaved();
    try {
        choice.COM_Click(2);
        ADD_FAILURE() << "no error";
    } catch (const ComPortFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Ошибка записи\n", 0), 0u) << e.what();
    }
    EXPECT_EQ(choice.port(), COM2);
}

#ifndef _WIN32
// A file that already holds the choice is left alone at start: a read-only file stays.
TEST_F(ComPortChoiceTest, StartDoesNotRewriteTheFile) {
    const fs::path ini = dir_ / "R4irev.ini";
    std::ofstream(ini) << "4";
    const auto before = fs::last_write_time(ini);
    fs::permissions(ini, fs::perms::owner_read);
    ComPortChoice choice(ini);
    choice.restore();
    EXPECT_EQ(choice.port(), COM4);
    EXPECT_EQ(fs::last_write_time(ini), before);
    EXPECT_TRUE(choice.unsaved().empty());
}
#endif

// The path form: an adapter present at start is chosen again; one that is absent leaves no
// entry checked, the port at COM1, says so, and the file keeps naming it for the next start.
#ifdef _WIN32
// A port the system lists stands in for the adapter; unplugging it is naming one no system
// has.
class PresentDevice {
  public:
    PresentDevice() {
        if (const std::vector<SerialAdapter> ports = listAdapters(); !ports.empty())
            path_ = ports.front().path;
    }
    void remove() { path_ = "\\\\.\\COM250"; }
    std::string string() const { return path_; }

  private:
    std::string path_;
};
#else
// A file in the test's folder stands in for the adapter's device.
class PresentDevice {
  public:
    explicit PresentDevice(const fs::path& path) : path_(path) { std::ofstream(path_) << ""; }
    void remove() { fs::remove(path_); }
    std::string string() const { return path_.string(); }

  private:
    fs::path path_;
};
#endif

TEST_F(ComPortChoiceTest, AdapterPathSurvivesARestartWhilePresent) {
#ifdef _WIN32
    PresentDevice device;
    if (device.string().empty()) GTEST_SKIP() << "no COM port on this system";
#else
    PresentDevice device(dir_ / "usb-FTDI_FT232R_0001-if00-port0");
#endif
    ComPortChoice first(ini_);
    first.restore();
    first.chooseAdapter(device.string());
    EXPECT_EQ(first.checked(), 0);
    EXPECT_EQ(first.adapter(), device.string());
    EXPECT_EQ(readIni(), device.string());

    ComPortChoice present(ini_);
    present.restore();
    EXPECT_EQ(present.checked(), 0);
    EXPECT_EQ(present.adapter(), device.string());
    EXPECT_EQ(present.missingAdapter(), "");
    TComPort port;
    present.applyTo(port);
    EXPECT_EQ(port.DevicePath(), device.string());

    device.remove();
    writeIni(device.string() + "\n");  // as an editor leaves it
    ComPortChoice absent(ini_);
    absent.restore();
    EXPECT_EQ(absent.checked(), 0);
    EXPECT_EQ(absent.port(), COM1);
    EXPECT_EQ(absent.adapter(), "");
    EXPECT_EQ(absent.missingAdapter(), device.string());
    absent.applyTo(port);
    EXPECT_EQ(port.PortName(), "COM1");
    EXPECT_EQ(readIni(), device.string() + "\n");

    // Choosing a COM port again writes the digit form.
    absent.COM_Click(3);
    EXPECT_EQ(readIni(), "3");
    EXPECT_EQ(absent.missingAdapter(), "");
}

// A FIFO or a folder in place of the file is refused at once, and the choice stays COM1.
// Windows has no FIFO in the file system: the folder only.
TEST_F(ComPortChoiceTest, FileThatIsNotARegularFileIsRefused) {
    const auto refused = [](const fs::path& ini) {
        ComPortChoice choice(ini);
        try {
            choice.restore();
            ADD_FAILURE() << "read " << ini;
        } catch (const ComPortFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Ошибка чтения\n", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(": это не обычный файл"), std::string::npos);
        }
        EXPECT_EQ(choice.checked(), 1);
        EXPECT_EQ(choice.port(), COM1);
    };
    fs::create_directory(dir_ / "folder.ini");
    refused(dir_ / "folder.ini");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(ini_.c_str(), 0600), 0);
    refused(ini_);
    EXPECT_TRUE(fs::is_fifo(ini_));
#endif
}

}  // namespace
}  // namespace r4
