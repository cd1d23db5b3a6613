#include "image/modules.h"

#include <gtest/gtest.h>

#include <map>

#include "image/regions.h"

namespace r4 {
namespace {

std::vector<std::string> allNamesBut(const std::string& absent) {
    std::vector<std::string> captions;
    for (const Module& m : allModules())
        if (m.name() != absent) captions.push_back(m.name());
    return captions;
}

// The bytes the purge of one absent module must write, worked out from the region layout.
std::map<std::size_t, std::uint8_t> expectedReset(const Module& m, const Image& before) {
    std::map<std::size_t, std::uint8_t> out;
    const int j = m.number - 1;
    switch (m.type) {
        case ModuleType::Loop:
            for (int i = 0; i < 8; ++i) {
                out[0x22F6 + 24 * j + 3 * i] = 0x00;
                out[0x22F6 + 24 * j + 3 * i + 1] = 0x00;
                out[0x22F6 + 24 * j + 3 * i + 2] = 0x20;
            }
            for (int r = 0; r < 64; ++r) out[0x2636 + 8 * r + j] = 0;
            for (int r = 0; r < 64; ++r) out[0x23B7 + 10 * r + j] = 0;
            for (std::size_t s : {0x2BC7, 0x2BD3, 0x2BDF, 0x2BEB}) out[s + j] = 0;
            for (int l = 0; l < 8; ++l)
                out[0x2836 + 2 * l] = before.byte(0x2836 + 2 * l) & ~(1u << j);
            for (int g = 0; g < 96; ++g) out[0x2846 + 8 * g + j] = 0;
            break;
        case ModuleType::Line:
            out[0x2836 + 2 * j] = 0x00;
            out[0x2837 + 2 * j] = 0xFF;
            break;
        case ModuleType::Access:
            for (int i = 0; i < 64; ++i) out[0x2636 + 64 * j + i] = 0;
            break;
        case ModuleType::Relay:
            for (int i = 0; i < 40; ++i) out[0x23B6 + 40 * j + i] = 0;
            break;
        default:
            break;
    }
    return out;
}

TEST(ClearSheet, ResetsExactlyTheRegionsOfEachAbsentModule) {
    Image before;
    before.fill(0, Image::kSize, 0xAA);  // every key points at a non-empty mask
    for (const Module& m : allModules()) {
        SCOPED_TRACE(m.name());
        Image image = before;
        ClearSheet(image, InstalledModules(allNamesBut(m.name())));
        const auto expected = expectedReset(m, before);
        for (std::size_t at = 0; at < Image::kSize; ++at) {
            const auto it = expected.find(at);
            const std::uint8_t want = it == expected.end() ? before.byte(at) : it->second;
            ASSERT_EQ(image.byte(at), want) << "offset 0x" << std::hex << at;
        }
    }
}

TEST(ClearSheet, NothingChangesWhenEveryModuleIsInstalled) {
    Image image;
    image.fill(0, Image::kSize, 0x5C);
    const Image before = image;
    ClearSheet(image, InstalledModules(allNamesBut("")));
    EXPECT_EQ(image, before);
}

TEST(ClearSheet, UnassignsKeysOfEmptiedGroupsInTheSamePass) {
    Image image;
    const auto groupOf = [](int key) { return region::kKeyTable + 8 * key + 6; };
    image.setByte(region::kGroupTable + 8 * 3 + 1, 0x01);  // zone 4 holds loop 9 (МШС2)
    image.setByte(region::kGroupTable + 8 * 5 + 0, 0x01);  // zone 6 holds loop 1 (МШС1)
    image.setByte(groupOf(0), 3);
    image.setByte(groupOf(1), 5);
    image.setByte(groupOf(2), 250);
    image.setByte(groupOf(3), 251);
    image.setByte(groupOf(4), 7);     // an empty zone
    image.setByte(groupOf(989), 64);  // an empty partition
    ClearSheet(image, InstalledModules({"МШС1"}));
    EXPECT_EQ(image.byte(groupOf(0)), 255);  // its zone lost its only loop with МШС2
    EXPECT_EQ(image.byte(groupOf(1)), 5);
    EXPECT_EQ(image.byte(groupOf(2)), 250);
    EXPECT_EQ(image.byte(groupOf(3)), 251);
    EXPECT_EQ(image.byte(groupOf(4)), 255);
    EXPECT_EQ(image.byte(groupOf(989)), 255);
}

TEST(InstalledModules, NameMustBeFollowedByABlank) {
    const InstalledModules installed({"1", "МР11", "МШС3", "4"});
    EXPECT_TRUE(installed.has("МР11"));
    EXPECT_FALSE(installed.has("МР1"));
    EXPECT_TRUE(installed.has("МШС3"));
    EXPECT_FALSE(installed.has("МС3"));
    EXPECT_TRUE(installed.loopAvailable(17));
    EXPECT_TRUE(installed.loopAvailable(24));
    EXPECT_FALSE(installed.loopAvailable(25));
}

TEST(SlotTable, CaptionsFromRecords) {
    struct Case {
        std::uint8_t type, number;
        std::optional<std::string> caption;
    };
    const Case cases[] = {
        {3, 2, "МШС3"},       {2, 15, "МР16"}, {1, 0, "МД1"},       {4, 7, "МС8"},
        {0, 9, std::nullopt}, {7, 4, "5"},     {0xFF, 0xFF, "256"},
    };
    for (const Case& c : cases) {
        Image image;
        setSlotRecord(image, 20, {c.type, c.number});
        EXPECT_EQ(image.byte(0x22F4), c.type);
        EXPECT_EQ(slotTableCaption(image, 20), c.caption) << int(c.type) << "," << int(c.number);
    }
}

TEST(Modules, FortyNamesInPopupOrder) {
    const auto& all = allModules();
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all.front().name(), "МШС1");
    EXPECT_EQ(all[8].name(), "МР1");
    EXPECT_EQ(all[23].name(), "МР16");
    EXPECT_EQ(all[24].name(), "МД1");
    EXPECT_EQ(all.back().name(), "МС8");
    EXPECT_EQ(parseModuleName("МР16"), (Module{ModuleType::Relay, 16}));
    EXPECT_FALSE(parseModuleName("МР17"));
    EXPECT_FALSE(parseModuleName("12"));
    EXPECT_EQ(Type2Capt(5), "");
}

}  // namespace
}  // namespace r4
