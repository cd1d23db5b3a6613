#include "textout/diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "fixtures.h"
#include "image/keys.h"
#include "image/modules.h"
#include "image/regions.h"
#include "textout/loaded_image.h"

namespace r4 {
// Readable failures: the group as its text lines.
void PrintTo(const DiffGroup& g, std::ostream* os) {
    for (const std::string& line : differenceLines({g})) *os << "\n" << line;
}
}  // namespace r4

namespace {

using namespace r4::test;
using r4::Image;
namespace region = r4::region;

// МШС2 in slot 3, МР2 in slot 5, МД1 in slot 7, МС1 in slot 8; loop 12 an intruder loop
// driving relay 5; zone 3 of loops 9-11 with key 5 in it; the sound alarm sounding 30 s.
Image base() {
    Image image;
    setSlot(image, 3, 3, 1);
    setSlot(image, 5, 2, 1);
    setSlot(image, 7, 1, 0);
    setSlot(image, 8, 4, 0);
    setRelay(image, 5, 3, 10, {12});
    setLoops(image, zoneAt(3), {9, 10, 11});
    putKey(image, 5, {1, 2, 3, 4, 5, 6}, 2, 0);
    setSounder(image, 3, 0, 30, 0, 0, {9});
    image.setByte(lineAt(1), 0x02);
    image.setByte(lineAt(1) + 1, 5);
    return image;
}

struct SingleChange {
    const char* name;
    std::function<void(Image&)> change;
    const char* group;
    const char* line;
};

TEST(Diff, EachSingleChangeGivesItsOneLine) {
    const SingleChange cases[] = {
        {"slot", [](Image& i) { r4::setSlotRecord(i, 3, {}); }, "Слоты",
         "слот 3: \"МШС2\" -> пусто"},
        {"loop type", [](Image& i) { i.setByte(loopAt(12) + 1, 0x10); }, "МШС2",
         "шлейф 12: тип \"охранный\" -> \"пожарный\""},
        {"loop delay", [](Image& i) { i.setByte(loopAt(12), 0x10); }, "МШС2",
         "шлейф 12: нет -> \"задержка 30с\""},
        {"loop off", [](Image& i) { i.setByte(loopAt(12) + 2, 0x20); }, "МШС2",
         "шлейф 12: \"включен\" -> \"отключен\""},
        {"relay mode", [](Image& i) { i.setByte(relayAt(5), 10); }, "МР2",
         "реле 5: режим \"зо постоянно\" -> \"замок\""},
        {"relay time", [](Image& i) { i.setByte(relayAt(5) + 9, 255); }, "МР2",
         "реле 5: время работы \"10сек\" -> \"без ограничения\""},
        {"relay tamper", [](Image& i) { i.setBit(relayAt(5), 7, true); }, "МР2",
         "реле 5: нет -> \"тампер МЦ\""},
        {"relay loops", [](Image& i) { setLoop(i, relayAt(5) + 1, 13); }, "МР2",
         "реле 5: шлейфы \"12\" -> \"12-13\""},
        {"indicator",
         [](Image& i) {
             setLoops(i, indicatorAt(3), {1, 2});
         },
         "МД1", "индикатор 3: шлейфы нет -> \"1-2\""},
        {"external indicator",
         [](Image& i) { setLoops(i, region::kIndicatorTable2 + 8 * 10, {5}); }, "МДВ2",
         "индикатор 3: шлейфы нет -> \"5\""},
        {"line address", [](Image& i) { i.setByte(lineAt(1) + 1, 7); }, "МС1",
         "связь 1: адрес \"5\" -> \"7\""},
        {"line loop modules", [](Image& i) { i.setByte(lineAt(1), 0x07); }, "МС1",
         "связь 1: МШС \"2\" -> \"1-3\""},
        {"option bit", [](Image& i) { i.setBit(region::kOptions, 0, true); },
         "Внешние модули и опции", "опции: нет -> \"Автовзятие шлейфов\""},
        {"external module", [](Image& i) { i.setBit(region::kExternalModules + 1, 1, true); },
         "Внешние модули и опции", "внешние модули: нет -> \"МК2\""},
        {"sounder duration", [](Image& i) { i.setByte(sounderAt(3) + 9, 255); }, "СЗО",
         "При тревоге: \"30 сек.\" -> \"без ограничения\""},
        {"beeper flag", [](Image& i) { i.setBit(sounderAt(0) + 11, 1, true); }, "beeper на МЦ-4",
         "нет -> \"дублирует СЗО(пожар)\""},
        {"zone member", [](Image& i) { setLoop(i, zoneAt(3), 12); }, "Зоны",
         "зона 003: шлейфы \"9-11\" -> \"9-12\""},
        {"partition",
         [](Image& i) {
             setLoops(i, partitionAt(2), {9, 10});
         },
         "Разделы", "раздел 002: шлейфы нет -> \"9-10\""},
        {"key zone", [](Image& i) { r4::setKeyGroup(i, 5, 64); }, "Ключи",
         "ключ 005: \"Зона 003\" -> \"Раздел 001\""},
        {"key role", [](Image& i) { r4::setKeyGroup(i, 5, r4::kGroupInstaller); }, "Ключи",
         "ключ 005: \"Зона 003\" -> \"Монтер\""},
        {"key number", [](Image& i) { r4::setKeyNumber(i, 5, 4); }, "Ключи",
         "ключ 005: номер \"001\" -> \"005\""},
        {"key added",
         [](Image& i) {
             putKey(i, 7, {0xAB, 0, 0, 0, 0, 0}, 251, 2);
         },
         "Ключи", "ключ 007 добавлен: Код:0000000000AB ГЗ Номер:003"},
        {"key removed", [](Image& i) { r4::deleteKey(i, 5); }, "Ключи",
         "ключ 005 удален: Код:060504030201 Зона 003 Номер:001"},
        {"access code", [](Image& i) { i.setWordLE(region::kAccessCode, 0x1234); }, "Код доступа",
         "код доступа изменен"},
        {"archive pointer", [](Image& i) { i.setWordBE(region::kArchivePointer, 0x3050); }, "Архив",
         "указатель архива: нет -> \"Последняя запись - 5\""},
        {"unknown byte", [](Image& i) { i.setByte(0x2D00, 0x5A); }, "Байты вне известных областей",
         "0x2D00: \"00\" -> \"5A\""},
        {"unknown bytes", [](Image& i) { i.fill(0x2FF0, 3, 0xFF); }, "Байты вне известных областей",
         "0x2FF0-0x2FF2: \"00 00 00\" -> \"FF FF FF\""},
        {"unused loop bit", [](Image& i) { i.setBit(loopAt(12) + 1, 6, true); }, "МШС2",
         "шлейф 12: байты 0x2317-0x2319 \"00 00 00\" -> \"00 40 00\""},
        {"key check byte", [](Image& i) { i.setByte(5, 0x77); }, "Ключи",
         "ключ 005: байты 0x0005 \"00\" -> \"77\""},
    };
    const Image a = base();
    for (const SingleChange& c : cases) {
        SCOPED_TRACE(c.name);
        Image b = a;
        c.change(b);
        const r4::Differences d = r4::configDifferences(a, b);
        EXPECT_EQ(d, (r4::Differences{{c.group, {c.line}}}));
    }
}

TEST(Diff, IdenticalImagesAndTheArchiveAreaGiveNothing) {
    Image a = base();
    EXPECT_TRUE(r4::configDifferences(a, a).empty());
    EXPECT_TRUE(r4::describeConfigDifferences(a, a).empty());
    Image b = a;
    b.fill(region::kArchive, 0x5000, 0xEE);
    EXPECT_TRUE(r4::configDifferences(a, b).empty());
    EXPECT_EQ(r4::configBytesDiffering(a, b), 0u);
}

// A line of a difference names two values, "<old> -> <new>"; they never read the same.
bool sidesReadTheSame(const std::string& line) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) return false;
    const std::string left = line.substr(0, arrow);
    const std::string right = line.substr(arrow + 4);
    return left.size() >= right.size() &&
           left.compare(left.size() - right.size(), right.size(), right) == 0;
}

// Every single-bit flip of the configuration area is told, and only by real differences: on
// a sparse configuration and on one whose every byte is set.
TEST(Diff, EveryBitFlipIsToldByRealDifferences) {
    Image dense;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        dense.setByte(i, static_cast<std::uint8_t>((i >> 8) ^ (i * 31)));
    for (const Image& a : {base(), dense}) {
        Image b = a;
        int failures = 0;
        for (std::size_t at = 0; at < region::kConfigAreaSize && failures < 5; ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                b.setBit(at, bit, !a.bit(at, bit));
                const std::vector<std::string> lines =
                    r4::differenceLines(r4::configDifferences(a, b));
                b.setBit(at, bit, a.bit(at, bit));
                bool told = false;
                for (const std::string& line : lines) {
                    if (line.rfind("  ", 0) != 0) continue;
                    told = true;
                    if (sidesReadTheSame(line)) {
                        ADD_FAILURE() << "byte " << at << " bit " << bit << ": " << line;
                        ++failures;
                    }
                }
                if (!told) {
                    ADD_FAILURE() << "byte " << at << " bit " << bit << " not told";
                    ++failures;
                }
            }
        }
    }
}

// A check byte spoiled on the line: the key's record reads the same, so only the check byte is
// named.
TEST(Diff, SpoiledCheckByteIsTheOnlyLine) {
    Image sent;
    putKey(sent, 0, {0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F}, 0, 0);
    r4::SetCRC(sent, 0);
    Image back = sent;
    back.setByte(0, sent.byte(0) ^ 0x01);
    const std::vector<std::string> lines = r4::describeConfigDifferences(sent, back);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Ключи");
    EXPECT_EQ(lines[2].rfind("  ключ 000: байты 0x0000 \"", 0), 0u) << lines[2];
}

TEST(Diff, LoadedImagesAreComparedAfterThePurge) {
    // Loop 17 belongs to МШС3, which sits in no slot: the purge resets it in both images.
    Image a = base();
    Image b = a;
    b.setByte(loopAt(17) + 1, 0x30);
    EXPECT_FALSE(r4::configDifferences(a, b).empty());
    EXPECT_TRUE(r4::compareLoadedImages(a, b).empty());

    // Emptying zone 3 unassigns its key in the purge: both are told.
    Image c = a;
    c.fill(zoneAt(3), 8, 0);
    const std::vector<std::string> lines = r4::differenceLines(r4::compareLoadedImages(a, c));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Зоны",
                         "  зона 003: шлейфы \"9-11\" -> нет",
                         "Ключи",
                         "  ключ 005: \"Зона 003\" -> \"неисп.\"",
                     }));
}

TEST(Diff, PassThroughZonesAreToldByTheirZones) {
    Image a = base();
    setLoops(a, zoneAt(4), {12});
    setLoops(a, passThroughAt(1), {12});
    setLoops(a, linkedAt(1), {9});
    Image b = a;
    b.fill(linkedAt(1), 8, 0);
    EXPECT_EQ(
        r4::configDifferences(a, b),
        (r4::Differences{{"Проходные зоны", {"проходная зона 1: связанные зоны \"03\" -> нет"}}}));
}

TEST(Diff, EmptyKeySlotsWithOtherBytesAreNamedTogether) {
    Image a = base();
    Image b = a;
    for (int k : {20, 21, 22, 40}) r4::setKeyGroup(b, k, 255);
    EXPECT_EQ(r4::configDifferences(a, b),
              (r4::Differences{{"Ключи", {"пустые ячейки ключей с разными байтами: 20-22,40"}}}));
}

TEST(Diff, VerifyCountsTheBytesFirst) {
    struct Case {
        int bytes;
        const char* first;
    };
    for (const Case& c : {Case{1, "1 байт отличается"}, Case{3, "3 байта отличаются"},
                          Case{5, "5 байт отличаются"}, Case{12, "12 байт отличаются"},
                          Case{21, "21 байт отличается"}, Case{22, "22 байта отличаются"}}) {
        Image sent = base();
        Image back = sent;
        for (int i = 0; i < c.bytes; ++i) back.setByte(0x2D00 + static_cast<std::size_t>(i), 1);
        const std::vector<std::string> lines = r4::describeConfigDifferences(sent, back);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[1], "Байты вне известных областей");
    }
    // No purge: a loop of an absent module still counts.
    Image sent = base();
    Image back = sent;
    back.setByte(loopAt(17), 0x40);
    EXPECT_EQ(r4::describeConfigDifferences(sent, back),
              (std::vector<std::string>{"1 байт отличается", "МШС3",
                                        "  шлейф 17: \"60мс\" -> \"250мс\""}));
}

}  // namespace
