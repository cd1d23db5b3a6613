// The command line's diff and its export options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/cli.h"
#include "fixtures.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "temporary_dir.h"
#include "textout/archive.h"
#include "textout/archive_export.h"
#include "textout/diff.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace {

namespace fs = std::filesystem;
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
    o.status = r4::runCommandLine(args, handled, out, err);
    EXPECT_TRUE(handled);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

r4::Image sample(std::uint16_t code) {
    r4::Image image;
    setSlot(image, 1, 3, 0);
    setLoops(image, zoneAt(1), {1, 2});
    image.setWordLE(r4::region::kAccessCode, code);
    image.setWordBE(r4::region::kArchivePointer, 0x3000 + 16);
    const std::uint8_t record[16] = {0x0C, 0x03, 0x08, 0x05, 0x00, 0x62, 0x17};
    for (std::size_t i = 0; i < 16; ++i) image.setByte(r4::region::kArchive + 16 + i, record[i]);
    return image;
}

class CliExport : public r4::test::TemporaryDirTest {
  protected:
    std::string save(const r4::Image& image, const std::string& name) {
        const fs::path path = dir_ / name;
        EXPECT_EQ(r4::saveSettingsFile(path.string(), image), "");
        return path.string();
    }
};

TEST(CliExportHelp, NamesTheNewCallsAndOptions) {
    const Outcome o = run({"--help"});
    for (const char* word :
         {"r4irev diff", "--code-b", "--encoding utf-8", "--csv", "--from", "--to"})
        EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

TEST_F(CliExport, DiffExitsLikeDiff) {
    const std::string a = save(sample(0x1234), "a.k4");
    const std::string same = save(sample(0x1234), "same.k4");
    r4::Image changed = sample(0x1234);
    setLoop(changed, zoneAt(1), 3);
    const std::string b = save(changed, "b.k4");
    r4::Image recoded = changed;
    recoded.setWordLE(r4::region::kAccessCode, 0x4321);
    const std::string c = save(recoded, "c.k4");

    Outcome o = run({"diff", a, same, "--code", "1234"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out + o.err, "");

    o = run({"diff", a, b, "--code", "1234"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, "Зоны\n  зона 001: шлейфы \"1-2\" -> \"1-3\"\n");

    // The second file has its own code: the code word differs too.
    o = run({"diff", a, c, "--code", "1234", "--code-b", "4321"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.out.find("  код доступа изменен\n"), std::string::npos);
    EXPECT_EQ(o.out.find("4321"), std::string::npos);

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", a, c, "--code", "1234"},  // --code-b defaults to --code
             {"diff", a, b},
             {"diff", a, (dir_ / "none.k4").string(), "--code", "1234"},
             {"diff", a},
             {"diff", a, b, c},
             {"diff", a, b, "--code-b", "12"},
             {"diff", a, b, "--encoding", "koi8-r"},
         }) {
        o = run(args);
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err, "");
    }
    EXPECT_EQ(run({"diff", a, c, "--code", "1234"}).err, c + ": Не тот код доступа\n");
}

TEST_F(CliExport, DiffWritesTheFileInEitherEncoding) {
    const std::string a = save(sample(0), "a.k4");
    r4::Image changed = sample(0);
    setLoop(changed, zoneAt(1), 3);
    const std::string b = save(changed, "b.k4");
    const std::vector<std::string> lines =
        r4::differenceLines(r4::compareLoadedImages(sample(0), changed));

    Outcome o = run({"diff", a, b, "-o", (dir_ / "d.txt").string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(readBytes(dir_ / "d.txt"), r4::encodeCp1251Lines(lines).bytes);

    o = run({"diff", a, b, "-o", (dir_ / "u.txt").string(), "--encoding", "utf-8"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(readBytes(dir_ / "u.txt"), "Зоны\n  зона 001: шлейфы \"1-2\" -> \"1-3\"\n");

    o = run({"diff", a, b, "-o", (dir_ / "missing" / "d.txt").string()});
    EXPECT_EQ(o.status, 2);
}

TEST_F(CliExport, ReportAndArchiveInUtf8) {
    const std::string file = save(sample(0), "p.k4");
    r4::Image loaded = sample(0);
    r4::purgeAsLoaded(loaded);
    ASSERT_EQ(run({"report", file, "-o", (dir_ / "r.txt").string(), "--encoding", "utf-8"}).status,
              0);
    EXPECT_EQ(readBytes(dir_ / "r.txt"),
              r4::encodeTextLines(r4::reportLines(loaded), r4::TextEncoding::Utf8Lf).bytes);
    ASSERT_EQ(run({"archive", file, "-o", (dir_ / "a.txt").string(), "--encoding", "UTF-8"}).status,
              0);
    EXPECT_EQ(
        readBytes(dir_ / "a.txt"),
        "Последняя запись - 1\n"
        " 0001 Дата: 003/012 Время: 008:005:000 тревога-сработка             Шлейфы: 1-3,5\n");
    // The default stays code page 1251 with CR LF.
    ASSERT_EQ(
        run({"archive", file, "-o", (dir_ / "c.txt").string(), "--encoding", "cp1251"}).status, 0);
    EXPECT_EQ(readBytes(dir_ / "c.txt"), r4::encodeCp1251Lines(r4::archiveLines(loaded)).bytes);
}

TEST_F(CliExport, ArchiveCsvAndPeriod) {
    const std::string file = save(sample(0), "p.k4");
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Outcome o = run({"archive", file, "--csv"});
    fs::current_path(before);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(dir_ / "arj.csv"),
              std::string(r4::kArchiveCsvHeader) +
                  "\r\n1,--12-03T08:05:00,0x62,тревога-сработка,,\"1-3,5\",\r\n");

    const std::string csv = (dir_ / "x.csv").string();
    ASSERT_EQ(run({"archive", file, "--csv", "-o", csv, "--from", "2026-12-04"}).status, 0);
    EXPECT_EQ(readBytes(csv), std::string(r4::kArchiveCsvHeader) + "\r\n");
    ASSERT_EQ(run({"archive", file, "--csv", "-o", csv, "--to", "2026-12-03"}).status, 0);
    EXPECT_NE(readBytes(csv).find("\r\n1,"), std::string::npos);

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"archive", file, "--from", "2026-02-30"},
             {"archive", file, "--from", "2026-12-05", "--to", "2026-12-04"},
             {"archive", file, "--csv", "--encoding", "cp1251"},
             {"report", file, "--csv"},
             {"report", file, "--from", "2026-12-04"},
         })
        EXPECT_EQ(run(args).status, 2);
}

// A few records of different groups, loops, keys and days.
r4::Image filterSample() {
    r4::Image image;
    image.setWordBE(r4::region::kArchivePointer, 0x3000 + 16 * 4);
    const std::uint8_t records[5][8] = {
        {12, 3, 8, 5, 0, 0x62, 0x10, 0x00},  // 03.12 тревога-сработка, loop 5
        {0, 6, 8, 10, 0, 0x31, 0xFF, 0x00},  // key 7 снятие, loops 1-8
        {12, 3, 8, 15, 0, 0x03, 5, 0x00},    // failed test, slot 5
        {12, 4, 9, 0, 0, 0x83, 0, 0x00},     // 04.12 включение
        {12, 4, 9, 5, 0, 0x04, 0, 0x08},     // 04.12 неисправность-обрыв, loop 12
    };
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t i = 0; i < 8; ++i)
            image.setByte(r4::region::kArchive + 16 * r + i, records[r][i]);
    return image;
}

TEST_F(CliExport, ArchiveFiltersWriteTheArchiveLinesOfTheRecordsChosen) {
    const std::string file = save(filterSample(), "f.k4");
    r4::Image loaded = filterSample();
    r4::purgeAsLoaded(loaded);
    const std::vector<std::string> all = r4::archiveLines(loaded);
    ASSERT_EQ(all.size(), 7u);  // "Последняя запись", four records, a separator, the power-on
    const auto lines = [&](std::vector<std::string> args) {
        const std::string out = (dir_ / "out.txt").string();
        args.insert(args.begin(), {"archive", file, "-o", out});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return readBytes(out);
    };
    const auto expect = [&](std::initializer_list<std::size_t> picked) {
        std::vector<std::string> chosen;
        for (std::size_t i : picked) chosen.push_back(all[i]);
        return r4::encodeCp1251Lines(chosen).bytes;
    };
    EXPECT_EQ(lines({"--loop", "5"}), expect({0, 1, 2}));
    EXPECT_EQ(lines({"--loop", "12", "--slot", "5"}), expect({0, 3, 6}));
    EXPECT_EQ(lines({"--group", "power,fault", "--from", "2026-12-04"}), expect({0, 4, 5, 6}));
    EXPECT_EQ(lines({"--key", "7"}), expect({0, 2}));
    EXPECT_EQ(lines({"--text", "ТРЕВОГА", "--group", "alarm"}), expect({0, 1}));
    EXPECT_EQ(lines({"--group", "tamper"}), expect({0}));

    const std::string csv = (dir_ / "out.csv").string();
    ASSERT_EQ(run({"archive", file, "--csv", "--group", "fault", "-o", csv}).status, 0);
    EXPECT_EQ(readBytes(csv), std::string(r4::kArchiveCsvHeader) +
                                  "\r\n2,--12-03T08:15:00,0x03,неисправность-тест не прошел,,,5"
                                  "\r\n4,--12-04T09:05:00,0x04,неисправность-обрыв,,12,\r\n");
}

TEST_F(CliExport, ArchiveSummaryCountsGroupsAndLoops) {
    const std::string file = save(filterSample(), "f.k4");
    const Outcome o = run({"archive", file, "--summary", "--loop", "1-16"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "Событий: 3 из 5");
    EXPECT_NE(o.out.find("\n  Тревоги                 1\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n  Взятие и снятие         1\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("неисправностей:\n  шлейф  5:    1 (тревог 1, неисправностей 0)\n"
                         "  шлейф 12:    1 (тревог 0, неисправностей 1)\n"),
              std::string::npos)
        << o.out;
    // With -o it is a text file as the others.
    const std::string out = (dir_ / "s.txt").string();
    ASSERT_EQ(run({"archive", file, "--summary", "-o", out}).status, 0);
    const std::string firstLine = r4::encodeCp1251Lines({"Событий: 5"}).bytes;
    EXPECT_EQ(readBytes(out).substr(0, firstLine.size() + 2), firstLine + "  ");

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"archive", file, "--group", "alarms"},
             {"archive", file, "--group", "alarm,"},
             {"archive", file, "--loop", "1-"},
             {"archive", file, "--loop", "65"},
             {"archive", file, "--slot", "x"},
             {"archive", file, "--key", "0"},
             {"archive", file, "--summary", "--csv"},
             {"report", file, "--loop", "5"},
         }) {
        const Outcome wrong = run(args);
        EXPECT_EQ(wrong.status, 2) << args[2] << " " << args[3];
        EXPECT_NE(wrong.err.find("Использование:"), std::string::npos);
    }
}

}  // namespace
