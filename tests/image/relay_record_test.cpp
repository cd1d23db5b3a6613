#include "image/relay_record.h"

#include <gtest/gtest.h>

#include "image/duration.h"

namespace r4 {
namespace {

TEST(Duration, StoredCodeShowsAsNextOfferedValueUp) {
    const std::pair<int, int> cases[] = {{0, 0},     {1, 1},     {2, 5},     {5, 5},
                                         {6, 10},    {31, 60},   {200, 240}, {240, 240},
                                         {241, 255}, {254, 255}, {255, 255}};
    for (auto [stored, shown] : cases)
        EXPECT_EQ(durationCode(durationItem(static_cast<std::uint8_t>(stored))), shown) << stored;
    EXPECT_THROW(durationCode(10), std::out_of_range);
    EXPECT_THROW(durationCode(-1), std::out_of_range);
}

TEST(RelayRecord, PlacesOfRecordsAndModules) {
    EXPECT_EQ(relayRecordOffset(0), 0x23B6u);
    EXPECT_EQ(relayRecordOffset(63), 0x262Cu);
    EXPECT_THROW(relayRecordOffset(64), std::out_of_range);
    EXPECT_EQ(firstRelayOf(1), 1);
    EXPECT_EQ(firstRelayOf(16), 61);
}

TEST(RelayRecord, ModeByte) {
    struct Case {
        std::uint8_t stored;
        int mode;
        bool panel;
        bool block;
        std::uint8_t written;
    };
    const Case cases[] = {
        {0x00, 0, false, false, 0x00}, {0x35, 5, false, false, 0x05},  // bits 4 and 5 dropped
        {0x4F, 15, true, false, 0x4F}, {0xBA, 10, false, true, 0x8A}, {0xFF, 15, true, true, 0xCF},
    };
    for (const Case& c : cases) {
        Image image;
        image.setByte(relayRecordOffset(7), c.stored);
        const RelaySettings s = decodeRelayRecord(image, 7);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.panelTamper, c.panel);
        EXPECT_EQ(s.blockTamper, c.block);
        encodeRelayRecord(image, 7, s);
        EXPECT_EQ(image.byte(relayRecordOffset(7)), c.written) << int(c.stored);
    }
}

TEST(RelayRecord, RoundTripRewritesTheWholeRecordOnly) {
    Image image;
    image.fill(0x23B0, 0x300, 0xAA);
    const std::size_t at = relayRecordOffset(63);
    image.setByte(at, 0x43);
    for (int j = 0; j < 8; ++j) image.setByte(at + 1 + j, static_cast<std::uint8_t>(j * 17));
    image.setByte(at + 9, 2);

    const RelaySettings s = decodeRelayRecord(image, 63);
    EXPECT_EQ(durationCode(s.timeItem), 5);
    EXPECT_TRUE(s.loops.has(9));  // byte 1 = 17: loops 9 and 13
    EXPECT_TRUE(s.loops.has(13));
    encodeRelayRecord(image, 63, s);

    EXPECT_EQ(image.byte(at - 1), 0xAA);
    EXPECT_EQ(image.byte(at), 0x43);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(image.byte(at + 1 + j), j * 17);
    EXPECT_EQ(image.byte(at + 9), 5);  // stored 2, shown and written back as 5
    EXPECT_EQ(image.byte(at + 10), 0xAA);
}

TEST(RelayRecord, LoopsOfUninstalledModulesAreDropped) {
    const InstalledModules installed({"МШС1", "2", "МШС3", "МР1"});
    LoopMask ticked;
    ticked.bytes.fill(0xFF);
    const LoopMask kept = enabledAndTicked(ticked, installedLoops(installed));
    EXPECT_EQ(kept.bytes, (std::array<std::uint8_t, 8>{0xFF, 0, 0xFF, 0, 0, 0, 0, 0}));

    LoopMask some;
    some.set(3, true);
    some.set(9, true);
    some.set(20, true);
    LoopMask expected;
    expected.set(3, true);
    expected.set(20, true);
    EXPECT_EQ(enabledAndTicked(some, installedLoops(installed)), expected);
}

TEST(RelayRecord, ClearReleParameterZeroesOneRecord) {
    Image image;
    image.fill(0x23B6, 0x280, 0x5A);
    ClearReleParameter(image, 5);
    EXPECT_TRUE(image.allZero(0x23B6 + 50, 10));
    EXPECT_EQ(image.byte(0x23B6 + 49), 0x5A);
    EXPECT_EQ(image.byte(0x23B6 + 60), 0x5A);
    EXPECT_EQ(decodeRelayRecord(image, 5), RelaySettings{});
}

}  // namespace
}  // namespace r4
