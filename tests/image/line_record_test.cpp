#include "image/line_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/modules.h"

namespace r4 {
namespace {

TEST(LineRecord, RecordsFollowEachOtherFromTheTableStart) {
    Image image;
    writeLineRecord(image, 1, {0x05, 0x0A});
    EXPECT_EQ(image.byte(0x2838), 0x05);
    EXPECT_EQ(image.byte(0x2839), 0x0A);
    writeLineRecord(image, 7, {0x80, 201});
    EXPECT_EQ(image.byte(0x2844), 0x80);
    EXPECT_EQ(image.byte(0x2845), 201);
    EXPECT_EQ(readLineRecord(image, 1), (LineRecord{0x05, 0x0A}));
}

TEST(LineRecord, ModuleIndexFromCaption) {
    EXPECT_EQ(lineIndexIn("МС1"), 0);
    EXPECT_EQ(lineIndexIn("МС8"), 7);
    EXPECT_EQ(lineIndexIn("xМС3y"), 2);
    // The higher number is searched first.
    EXPECT_EQ(lineIndexIn("МС2 МС5"), 4);
    EXPECT_EQ(lineIndexIn("Параметры"), std::nullopt);
    EXPECT_EQ(lineIndexIn("МШС1"), std::nullopt);
    EXPECT_EQ(lineIndexIn("МС9"), std::nullopt);
}

TEST(LineRecord, AddressValidation) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"000", "000"}, {"123", "123"}, {"199", "199"}, {"1__", "1__"}, {"0_5", "0_5"},
        {"200", "200"}, {"201", "201"}, {"202", "000"}, {"210", "000"}, {"20_", "000"},
        {"240", "241"}, {"249", "241"}, {"340", "241"}, {"941", "241"}, {"250", "254"},
        {"254", "254"}, {"255", "255"}, {"256", "254"}, {"355", "254"}, {"5_5", "000"},
        {"300", "000"}, {"999", "000"}, {"___", "000"}, {"2_1", "000"},
    };
    for (const Case& c : cases) {
        const std::string shown = validateLineAddress(c.typed);
        EXPECT_EQ(shown, c.shown) << c.typed;
        // The replacement is what the field accepts when it is checked again.
        EXPECT_EQ(validateLineAddress(shown), shown) << c.typed;
    }
}

TEST(LineRecord, AddressTextRoundTrip) {
    EXPECT_EQ(formatLineAddress(5), "005");
    EXPECT_EQ(formatLineAddress(10), "010");
    EXPECT_EQ(formatLineAddress(255), "255");
    EXPECT_EQ(parseLineAddress("010"), 10);
    EXPECT_EQ(parseLineAddress("255"), 255);
    EXPECT_EQ(parseLineAddress("000"), 0);
    // A blank position leaves no address to store.
    EXPECT_EQ(parseLineAddress("1_2"), std::nullopt);
    EXPECT_EQ(parseLineAddress("12"), std::nullopt);
    EXPECT_EQ(parseLineAddress(""), std::nullopt);
}

TEST(LineRecord, ClaimRule) {
    Image image;
    for (int i = 0; i < kLineCount; ++i) writeLineRecord(image, i, {0, kAbsentLineAddress});
    writeLineRecord(image, 0, {0x03, 10});
    writeLineRecord(image, 1, {0x04, 20});
    writeLineRecord(image, 2, {0x30, 254});
    // МС2 may not take what МС1 claims; МС3 with the shared address claims nothing.
    EXPECT_EQ(loopModulesClaimedByOthers(image, 1), 0x03);
    EXPECT_EQ(loopModulesClaimedByOthers(image, 0), 0x04);
    // A module with the shared address is restricted by nobody.
    EXPECT_EQ(loopModulesClaimedByOthers(image, 2), 0x00);

    writeLineRecord(image, 0, {0x03, 254});
    EXPECT_EQ(loopModulesClaimedByOthers(image, 1), 0x00);

    writeLineRecord(image, 0, {0x03, 10});
    writeLineRecord(image, 1, {0x04, 254});
    EXPECT_EQ(loopModulesClaimedByOthers(image, 1), 0x00);
}

TEST(LineRecord, PurgeResetsAbsentModulesAndUnservedLoopModules) {
    Image image;
    for (int i = 0; i < kLineCount; ++i) writeLineRecord(image, i, {0xFF, 7});
    const InstalledModules installed(
        {"МС2", "МШС1", "МШС2", "МШС3", "МШС5", "МШС6", "МШС7", "МШС8", "9"});
    ClearSheet(image, installed);
    // МС2 stays, without МШС4; every other module reads as absent.
    EXPECT_EQ(readLineRecord(image, 1), (LineRecord{0xF7, 7}));
    for (int i : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(readLineRecord(image, i), (LineRecord{0x00, kAbsentLineAddress})) << i;
}

}  // namespace
}  // namespace r4
