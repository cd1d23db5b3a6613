#include "image/zones.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "image/regions.h"

namespace r4 {
namespace {

LoopMask loops(std::initializer_list<int> list) {
    LoopMask mask;
    for (int loop : list) mask.set(loop, true);
    return mask;
}

ZoneSet zones(std::initializer_list<int> numbers) {
    ZoneSet set;
    for (int z : numbers) set.set(static_cast<std::size_t>(z - 1));
    return set;
}

void setZone(Image& image, int zone, const LoopMask& mask) { setGroupMask(image, zone - 1, mask); }
void setSlot(Image& image, int slot, const LoopMask& pass, const LoopMask& linked) {
    setGroupMask(image, 95 + slot, pass);
    setGroupMask(image, 103 + slot, linked);
}

TEST(ZoneLists, NonEmptyRecordsAscending) {
    Image image;
    setZone(image, 3, loops({9}));
    setZone(image, 1, loops({1}));
    setZone(image, 64, loops({64}));
    setGroupMask(image, 64 + 1, loops({2}));  // partition 2
    EXPECT_EQ(nonEmptyZoneNumbers(image), (std::vector<int>{1, 3, 64}));
    EXPECT_EQ(nonEmptyPartitionNumbers(image), (std::vector<int>{2}));
}

TEST(ZoneLists, FirstUnlistedNumber) {
    std::vector<int> all32;
    for (int n = 1; n <= 32; ++n) all32.push_back(n);
    struct Case {
        std::vector<int> listed;
        int max;
        std::optional<int> expected;
    } cases[] = {
        {{}, 64, 1},
        {{1, 3}, 64, 2},
        {{3, 1, 2}, 64, 4},  // the list is not sorted
        {all32, 32, std::nullopt},
        {all32, 64, 33},
    };
    for (const Case& c : cases) EXPECT_EQ(firstUnlistedNumber(c.listed, c.max), c.expected);
}

TEST(Zones, LoopsOfOtherZonesLeaveTheZoneOut) {
    Image image;
    setZone(image, 1, loops({5, 9}));
    setZone(image, 2, loops({9, 10}));
    setZone(image, 64, loops({64}));
    EXPECT_EQ(loopsOfOtherZones(image, 0), loops({9, 10, 64}));
    EXPECT_EQ(loopsOfOtherZones(image, 1), loops({5, 9, 64}));
}

TEST(Partitions, MaskIsTheUnionOfTickedZones) {
    Image image;
    setZone(image, 1, loops({1, 2}));
    setZone(image, 2, loops({3, 4}));
    setZone(image, 3, loops({40}));
    setPartitionFromZones(image, 1, zones({1, 2}));
    EXPECT_EQ(image.byte(region::kPartitions), 0x0F);
    EXPECT_TRUE(image.allZero(region::kPartitions + 1, 7));

    setPartitionFromZones(image, 32, zones({3}));
    EXPECT_EQ(partitionMask(image, 32), loops({40}));
    setPartitionFromZones(image, 32, {});
    EXPECT_TRUE(EmptyRazdel(image, 31));
}

TEST(Partitions, ZoneSharingOneLoopCountsAsMember) {
    Image image;
    setZone(image, 1, loops({1, 2, 3, 4}));
    setZone(image, 2, loops({6}));
    setZone(image, 3, loops({5, 7}));
    EXPECT_EQ(zonesSharingLoops(image, loops({1, 5})), zones({1, 3}));
}

// Zones 1 = loops 1-2, 2 = loop 3, 3 = loop 4.
class PassThrough : public ::testing::Test {
  protected:
    void SetUp() override {
        setZone(image, 1, loops({1, 2}));
        setZone(image, 2, loops({3}));
        setZone(image, 3, loops({4}));
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> texts;
        for (int z : nonEmptyZoneNumbers(image)) texts.push_back(linkedZoneItemText(image, z - 1));
        return texts;
    }
    Image image;
};

TEST_F(PassThrough, FirstLinkedZonesTakeTheFirstFreeSlot) {
    EXPECT_FALSE(UpdateEEPROMPZona(image, 0, zones({2, 3})));
    EXPECT_EQ(image.byte(0x2B46), 0x03);
    EXPECT_TRUE(image.allZero(0x2B47, 7));
    EXPECT_EQ(image.byte(0x2B86), 0x0C);
    EXPECT_TRUE(image.allZero(0x2B87, 7));

    EXPECT_TRUE(IzSZona(image, 0));
    EXPECT_EQ(passThroughSlotOf(image, 0), 1);
    EXPECT_FALSE(IzSZona(image, 1));
    EXPECT_TRUE(isLinkedToSlot(image, 1, 1));
    EXPECT_FALSE(isLinkedToSlot(image, 1, 2));
    EXPECT_FALSE(isLinkedZone(image, 0));
    EXPECT_EQ(labels(), (std::vector<std::string>{"1 проходная", "2 связанная", "3 связанная"}));

    // The next pass-through zone goes to slot 2.
    setZone(image, 4, loops({20}));
    EXPECT_FALSE(UpdateEEPROMPZona(image, 3, zones({2})));
    EXPECT_EQ(passThroughSlotOf(image, 3), 2);
    EXPECT_EQ(linkedLoopMask(image, 2), loops({3}));
}

TEST_F(PassThrough, UntickedPassThroughZoneIsReleasedBySlotRelease) {
    ASSERT_FALSE(UpdateEEPROMPZona(image, 0, zones({2, 3})));
    EXPECT_FALSE(UpdateEEPROMPZona(image, 0, {}));
    EXPECT_EQ(passThroughMask(image, 1), loops({1, 2}));  // kept until the release
    EXPECT_TRUE(linkedLoopMask(image, 1).empty());
    ClearSZona(image);
    EXPECT_TRUE(SZonaEmpty(image, 0));
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(PassThrough, PassThroughZoneRebuildsItsLinkedMaskWithoutItself) {
    ASSERT_FALSE(UpdateEEPROMPZona(image, 0, zones({2, 3})));
    EXPECT_FALSE(UpdateEEPROMPZona(image, 0, zones({1, 3})));
    EXPECT_EQ(linkedLoopMask(image, 1), loops({4}));
}

TEST_F(PassThrough, NothingTickedOrEmptyZoneStoresNothing) {
    const Image before = image;
    EXPECT_FALSE(UpdateEEPROMPZona(image, 1, {}));
    EXPECT_FALSE(UpdateEEPROMPZona(image, 1, zones({2})));  // only itself
    EXPECT_FALSE(UpdateEEPROMPZona(image, 9, zones({1})));  // zone 10 has no loops
    EXPECT_EQ(image, before);
}

TEST_F(PassThrough, NinthPassThroughZoneIsRefused) {
    for (int s = 1; s <= 8; ++s) setSlot(image, s, loops({30 + s}), loops({50}));
    const Image before = image;
    EXPECT_FALSE(IzFreeSZona(image, 0));
    EXPECT_TRUE(UpdateEEPROMPZona(image, 0, zones({2})));
    EXPECT_EQ(image, before);
    // Nothing ticked is no ninth zone.
    EXPECT_FALSE(UpdateEEPROMPZona(image, 0, {}));

    // A zone that already has a slot is still updated with all slots taken.
    setZone(image, 5, loops({33}));
    EXPECT_FALSE(UpdateEEPROMPZona(image, 4, zones({2, 3})));
    EXPECT_EQ(linkedLoopMask(image, 3), loops({3, 4}));
}

TEST_F(PassThrough, TrimmingDropsLoopsNoZoneHolds) {
    ASSERT_FALSE(UpdateEEPROMPZona(image, 0, zones({2, 3})));
    setSlot(image, 2, loops({40}), loops({41}));
    setZone(image, 3, {});  // loop 4 leaves zone 3
    trimPassThroughSlots(image);
    EXPECT_EQ(passThroughMask(image, 1), loops({1, 2}));
    EXPECT_EQ(linkedLoopMask(image, 1), loops({3}));
    EXPECT_TRUE(SZonaEmpty(image, 1));
    EXPECT_TRUE(linkedLoopMask(image, 2).empty());
}

TEST_F(PassThrough, ZoneChangedAfterwardsLosesItsSuffixButNotItsSlot) {
    ASSERT_FALSE(UpdateEEPROMPZona(image, 0, zones({2, 3})));
    setZone(image, 1, loops({1, 2, 5}));
    EXPECT_FALSE(IzSZona(image, 0));
    EXPECT_EQ(passThroughMask(image, 1), loops({1, 2}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2 связанная", "3 связанная"}));
}

TEST_F(PassThrough, EqualMasksInTwoSlotsAreServedByTheFirst) {
    setSlot(image, 3, loops({1, 2}), loops({3}));
    setSlot(image, 5, loops({1, 2}), loops({4}));
    EXPECT_EQ(passThroughSlotOf(image, 0), 3);
    EXPECT_FALSE(UpdateEEPROMPZona(image, 0, zones({3})));
    EXPECT_EQ(linkedLoopMask(image, 3), loops({4}));
    EXPECT_EQ(linkedLoopMask(image, 5), loops({4}));  // untouched
}

TEST(SlotRelease, ReleasesEmptyLinksThenClearsFreeSlots) {
    Image image;
    setSlot(image, 1, loops({1}), {});          // no linked loops: released
    setSlot(image, 2, {}, loops({7}));          // free: its linked mask goes
    setSlot(image, 3, loops({2}), loops({8}));  // kept
    ClearSZona(image);
    EXPECT_TRUE(SZonaEmpty(image, 0));
    EXPECT_TRUE(linkedLoopMask(image, 2).empty());
    EXPECT_EQ(passThroughMask(image, 3), loops({2}));
    EXPECT_EQ(linkedLoopMask(image, 3), loops({8}));
}

TEST(SlotRelease, FreeSlotNeedsAZoneWithLoops) {
    Image image;
    EXPECT_FALSE(IzFreeSZona(image, 0));
    setZone(image, 1, loops({1}));
    EXPECT_TRUE(IzFreeSZona(image, 0));
}

TEST(StrToZona, ReadsTheItemNumber) {
    struct Case {
        std::string text;
        std::optional<int> index;
    } cases[] = {
        {"1", 0},
        {"64", 63},
        {"7 проходная", 6},
        {"12 связанная", 11},
        {"0", std::nullopt},
        {"65", std::nullopt},
        {"", std::nullopt},
        {"7 проход", std::nullopt},
        {"проходная", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToZona(c.text), c.index) << c.text;
}

}  // namespace
}  // namespace r4
