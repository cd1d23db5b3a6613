// What "read" and "write" keep in the journal, and the copy of the device before a write,
// over a scripted line with a fake clock.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../link/fakes.h"
#include "app/cli_args.h"
#include "app/cli_transfer.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "journal_fixture.h"
#include "textout/loaded_image.h"

namespace r4::test {
namespace {

namespace fs = std::filesystem;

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

  private:
    FakePort& port_;
};

std::vector<std::uint8_t> bytesOf(const Image& image) {
    return {image.data(), image.data() + Image::kSize};
}

// A panel holding МШС1 in slot 1 and relay settings of МР1, which no slot holds: the purge
// of a load resets them, so the image as it came and as it is saved differ.
Image panelImage(std::uint8_t archive) {
    Image image;
    image.setByte(region::kSlotTable, 3);
    image.setByte(region::kRelayTable, 3);
    for (std::size_t i = region::kArchive; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>(i + archive));
    return image;
}

class CliRecord : public JournalTest {
  protected:
    void SetUp() override {
        setup_.makePort = [this](const std::string&) {
            return std::make_unique<SharedPort>(*line_);
        };
        setup_.sleepMs = [this](int ms) { clock_.sleepMs(ms); };
        setup_.steadyMs = [this] { return clock_.steadyMs(); };
        setup_.localTime = [this] { return clock_.localTime(); };
        setup_.journal = {false, path_.string(), ""};
    }
    int run(const std::string& command, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        try {
            status_ = runTransfer(command, args, out, err, setup_);
        } catch (const CliUsageError& e) {
            err << e.what();
            status_ = 2;
        }
        err_ = err.str();
        return status_;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<JournalEntry> entries() {
        Journal journal = open();
        std::vector<JournalEntry> list;
        EXPECT_TRUE(journal.list({}, list));
        return {list.rbegin(), list.rend()};  // oldest first
    }
    Image imageOf(std::int64_t id) {
        Journal journal = open();
        Image image;
        EXPECT_TRUE(journal.loadImage(id, image));
        return image;
    }
    bool commandSent(char command) const {
        for (const std::string& entry : line_->line)
            if (entry.ends_with(std::string("cmd ") + command)) return true;
        return false;
    }
    void fresh() { line_ = std::make_unique<FakePort>(clock_); }

    FakeEnvironment clock_;
    std::unique_ptr<FakePort> line_ = std::make_unique<FakePort>(clock_);
    TransferSetup setup_;
    int status_ = -1;
    std::string err_;
};

// One entry per read, with the image as it came over the line, before the purge.
TEST_F(CliRecord, ReadsAreKept) {
    const Image panel = panelImage(1);
    line_->replies['Q'] = {{1000, bytesOf(panel)}};
    line_->replies['R'] = {{1000, bytesOf(panelImage(2))}};
    ASSERT_EQ(run("read", {"--port", "/dev/ttyUSB5", path("panel.k4")}), 0) << err_;
    ASSERT_EQ(run("read", {"--chip", "--port", "/dev/ttyUSB5", path("chip.k4")}), 0) << err_;
    fresh();
    EXPECT_EQ(run("read", {"--port", "/dev/ttyUSB5", path("none.k4")}), 1);  // silent panel

    const std::vector<JournalEntry> kept = entries();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].operation, "read-panel");
    EXPECT_EQ(kept[0].portName, "/dev/ttyUSB5");
    EXPECT_EQ(kept[0].device, "/dev/ttyUSB5");
    EXPECT_EQ(kept[0].result, "ok");
    EXPECT_EQ(kept[0].file, path("panel.k4"));
    EXPECT_EQ(imageOf(kept[0].id), panel);
    EXPECT_EQ(kept[1].operation, "read-chip");
    EXPECT_EQ(imageOf(kept[1].id), panelImage(2));
    EXPECT_EQ(kept[2].operation, "read-panel");
    EXPECT_EQ(kept[2].result, "failed");
    EXPECT_EQ(kept[2].message, "Нет связи с МВ4");
    EXPECT_FALSE(kept[2].hasImage());
}

// A journal that cannot take the entry never fails the read: the file is saved and the
// error stream says the journal was not written.
TEST_F(CliRecord, AJournalFaultNeverFailsARead) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_, std::ios::binary) << std::string(8192, '\x5A');
    line_->replies['Q'] = {{1000, bytesOf(panelImage(1))}};
    EXPECT_EQ(run("read", {"--port", "COM1", path("panel.k4")}), 0);
    EXPECT_EQ(err_,
              "Журнал обмена не записан. Журнал обмена поврежден или не является базой "
              "данных: " +
                  path_.string() + "\n");
    Image saved;
    EXPECT_EQ(loadSettingsFile(path("panel.k4"), saved), LoadStatus::Loaded);
}

// Before the write the device is read with the matching read and kept; then the write, kept
// with the image sent.
TEST_F(CliRecord, AWriteIsPrecededByAStoredCopy) {
    const Image file = panelImage(0);
    ASSERT_EQ(saveSettingsFile(path("site.k4"), file), "");
    Image sent = file;
    purgeAsLoaded(sent);
    for (const bool chip : {false, true}) {
        SCOPED_TRACE(chip ? "chip" : "panel");
        fresh();
        const Image before = panelImage(9);
        line_->replies[chip ? 'R' : 'Q'] = {{1000, bytesOf(before)}};
        line_->replies['E'] = {{100, {0x06}}};
        std::vector<std::string> args = {"--port", "COM1", path("site.k4")};
        if (chip) args.insert(args.begin(), "--chip");
        ASSERT_EQ(run("write", args), 0) << err_;

        // The read went first, then every block.
        const auto& line = line_->line;
        const auto read = std::find_if(line.begin(), line.end(), [&](const std::string& s) {
            return s.ends_with(chip ? "cmd R" : "cmd Q");
        });
        const auto write = std::find_if(line.begin(), line.end(), [&](const std::string& s) {
            return s.ends_with(chip ? "cmd W" : "cmd E");
        });
        ASSERT_NE(read, line.end());
        ASSERT_NE(write, line.end());
        EXPECT_LT(read, write);
        // The blocks, and for a panel the clock after the copy and after the write.
        EXPECT_EQ(line_->sent.size(), 0x3000u + (chip ? 0 : 12));

        const std::vector<JournalEntry> kept = entries();
        ASSERT_EQ(kept.size(), chip ? 4u : 2u);
        const JournalEntry& copy = kept[kept.size() - 2];
        const JournalEntry& written = kept.back();
        EXPECT_EQ(copy.operation, chip ? "backup-chip" : "backup-panel");
        EXPECT_EQ(copy.result, "ok");
        EXPECT_EQ(imageOf(copy.id), before);
        EXPECT_EQ(written.operation, chip ? "write-chip" : "write-panel");
        EXPECT_EQ(written.result, "ok");
        EXPECT_EQ(written.file, path("site.k4"));
        EXPECT_EQ(imageOf(written.id), sent);
    }
}

// No copy, no write: a silent panel or a journal that cannot store the copy stops it before
// its command, with the reason.
TEST_F(CliRecord, NoCopyNoWrite) {
    ASSERT_EQ(saveSettingsFile(path("site.k4"), panelImage(0)), "");
    line_->replies['E'] = {{100, {0x06}}};
    EXPECT_EQ(run("write", {"--port", "COM1", path("site.k4")}), 1);
    EXPECT_EQ(err_,
              "Нет связи с МВ4\nЗапись не начата: копия прибора не прочитана (записать без "
              "копии: --no-backup)\n");
    EXPECT_FALSE(commandSent('E'));
    std::vector<JournalEntry> kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].operation, "backup-panel");
    EXPECT_EQ(kept[0].result, "failed");

    // A journal that cannot store the copy.
    fresh();
    line_->replies['R'] = {{1000, bytesOf(panelImage(1))}};
    const fs::path garbage = dir_ / "garbage.sqlite3";
    std::ofstream(garbage, std::ios::binary) << std::string(8192, '\x5A');
    setup_.journal.path = garbage.string();
    EXPECT_EQ(run("write", {"--chip", "--port", "COM1", path("site.k4")}), 1);
    EXPECT_EQ(err_, "Журнал обмена поврежден или не является базой данных: " + garbage.string() +
                        "\nЗапись не начата: копия микросхемы не сохранена в журнале обмена "
                        "(записать без копии: --no-backup)\n");
    EXPECT_TRUE(commandSent('R'));
    EXPECT_FALSE(commandSent('W'));
}

// --no-backup and a journal turned off write at once; a verify is kept as its own entry,
// with the image read back: here a mismatch.
TEST_F(CliRecord, WithoutACopyAndAMismatch) {
    const Image file = panelImage(0);
    ASSERT_EQ(saveSettingsFile(path("site.k4"), file), "");
    line_->replies['W'] = {};
    EXPECT_EQ(run("write", {"--chip", "--no-backup", "--port", "COM1", path("site.k4")}), 0)
        << err_;
    EXPECT_FALSE(commandSent('R'));
    std::vector<JournalEntry> kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].operation, "write-chip");

    fresh();
    setup_.journal.off = true;
    EXPECT_EQ(run("write", {"--chip", "--port", "COM1", path("site.k4")}), 0) << err_;
    EXPECT_FALSE(commandSent('R'));
    EXPECT_EQ(entries().size(), 1u);

    // The copy and the read-back both meet the panel's old configuration.
    fresh();
    setup_.journal.off = false;
    line_->replies['Q'] = {{1000, bytesOf(panelImage(5))}};
    line_->replies['E'] = {{100, {0x06}}};
    EXPECT_EQ(run("write", {"--verify", "--port", "COM1", path("site.k4")}), 1);
    kept = entries();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[1].operation, "backup-panel");
    EXPECT_EQ(kept[2].operation, "write-panel");
    EXPECT_EQ(kept[2].result, "ok");
    EXPECT_TRUE(kept[2].hasImage());
    EXPECT_EQ(kept[3].operation, "verify-panel");
    EXPECT_EQ(kept[3].result, "mismatch");
    EXPECT_NE(kept[3].message.find("отлича"), std::string::npos) << kept[3].message;
    EXPECT_EQ(kept[3].imageSha256, kept[1].imageSha256);  // both the panel's old image
}

}  // namespace
}  // namespace r4::test
