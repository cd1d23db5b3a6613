#include "image/indicators.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/modules.h"

namespace r4 {
namespace {

TEST(Indicators, ModuleBaseFromCaption) {
    struct Case {
        const char* caption;
        std::optional<int> base;
    };
    const std::vector<Case> cases = {
        {"МД1", 0},   {"МД2", 8},        {"МД8", 56}, {"МДВ1", 64}, {"МДВ2", 72},
        {"МДВ4", 88}, {"Параметры", {}}, {"МР1", {}}, {"МД9", {}},  {"МДВ5", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(accessModuleBase(c.caption), c.base) << c.caption;
}

TEST(Indicators, OffsetsOfBothTables) {
    struct Case {
        int index;
        std::optional<std::size_t> offset;
    };
    // 63 is МД8's indicator 8, the last record of the first table; 64 is МДВ1's indicator 1
    // at the odd start of the second; 74 is МДВ2's indicator 3.
    const std::vector<Case> cases = {
        {0, 0x2636}, {63, 0x282E}, {64, 0x2BF9}, {74, 0x2C49}, {95, 0x2CF1}, {-1, {}}, {96, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(indicatorOffset(c.index), c.offset) << c.index;
}

TEST(Indicators, WritesOnlyTheRecordOfTheIndex) {
    Image image;
    LoopMask mask;
    mask.set(1, true);
    mask.set(64, true);
    ASSERT_TRUE(writeIndicator(image, 74, mask));
    EXPECT_EQ(image.byte(0x2C49), 0x01);
    EXPECT_EQ(image.byte(0x2C50), 0x80);
    EXPECT_EQ(image.byte(0x2C48), 0x00);
    EXPECT_EQ(image.byte(0x2C51), 0x00);
    EXPECT_EQ(readIndicator(image, 74), mask);

    const Image before = image;
    EXPECT_FALSE(writeIndicator(image, 96, mask));
    EXPECT_FALSE(writeIndicator(image, -1, mask));
    EXPECT_EQ(image, before);
    EXPECT_TRUE(readIndicator(image, 200).empty());
}

TEST(Indicators, PurgeClearsSlotModulesButNotExternalOnes) {
    Image image;
    image.fill(0x2636, 0x2836 - 0x2636, 0xFF);
    image.fill(0x2BF9, 0x2CF9 - 0x2BF9, 0xFF);
    // Everything but МД2 and МШС3 is fitted.
    std::vector<std::string> captions = {"МД1",  "МД3",  "МД4",  "МД5",  "МД6",  "МД7",  "МД8",
                                         "МШС1", "МШС2", "МШС4", "МШС5", "МШС6", "МШС7", "МШС8"};
    ClearSheet(image, InstalledModules(captions));
    EXPECT_TRUE(image.allZero(0x2676, 64));  // МД2's eight indicators
    for (int i = 0; i < 64; ++i) {
        if (i / 8 == 1) continue;
        LoopMask expected;
        expected.bytes.fill(0xFF);
        expected.bytes[2] = 0;  // МШС3's loops
        EXPECT_EQ(readIndicator(image, i), expected) << i;
    }
    for (int i = 64; i < 96; ++i) EXPECT_EQ(readIndicator(image, i).bytes[2], 0xFF) << i;
}

}  // namespace
}  // namespace r4
