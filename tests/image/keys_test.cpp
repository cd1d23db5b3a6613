#include "image/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "image/regions.h"

namespace r4 {
namespace {

// Characters, not bytes: the lines hold Cyrillic text.
std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

void putKey(Image& image, int slot, const KeyCode& code, std::uint8_t group, std::uint8_t number) {
    setKeyCode(image, slot, code);
    setKeyGroup(image, slot, group);
    setKeyNumber(image, slot, number);
}

// Identifiers read off real iButtons and printed with their check byte (family, six code
// bytes, CRC); the last is Maxim's worked example of the 1-Wire CRC with family 0x02.
TEST(KeyCheckByte, MatchesPublishedIdentifiers) {
    const KeyId published[] = {
        {0x01, 0xEB, 0x45, 0x0D, 0x03, 0x00, 0x00, 0xAE},
        {0x01, 0x51, 0x88, 0x3D, 0x01, 0x00, 0x00, 0xAF},
        {0x01, 0x4F, 0x8B, 0x90, 0x13, 0x00, 0x00, 0x98},
    };
    for (const KeyId& id : published) {
        EXPECT_EQ(keyCheckByteOf(codeOfId(id)), id[7]);
        EXPECT_EQ(oneWireCrc8(id), 0) << "the CRC over all eight bytes is zero";
        Image image;
        setKeyCode(image, 17, codeOfId(id));
        SetCRC(image, 17);
        EXPECT_EQ(image.byte(region::kKeyChecksums + 17), id[7]);
    }
    const std::uint8_t an27[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(oneWireCrc8(an27), 0xA2);
    const std::uint8_t family = 0x01;
    EXPECT_EQ(oneWireCrc8({&family, 1}), 0x5E);
}

TEST(KeyCheckByte, AllZeroCodeHasCheckByteZero) {
    Image image;
    image.setByte(region::kKeyChecksums + 3, 0x77);
    SetCRC(image, 3);
    EXPECT_EQ(keyCheckByte(image, 3), 0);
    // One non-zero bit is enough for a real CRC.
    EXPECT_NE(keyCheckByteOf({0, 0, 0, 0, 0, 0x80}), 0);
}

TEST(KeySearch, DoesNotSkipEmptySlots) {
    Image image;
    putKey(image, 0, {1, 2, 3, 4, 5, 6}, 0, 0);
    putKey(image, 2, {9, 9, 9, 9, 9, 9}, 0, 0);
    setKeyGroup(image, 1, 250);  // empty slot with a role byte left behind
    EXPECT_EQ(findKey(image, {9, 9, 9, 9, 9, 9}), 2);
    EXPECT_EQ(findKey(image, {1, 2, 3, 4, 5, 7}), std::nullopt);
    // An all-zero code finds the first empty slot.
    EXPECT_EQ(findKey(image, KeyCode{}), 1);
    EXPECT_EQ(firstEmptyKeySlot(image), 1);

    for (int slot = 0; slot < region::kKeyCount; ++slot)
        setKeyCode(image, slot, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(firstEmptyKeySlot(image), std::nullopt);
    EXPECT_EQ(findKey(image, KeyCode{}), std::nullopt);
}

TEST(KeyListLine, FormatsEveryTail) {
    const KeyCode code{0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12};  // shown 12AB090A0B0C
    struct Case {
        int slot;
        std::uint8_t group;
        std::uint8_t number;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, "Ключ 001 - 12AB090A0B0C   зона  001       001"},
        {11, 63, 14, "Ключ 012 - 12AB090A0B0C   зона  064       015"},
        {989, 64, 254, "Ключ 990 - 12AB090A0B0C  раздел 001       255"},
        {99, 95, 0, "Ключ 100 - 12AB090A0B0C  раздел 032       001"},
        {5, 96, 0, "Ключ 006 - 12AB090A0B0C  раздел 033       001"},
        {5, 127, 0, "Ключ 006 - 12AB090A0B0C  раздел 064       001"},
        {5, 251, 2, "Ключ 006 - 12AB090A0B0C   ГЗ              003"},
        {5, 250, 9, "Ключ 006 - 12AB090A0B0C   монтер          010"},
        {5, 255, 0, "Ключ 006 - 12AB090A0B0C                   001"},
        {5, 128, 0, "Ключ 006 - 12AB090A0B0C                   001"},
        {5, 249, 0, "Ключ 006 - 12AB090A0B0C                   001"},
        {5, 252, 0, "Ключ 006 - 12AB090A0B0C                   001"},
        {5, 254, 255, "Ключ 006 - 12AB090A0B0C                   256"},
    };
    for (const Case& c : cases) {
        Image image;
        putKey(image, c.slot, code, c.group, c.number);
        const std::string line = keyListLine(image, c.slot);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(characters(line), 45u) << line;
    }
}

TEST(KeyList, OrdersSkipEmptySlots) {
    Image image;
    putKey(image, 0, {1}, 5, 0);
    putKey(image, 1, {2}, kGroupNone, 0);
    putKey(image, 2, {3}, 64, 0);
    putKey(image, 3, {4}, 0, 0);
    putKey(image, 4, {5}, kGroupInstaller, 0);
    putKey(image, 5, {6}, 96, 0);
    putKey(image, 6, {7}, 97, 0);  // partition 34: not in the zone order
    putKey(image, 7, {8}, 5, 0);
    putKey(image, 8, {}, 0, 0);  // empty: never listed, whatever its bytes
    putKey(image, 9, {}, kGroupNone, 7);
    putKey(image, 989, {9}, kGroupNone, 0);

    EXPECT_EQ(keyListSlots(image, KeyOrder::ByNumber),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 989}));
    EXPECT_EQ(keyListSlots(image, KeyOrder::ByZone), (std::vector<int>{3, 0, 7, 2, 5}));
    EXPECT_EQ(keyListSlots(image, KeyOrder::Unassigned), (std::vector<int>{1, 989}));
}

TEST(KeyCodeText, HexDigitsRoundTrip) {
    EXPECT_EQ(keyCodeHex({0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12}), "12AB090A0B0C");
    // The first pair is identifier byte 6, the last byte 1; other characters count as 0.
    EXPECT_EQ(idFromHexDigits("12ab090A0B0C"), (KeyId{0, 0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12, 0}));
    EXPECT_EQ(idFromHexDigits("1_2_G-zz0000"), (KeyId{0, 0, 0, 0, 0, 0x20, 0x10, 0}));
    EXPECT_EQ(idFromHexDigits("123"), (KeyId{0, 0, 0, 0, 0, 0x30, 0x12, 0}));
    for (const char c : std::string("09AFaf"))
        EXPECT_EQ(hex2dec(c), std::stoi(std::string(1, c), nullptr, 16));
    EXPECT_EQ(hex2dec('g'), 0);
    EXPECT_EQ(hex2dec(' '), 0);
}

TEST(KeyGroupDisplay, TextsAndRoles) {
    struct Case {
        std::uint8_t group;
        const char* label;
        int role;
    };
    const Case cases[] = {
        {0, "Зона: 1", 0},
        {63, "Зона: 64", 0},
        {64, "раздел: 1", 0},
        {127, "раздел: 64", 0},
        {250, "", 1},
        {251, "", 2},
        {255, "зона не назначена", -1},
        {128, "неизвестно", -1},
        {252, "неизвестно", -1},
    };
    for (const Case& c : cases) {
        const KeyGroupDisplay d = keyGroupDisplay(c.group);
        EXPECT_EQ(d.label, c.label) << int(c.group);
        EXPECT_EQ(d.roleItem, c.role) << int(c.group);
    }
}

TEST(KeyCarryOver, ZonePartitionAndRole) {
    struct Case {
        const char* label;
        int role;
        std::uint8_t slotGroup;
        std::uint8_t group;
    };
    const Case cases[] = {
        {"Зона: 12", 0, 255, 11},                                     // two digits
        {"Зона: 7", 0, 255, 6},           {"Раздел: 2", 0, 255, 65},  // chosen in the key chooser
        {"раздел: 2", 0, 255, 255},   // displayed: not inherited, the slot's byte stays
        {"Зона\\Раздел", 0, 40, 40},  // the initial caption names nothing
        {"зона не назначена", 0, 17, 17}, {"", 0, 3, 3},
        {"Зона: 12", 1, 255, 250},        {"Раздел: 2", 2, 255, 251},
        {"Зона: 12", -1, 255, 0},  // no role chosen: zone 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(carriedGroup(c.label, c.role, c.slotGroup), c.group) << c.label << " " << c.role;
    EXPECT_EQ(trailingNumber("Раздел: 5"), 5);
    EXPECT_EQ(trailingNumber("Зона: 64"), 64);
    EXPECT_EQ(trailingNumber("неизвестно"), 0);
}

TEST(KeyRoleCommit, WritesTheRoleByte) {
    struct Case {
        std::uint8_t before;
        int role;
        std::uint8_t after;
    };
    const Case cases[] = {
        {5, 1, 250}, {5, 2, 251}, {5, 0, 5},      {240, 0, 240}, {241, 0, 0},
        {250, 0, 0}, {255, 0, 0}, {250, -1, 250}, {70, -1, 70},
    };
    for (const Case& c : cases) {
        Image image;
        setKeyGroup(image, 4, c.before);
        commitKeyRole(image, 4, c.role);
        EXPECT_EQ(keyGroup(image, 4), c.after) << int(c.before) << " " << c.role;
    }
}

TEST(KeyDelete, LeavesTheCheckByte) {
    Image image;
    putKey(image, 8, {1, 2, 3, 4, 5, 6}, 250, 9);
    SetCRC(image, 8);
    const std::uint8_t check = keyCheckByte(image, 8);
    deleteKey(image, 8);
    EXPECT_TRUE(KeyEmpty(image, 8));
    EXPECT_EQ(keyGroup(image, 8), 255);
    EXPECT_EQ(keyNumber(image, 8), 0);
    EXPECT_EQ(keyCheckByte(image, 8), check);
}

TEST(KeypadBlock, FillsTheFixedSlots) {
    Image image;
    for (int slot : {959, 972, 973, 974, 987, 988, 989}) putKey(image, slot, {0x5A}, 7, 7);
    std::array<std::uint8_t, kKeypadBlockSize> block{};
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    storeKeypadBlock(image, block);

    struct Run {
        int slot;
        int count;
        int number;
        std::uint8_t group;
        std::size_t at;  // first block byte
    };
    for (const Run& r :
         {Run{960, 10, 0, 250, 0}, Run{975, 12, 0, 251, 60}, Run{970, 2, 10, 250, 132}})
        for (int i = 0; i < r.count; ++i) {
            const int slot = r.slot + i;
            KeyCode code{};
            for (std::size_t j = 0; j < 6; ++j) code[j] = block[r.at + 6 * i + j];
            EXPECT_EQ(keyCode(image, slot), code) << slot;
            EXPECT_EQ(keyNumber(image, slot), r.number + i) << slot;
            EXPECT_EQ(keyGroup(image, slot), r.group) << slot;
            EXPECT_EQ(keyCheckByte(image, slot), keyCheckByteOf(code)) << slot;
        }
    for (int slot : {959, 972, 973, 974, 987, 988, 989}) {
        EXPECT_EQ(keyCode(image, slot), (KeyCode{0x5A})) << slot;
        EXPECT_EQ(keyGroup(image, slot), 7) << slot;
    }
    // The list shows the first code of the block in reverse order.
    EXPECT_EQ(keyListLine(image, 960), "Ключ 961 - 060504030201   монтер          001");
}

// An all-zero code in the block leaves its slot empty, with role and number written.
TEST(KeypadBlock, ZeroCodeLeavesTheSlotEmpty) {
    Image image;
    std::array<std::uint8_t, kKeypadBlockSize> block{};
    storeKeypadBlock(image, block);
    EXPECT_TRUE(KeyEmpty(image, 975));
    EXPECT_EQ(keyCheckByte(image, 975), 0);
    EXPECT_EQ(keyGroup(image, 975), 251);
    EXPECT_EQ(keyNumber(image, 986), 11);
}

}  // namespace
}  // namespace r4
