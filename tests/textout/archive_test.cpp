#include "textout/archive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/regions.h"

namespace {

using Record = std::array<std::uint8_t, 16>;
using Lines = std::vector<std::string>;

void putRecord(r4::Image& image, int index, const Record& record) {
    for (std::size_t i = 0; i < record.size(); ++i)
        image.setByte(r4::region::kArchive + 16 * static_cast<std::size_t>(index) + i, record[i]);
}

// Date 003/012, time 008:005:000 and the given code, loop bytes 6..13.
Record dated(std::uint8_t code, std::uint8_t byte6 = 0, std::uint8_t byte13 = 0) {
    return {0x0C, 0x03, 0x08, 0x05, 0x00, code, byte6, 0, 0, 0, 0, 0, 0, byte13, 0, 0};
}

constexpr const char* kDate = " 0007 Дата: 003/012 Время: 008:005:000";

struct LineCase {
    Record record;
    std::string line;
};

class ArchiveLine : public testing::TestWithParam<LineCase> {};

TEST_P(ArchiveLine, DecodesTheRecord) {
    const auto line = r4::archiveRecordLine(GetParam().record, 7);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ArchiveLine,
    testing::Values(
        // Arming with a key: loops 1, 2, 3, 5 and 64.
        LineCase{{0x00, 0x04, 0x0A, 0x14, 0x1E, 0x13, 0x17, 0, 0, 0, 0, 0, 0, 0x80, 0, 0},
                 " 0007 Ключ: 000005  Время: 010:020:030 взятие 03                    Шлейфы: "
                 "1-3,5,64"},
        LineCase{dated(0x62, 0x01), std::string(kDate) + " тревога-сработка             Шлейфы: 1"},
        LineCase{dated(0x03, 5), std::string(kDate) + " неисправность-тест не прошел слот 5"},
        LineCase{dated(0x03, 0), std::string(kDate) + " неисправность-тест не прошел слот 0"},
        LineCase{dated(0xC2), std::string(kDate) + " Обрыв связи по 3 группе      Шлейфы:"},
        LineCase{dated(0xCF), std::string(kDate) + " Вост. связи по 8 группе      Шлейфы:"},
        LineCase{dated(0xC8), std::string(kDate) + " Вост. связи по 1 группе      Шлейфы:"},
        // Undefined codes: " %2X".
        LineCase{dated(0x07), std::string(kDate) + "  7Шлейфы:"},
        LineCase{dated(0x01), std::string(kDate) + "  1Шлейфы:"},
        LineCase{dated(0x20), std::string(kDate) + " 20Шлейфы:"},
        LineCase{dated(0x9F), std::string(kDate) + " 9FШлейфы:"},
        LineCase{dated(0xBA), std::string(kDate) + " BAШлейфы:"},
        LineCase{dated(0xD0), std::string(kDate) + " D0Шлейфы:"},
        LineCase{dated(0xFE), std::string(kDate) + " FEШлейфы:"},
        // The other key families, which print a date, and disarming with the largest key number.
        LineCase{dated(0x5A), std::string(kDate) + " монтер 10                    Шлейфы:"},
        LineCase{dated(0xA1), std::string(kDate) + "   ГЗ   01                    Шлейфы:"},
        LineCase{{0xFF, 0xFF, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 " 0007 Ключ: 065536  Время: 000:000:000 снятие 15                    Шлейфы:"},
        LineCase{dated(0x00, 0xFF, 0xFF),
                 std::string(kDate) + " разряд АКБ                   Шлейфы: 1-8,57-64"},
        LineCase{dated(0xB8), std::string(kDate) + " чтение   настроек            Шлейфы:"},
        LineCase{dated(0xB3), std::string(kDate) + " нет сети 220в                Шлейфы:"},
        LineCase{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x83, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 " 0007 Дата: 255/255 Время: 255:255:255 включение                    Шлейфы:"}));

TEST(ArchiveLine, EmptyAndDroppedRecordsGiveNoLine) {
    Record onlyUnusedBytes{};
    onlyUnusedBytes[14] = 0x12;
    onlyUnusedBytes[15] = 0x34;
    EXPECT_FALSE(r4::archiveRecordLine(onlyUnusedBytes, 0));
    EXPECT_FALSE(r4::archiveRecordLine(dated(0xFF, 0x01), 0));
    EXPECT_FALSE(r4::archiveRecordLine(Record{}, 0));
}

TEST(Archive, AllZeroImageHasNoLines) { EXPECT_TRUE(r4::archiveLines(r4::Image{}).empty()); }

TEST(Archive, ErasedArchiveShowsOnlyThePointerLine) {
    r4::Image image;
    image.setWordBE(r4::region::kArchivePointer, 0xFFFF);
    image.fill(r4::region::kArchive, 0x5000, 0xFF);
    EXPECT_EQ(r4::archiveLines(image), Lines{"Последняя запись - 3327"});
}

// Records at indexes 2, 5, 6 and 1279, each with its index in the date field.
r4::Image fourRecords(int pointer) {
    r4::Image image;
    image.setWordBE(r4::region::kArchivePointer, static_cast<std::uint16_t>(pointer));
    for (int index : {2, 5, 6, 1279})
        putRecord(image, index, {static_cast<std::uint8_t>(index % 256), 1, 0, 0, 0, 0x0A});
    return image;
}

std::vector<int> listedIndexes(const Lines& lines) {
    std::vector<int> indexes;
    for (const std::string& line : lines)
        if (line.rfind(" ", 0) == 0) indexes.push_back(std::stoi(line.substr(1, 4)));
    return indexes;
}

TEST(Archive, ListsFromTheRecordAfterTheNewest) {
    const Lines lines = r4::archiveLines(fourRecords(0x3000 + 16 * 5));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Последняя запись - 5");
    EXPECT_EQ(listedIndexes(lines), (std::vector<int>{6, 1279, 2, 5}));
    EXPECT_EQ(lines[1],
              " 0006 Дата: 001/006 Время: 000:000:000 авария СЗУ                   Шлейфы:");
}

TEST(Archive, PointerNotInsideTheRingListsFromRecordZero) {
    struct Case {
        int pointer;
        const char* header;  // nullptr: no header line
    };
    for (const Case& c :
         {Case{0x0000, nullptr}, Case{0x3000, nullptr}, Case{0x2FF0, nullptr},
          Case{0x8000, "Последняя запись - 1280"}, Case{0x7FF0, "Последняя запись - 1279"},
          Case{0xFFFF, "Последняя запись - 3327"}}) {
        SCOPED_TRACE(c.pointer);
        const Lines lines = r4::archiveLines(fourRecords(c.pointer));
        ASSERT_FALSE(lines.empty());
        if (c.header)
            EXPECT_EQ(lines[0], c.header);
        else
            EXPECT_EQ(lines[0].rfind("Последняя", 0), std::string::npos);
        EXPECT_EQ(listedIndexes(lines), (std::vector<int>{2, 5, 6, 1279}));
    }
}

TEST(Archive, PointerBetweenRecordsRoundsDown) {
    const Lines lines = r4::archiveLines(fourRecords(0x3000 + 16 * 5 + 15));
    EXPECT_EQ(lines[0], "Последняя запись - 5");
    EXPECT_EQ(listedIndexes(lines), (std::vector<int>{6, 1279, 2, 5}));
}

TEST(Archive, PowerOnRecordFollowsASeparatorLine) {
    r4::Image image;
    putRecord(image, 0, dated(0x83));
    putRecord(image, 1, dated(0xFF, 0x01));  // dropped, and no separator for it
    putRecord(image, 2, dated(0xB1));
    const Lines lines = r4::archiveLines(image);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(96, '='));
    EXPECT_EQ(lines[1],
              " 0000 Дата: 003/012 Время: 008:005:000 включение                    Шлейфы:");
    EXPECT_EQ(lines[2],
              " 0002 Дата: 003/012 Время: 008:005:000 закрытие корпуса             Шлейфы:");
}

TEST(Archive, FullRingListsEveryRecord) {
    r4::Image image;
    image.setWordBE(r4::region::kArchivePointer, 0x3000 + 16 * 100);
    for (int i = 0; i < 1280; ++i) putRecord(image, i, dated(0x62, 0x01));
    const Lines lines = r4::archiveLines(image);
    ASSERT_EQ(lines.size(), 1281u);
    EXPECT_EQ(lines[1].substr(0, 5), " 0101");
    EXPECT_EQ(lines[1280].substr(0, 5), " 0100");
}

}  // namespace
