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

}  // namespace
