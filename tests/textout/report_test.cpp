#include "textout/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "textout/loaded_image.h"

namespace {

using namespace r4::test;
using Lines = std::vector<std::string>;

const std::string kSep(89, '-');

TEST(Report, AllZeroImage) {
    const Lines expected = {
        " Ключей   нет",
        " Зон      нет",
        " Разделов нет",
        " Связанных зон нет",
        " Внутренних модулей нет",
        kSep,
        kSep,
        kSep,
        kSep,
        "СЗО",
        "Шлейфы: - нет",
        kSep,
        "beeper на МЦ-4",
        "Шлейфы: - нет",
        kSep,
        "beeper на БИ-4(1)",
        "Шлейфы: - нет",
        kSep,
        "beeper на БИ-4(2)",
        "Шлейфы: - нет",
    };
    EXPECT_EQ(r4::reportLines(r4::Image{}), expected);
    EXPECT_EQ(kSep, r4::kReportSeparator);
}

// One image that touches every section and every form of line.
r4::Image everySection() {
    r4::Image image;
    // Keys: one of each group form, an undefined group byte, and the last slot.
    putKey(image, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 2, 0);
    putKey(image, 5, {0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x00}, 65, 14);
    putKey(image, 7, {0, 0, 0, 0, 0, 0x0F}, 250, 1);
    putKey(image, 8, {0x10, 0, 0, 0, 0, 0}, 251, 2);
    putKey(image, 9, {0, 0, 0x20, 0, 0, 0}, 255, 3);
    putKey(image, 10, {0, 0, 0, 0x30, 0, 0}, 200, 4);
    putKey(image, 11, {0, 0, 0, 0, 0, 0}, 5, 5);  // empty slot: neither counted nor listed
    putKey(image, 989, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 63, 255);
    // Zones 1 (loops 1-8), 3 (loops 9 and 11), 64 (loop 64); partition 2.
    setLoops(image, zoneAt(1), {1, 2, 3, 4, 5, 6, 7, 8});
    setLoops(image, zoneAt(3), {9, 11});
    setLoops(image, zoneAt(64), {64});
    setLoops(image, partitionAt(2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 11});
    // Pass-through slot 1 is zone 1 with zone 3 linked; slot 3 matches no zone.
    setLoops(image, passThroughAt(1), {1, 2, 3, 4, 5, 6, 7, 8});
    setLoops(image, linkedAt(1), {9});
    setLoops(image, passThroughAt(3), {20});
    setLoops(image, linkedAt(3), {64, 63});
    // Slots: МШС1, МР1, МД2, МС1, two non-module codes, МШС8.
    setSlot(image, 1, 3, 0);
    setSlot(image, 3, 2, 0);
    setSlot(image, 4, 1, 1);
    setSlot(image, 5, 4, 0);
    setSlot(image, 6, 0xFF, 0xFF);
    setSlot(image, 7, 7, 4);
    setSlot(image, 20, 3, 7);
    // Loops.
    setLoopRecord(image, 2, 0xFF, 0x1F, 0xC0);
    setLoopRecord(image, 3, 0x54, 0x24, 0x00);
    setLoopRecord(image, 4, 0xA8, 0x30, 0x00);
    setLoopRecord(image, 5, 0xFF, 0x3F, 0xE0);
    // Relays.
    setRelay(image, 1, 10, 255, {1});
    setRelay(image, 2, 0x83, 30, {1, 5});
    setRelay(image, 3, 0x47, 30, {9, 10, 11});
    setRelay(image, 4, 0xC4, 0, {12});
    setRelay(image, 5, 2, 10, {});
    setRelay(image, 64, 15, 5, {64});
    // Indicators 1 and 64.
    setLoops(image, indicatorAt(1), {1, 9});
    setLoops(image, indicatorAt(64), {1, 64});
    // Lines 1 and 2; line 3 has an address but no loop module.
    image.setByte(lineAt(1), 0x0B);
    image.setByte(lineAt(1) + 1, 12);
    image.setByte(lineAt(2), 0x80);
    image.setByte(lineAt(3) + 1, 0xFF);
    // Sounders: СЗО, then the three beepers.
    setSounder(image, 3, 0, 30, 255, 0x1F, {1, 2, 5});
    setSounder(image, 0, 254, 0, 1, 0x07, {});
    setSounder(image, 1, 255, 255, 0, 0x18, {64});
    return image;
}

TEST(Report, EverySection) {
    Lines expected = {
        " Ключи - 7 ",
        kSep,
        " 000 Код:060504030201 Зона   003 Номер:001 ",
        " 005 Код:000000EFCDAB Раздел 002 Номер:015 ",
        " 007 Код:0F0000000000 Монтер     Номер:002 ",
        " 008 Код:000000000010 ГЗ         Номер:003 ",
        " 009 Код:000000200000 неисп.     Номер:004 ",
        " 989 Код:FFFFFFFFFFFF Зона   064 Номер:256 ",
        kSep,
        " Зоны - 3 ",
        kSep,
        "зона 001 Шлейфы: 1-8",
        "зона 003 Шлейфы: 9,11",
        "зона 064 Шлейфы: 64",
        kSep,
        " Разделы - 1 ",
        kSep,
        " 002 Шлейфы: 1-9,11",
        "",
        " Проходные зоны - 2 ",
        kSep,
        " 1 проходная зона 01 связанные зоны: 03, ",
        "связанные зоны: 64, ",
        kSep,
        " Внутренние модули - 7 ",
        kSep,
        " 01  модуль шлейфов МШС1",
        " 03  модуль реле     МР1",
        " 04  модуль доступа  МД2",
        " 05  модуль связи    МС1",
        " 20  модуль шлейфов МШС8",
        kSep,
        " параметры шлейфов ",
        kSep,
        "01  охранный, 60мс,  Реле:  1(замок) 2(зо постоянно) Индикаторы: 1 64 ",
        "02  пожарный, круглосуточный, тампер, 1000мс, задержка 90с, подтверждение 3мин, "
        "лимит сработок, звук, верификация, выделение 2х, в паре, ",
        "03  тревожный, 250мс, задержка 30с, подтверждение 1мин, выделение сработки, ",
        "04  контрольный, 500мс, задержка 60с, подтверждение 2мин, ",
        "05 отключен",
    };
    for (int loop : {6, 7, 8, 57, 58, 59, 60, 61, 62, 63}) {
        std::string line = loop < 10 ? "0" : "";
        line += std::to_string(loop);
        line += "  охранный, 60мс, ";
        expected.push_back(line);
    }
    const Lines rest = {
        "64  охранный, 60мс,  Реле:  64(неисправность+внимание) Индикаторы: 64 ",
        kSep,
        " Индикатор 1 -  шлейфы: 1,9",
        " Индикатор 64 -  шлейфы: 1,64",
        kSep,
        " Реле 1(замок)без ограничения - шлейфы: 1",
        " Реле 2(зо постоянно)30сектампер МЦ  - шлейфы: 1,5",
        " Реле 3(стартовый импульс)тамперы модулей  - шлейфы: 9-11",
        " Реле 4(зо прерывисто)0сектампер МЦ тамперы модулей  - шлейфы: 12",
        " Реле 64(неисправность+внимание) - шлейфы: 64",
        kSep,
        " Связь 1 Адрес: 12 - МШС: 1-2,4",
        " Связь 2 - МШС: 8",
        kSep,
        "СЗО",
        "При тревоге       : 30 сек.",
        "При пожаре  - без ограничения",
        "Шлейфы: 1-2,5",
        "контроль тампера прибора",
        "контроль тамперов выносных модулей",
        kSep,
        "beeper на МЦ-4",
        "При пожаре        : 1 сек.",
        "При неисправности : 254 сек.",
        "Шлейфы: - нет",
        "дублирует СЗО(тревога)",
        "дублирует СЗО(пожар)",
        "дублирует СЗО(неисправность)",
        kSep,
        "beeper на БИ-4(1)",
        "При тревоге - без ограничения",
        "При неисправности - без ограничения",
        "Шлейфы: 64",
        "контроль тампера прибора",
        "контроль тамперов выносных модулей",
        kSep,
        "beeper на БИ-4(2)",
        "Шлейфы: - нет",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());

    const Lines actual = r4::reportLines(everySection());
    EXPECT_EQ(actual, expected);
    // On a mismatch, name the first differing line.
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "line " << i + 1 << "\n  actual:   " << actual[i]
                          << "\n  expected: " << expected[i];
            break;
        }
}

TEST(Report, LoopModuleNumberBeyondEightMakesNoLoopPresent) {
    r4::Image image;
    setSlot(image, 2, 3, 8);  // "МШС9": listed, but makes no loop present
    const Lines lines = r4::reportLines(image);
    EXPECT_EQ(lines[4], " Внутренние модули - 1 ");
    EXPECT_EQ(lines[6], " 02  модуль шлейфов МШС9");
    EXPECT_EQ(lines[7], kSep);
    EXPECT_EQ(lines[8], kSep);  // no loop parameters, then the indicators' separator
}

TEST(Report, PurgeAfterLoadUnassignsKeysAndResetsAbsentModules) {
    r4::Image image;
    setSlot(image, 1, 3, 0);                     // only МШС1
    setLoops(image, zoneAt(1), {1, 9});          // loop 9 belongs to the absent МШС2
    setLoops(image, zoneAt(2), {10});            // emptied by the purge
    putKey(image, 0, {1, 0, 0, 0, 0, 0}, 1, 0);  // zone 2: unassigned by the purge
    setRelay(image, 1, 3, 10, {1});              // МР1 is absent: cleared
    r4::purgeAsLoaded(image);
    const Lines lines = r4::reportLines(image);
    EXPECT_EQ(lines[2], " 000 Код:000000000001 неисп.     Номер:001 ");
    EXPECT_EQ(lines[4], " Зоны - 1 ");
    EXPECT_EQ(lines[6], "зона 001 Шлейфы: 1");
    for (const std::string& line : lines) EXPECT_EQ(line.find(" Реле "), std::string::npos) << line;
    EXPECT_EQ(r4::slotCaptionsFromTable(image)[0], "МШС1");
    EXPECT_EQ(r4::slotCaptionsFromTable(image)[1], "2");
}

}  // namespace
