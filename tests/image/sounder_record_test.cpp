#include "image/sounder_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/image.h"
#include "image/modules.h"

namespace r4 {
namespace {

TEST(SounderRecord, TabsShowRecordsThreeZeroOneTwo) {
    EXPECT_EQ(sounderRecordOfTab(0), 3);
    EXPECT_EQ(sounderRecordOfTab(1), 0);
    EXPECT_EQ(sounderRecordOfTab(2), 1);
    EXPECT_EQ(sounderRecordOfTab(3), 2);
    EXPECT_EQ(sounderRecordOfTab(-1), std::nullopt);
    EXPECT_EQ(sounderRecordOfTab(4), std::nullopt);
}

TEST(SounderRecord, FieldOffsets) {
    EXPECT_EQ(sounderRecordOffset(0), 0x2BC7u);
    EXPECT_EQ(sounderRecordOffset(1), 0x2BD3u);
    EXPECT_EQ(sounderRecordOffset(3), 0x2BEBu);
    EXPECT_EQ(sounderDurationOffset(0, SounderEvent::Fault), 0x2BCFu);
    EXPECT_EQ(sounderDurationOffset(0, SounderEvent::Alarm), 0x2BD0u);
    EXPECT_EQ(sounderDurationOffset(0, SounderEvent::Fire), 0x2BD1u);
    EXPECT_EQ(sounderFlagOffset(0), 0x2BD2u);
    // The last byte of the table is the relay's flag byte.
    EXPECT_EQ(sounderFlagOffset(3), 0x2BF6u);
}

TEST(SounderRecord, StoredByteShowsTheNextOfferedValueUp) {
    struct Case {
        int from, to, item;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},   {1, 1, 1},    {2, 5, 2},     {6, 10, 3},    {11, 30, 4},
        {31, 60, 5}, {61, 120, 6}, {121, 180, 7}, {181, 240, 8}, {241, 255, 9},
    };
    for (const Case& c : cases)
        for (int v = c.from; v <= c.to; ++v)
            EXPECT_EQ(SetBeeperParameter(static_cast<std::uint8_t>(v)), c.item) << v;
}

TEST(SounderRecord, PurgeClearsTheLoopsOfAbsentLoopModulesInEveryRecord) {
    Image image;
    image.fill(0x2BC7, 48, 0xFF);
    ClearSheet(image, InstalledModules({"МШС1", "МШС3"}));
    for (int r = 0; r < kSounderCount; ++r) {
        const std::size_t at = sounderRecordOffset(r);
        EXPECT_EQ(image.byte(at), 0xFF) << r;
        EXPECT_EQ(image.byte(at + 1), 0x00) << r;
        EXPECT_EQ(image.byte(at + 2), 0xFF) << r;
        for (int j = 3; j < 8; ++j) EXPECT_EQ(image.byte(at + j), 0x00) << r;
        // Durations and flags are not loop data.
        for (int j = 8; j < 12; ++j) EXPECT_EQ(image.byte(at + j), 0xFF) << r;
    }
}

}  // namespace
}  // namespace r4
