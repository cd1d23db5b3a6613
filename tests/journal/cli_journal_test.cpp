#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/cli.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "journal_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace r4;
using namespace r4::test;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    Outcome o;
    bool handled = false;
    std::ostringstream out, err;
    o.status = runCommandLine(args, handled, out, err);
    EXPECT_TRUE(handled);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The command line's journal is the test's own through R4IREV_JOURNAL; times in UTC+3.
class CliJournal : public JournalTest {
  protected:
    void SetUp() override {
        ::setenv("R4IREV_JOURNAL", path_.c_str(), 1);
        ::setenv("TZ", "MSK-3", 1);
        ::tzset();
    }
    void TearDown() override {
        ::unsetenv("R4IREV_JOURNAL");
        ::unsetenv("TZ");
        ::tzset();
    }

    // 1: write-panel of `written` from site1.k4; 2: a failed chip read on COM2; 3: read-panel
    // of `read`, which differs from `written` in the general options byte.
    void fill() {
        Journal journal = open();
        written_.setByte(region::kSlotTable, 3);
        read_ = written_;
        read_.setByte(region::kOptions, 0x01);
        JournalRecord write = record(JournalOperation::WritePanel, &written_);
        write.file = "/sites/site1.k4";
        JournalRecord failed = record(JournalOperation::ReadChip, nullptr, "/dev/ttyS1");
        failed.portName = "COM2";
        failed.result = JournalResult::Failed;
        ASSERT_TRUE(journal.append(write));
        ASSERT_TRUE(journal.append(failed));
        ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, &read_)));
    }
    Image written_;
    Image read_;
};

TEST_F(CliJournal, ListsNewestFirstInUtcOrLocalTime) {
    fill();
    Outcome o = run({"journal"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "3  2027-01-15 08:03:00  read-panel  COM1  ok  -\n"
              "2  2027-01-15 08:02:00  read-chip  COM2  failed  -\n"
              "1  2027-01-15 08:01:00  write-panel  COM1  ok  /sites/site1.k4\n");
    o = run({"journal", "--limit", "1", "--local"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "3  2027-01-15 11:03:00  read-panel  COM1  ok  -\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(CliJournal, SavesAnEntrysImageAsASettingsFile) {
    fill();
    const fs::path out = dir_ / "back.k4";
    Outcome o = run({"journal", "save", "1", out.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string bytes = readBytes(out);
    ASSERT_EQ(bytes.size(), Image::kSize);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), written_.data()));

    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } failures[] = {
        {{"journal", "save", "2", out.string()}, 1, "В записи 2 журнала обмена нет образа\n"},
        {{"journal", "save", "9", out.string()}, 1, "В журнале обмена нет записи 9\n"},
        {{"journal", "save", "1", path_.string()}, 1, ""},  // the journal itself
    };
    for (const auto& f : failures) {
        o = run(f.args);
        EXPECT_EQ(o.status, f.status) << f.args[2];
        if (!f.err.empty()) {
            EXPECT_EQ(o.err, f.err);
        }
    }
    EXPECT_EQ(readBytes(out), bytes);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM entries"), 3);
}

TEST_F(CliJournal, DiffAgainstThePreviousEntryAnotherOrAFile) {
    fill();
    const fs::path same = dir_ / "same.k4";
    ASSERT_EQ(saveSettingsFile(same.string(), read_), "");

    // 3 against the entry before it of the same device: 1 (2 is another device's).
    Outcome previous = run({"journal", "diff", "3"});
    EXPECT_EQ(previous.status, 1) << previous.err;
    Outcome explicitly = run({"journal", "diff", "1", "3"});
    EXPECT_EQ(explicitly.status, 1);
    EXPECT_EQ(previous.out, explicitly.out);
    EXPECT_NE(previous.out.find("\n  "), std::string::npos) << previous.out;

    Outcome file = run({"journal", "diff", "3", same.string()});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "");

    const struct {
        std::vector<std::string> args;
        int status;
    } trouble[] = {
        {{"journal", "diff", "1"}, 2},                                   // nothing earlier
        {{"journal", "diff", "2", "1"}, 2},                              // no image
        {{"journal", "diff", "1", "9"}, 2},                              // no such entry
        {{"journal", "diff", "1", same.string(), "--code", "1234"}, 2},  // wrong code
        {{"journal", "diff", "x"}, 2},                                   // not a number
        {{"journal", "diff"}, 2},
    };
    for (const auto& t : trouble) {
        const Outcome o = run(t.args);
        EXPECT_EQ(o.status, t.status) << t.args.back();
        EXPECT_NE(o.err, "") << t.args.back();
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(CliJournal, OffMissingAndWrongCalls) {
    // No journal yet: an empty list, and nothing created.
    EXPECT_EQ(run({"journal"}).status, 0);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(run({"journal", "save", "1", (dir_ / "x.k4").string()}).status, 1);

    ::setenv("R4IREV_JOURNAL", "off", 1);
    Outcome o = run({"journal"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Журнал обмена выключен (R4IREV_JOURNAL=off)\n");

    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"journal", "--limit", "0"},
          {"journal", "--limit", "x"},
          {"journal", "extra"},
          {"journal", "save", "1"},
          {"journal", "save", "0", "a.k4"}})
        EXPECT_EQ(run(wrong).status, 2) << wrong.back();
}

}  // namespace
