#include "image/loop_record.h"

#include <gtest/gtest.h>

namespace r4 {
namespace {

using C = LoopControl;

TEST(LoopRecord, DecodeTypeFollowsTheLaterTests) {
    struct Case {
        LoopRecordBytes record;
        LoopType type;
        int detectors;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00}, LoopType::Intruder, 0},
        {{0x00, 0x10, 0x00}, LoopType::Fire, 0},
        {{0x00, 0x20, 0x00}, LoopType::Panic, 0},
        {{0x00, 0x30, 0x00}, LoopType::Control, 0},
        {{0x00, 0x00, 0x20}, LoopType::Off, 0},       // module not installed
        {{0x00, 0x30, 0x20}, LoopType::Off, 0},       // switched off wins over control
        {{0x00, 0xC0, 0x00}, LoopType::Intruder, 0},  // unused bits ignored
        {{0x00, 0x14, 0x00}, LoopType::Fire, 1},
        {{0x00, 0x14, 0x80}, LoopType::Fire, 2},  // two detectors wins over one
        {{0xFF, 0xFF, 0xFF}, LoopType::Off, 2},
    };
    for (const Case& c : cases) {
        const LoopSettings s = decodeLoopRecord(c.record);
        SCOPED_TRACE(testing::Message() << std::hex << int(c.record[0]) << ' ' << int(c.record[1])
                                        << ' ' << int(c.record[2]));
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.value(C::Detectors), c.detectors);
    }
}

TEST(LoopRecord, DecodeFieldsAndFlags) {
    // reaction 2, delay 1, confirmation 3, trip limit, sound; 24-hour, verification, tamper;
    // pair.
    const LoopSettings s = decodeLoopRecord({0x9F, 0x0B, 0x40});
    EXPECT_EQ(s.value(C::Reaction), 2);
    EXPECT_EQ(s.value(C::Delay), 1);
    EXPECT_EQ(s.value(C::Confirmation), 3);
    for (C c : {C::TripLimit, C::SoundConfirm, C::AllDay, C::Verification, C::Tamper, C::Pair})
        EXPECT_EQ(s.value(c), 1) << static_cast<int>(c);
    EXPECT_EQ(s.value(C::Szu), 0);
}

// A stored record shown in the panel and committed unchanged.
TEST(LoopRecord, ShownRecordCommittedUnchanged) {
    struct Case {
        const char* what;
        LoopRecordBytes stored;
        LoopRecordBytes written;
    };
    const Case cases[] = {
        {"absent module", {0x00, 0x00, 0x20}, {0x00, 0x00, 0x20}},
        {"control type with off bit", {0x00, 0x30, 0x20}, {0x00, 0x00, 0x00 | 0x20}},
        {"all ones", {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x20}},
        {"all zero intruder", {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}},
        {"fire, confirmation 2", {0x08, 0x10, 0x00}, {0x00, 0x18, 0x00}},
        {"fire, both detector bits", {0x00, 0x14, 0x80}, {0x00, 0x18, 0x80}},
        {"fire, everything", {0xFF, 0x1F, 0xC0}, {0xF2, 0x1A, 0xC0}},
        {"intruder drops fire-only options", {0xFF, 0x0F, 0xC0}, {0xFF, 0x09, 0x00}},
        {"panic", {0xFF, 0x2F, 0xC0}, {0xFF, 0x29, 0x00}},
        {"control", {0xF7, 0x3F, 0xC0}, {0xC2, 0x38, 0x00}},
    };
    for (const Case& c : cases) {
        Image image;
        writeLoopRecord(image, 34, c.stored);
        EXPECT_EQ(encodeLoopRecord(shownLoop(image, 34)), c.written) << c.what;
    }
}

TEST(LoopRecord, ChoiceDefaults) {
    LoopSettings s = decodeLoopRecord({0xFF, 0x0F, 0xC0});

    s.type = LoopType::Fire;
    applyChoiceRules(s);
    EXPECT_EQ(s.value(C::Reaction), 1);  // 250 ms
    EXPECT_EQ(s.value(C::AllDay), 1);
    EXPECT_EQ(encodeLoopRecord(s), (LoopRecordBytes{0x40, 0x18, 0x00}));

    s.type = LoopType::Intruder;
    applyChoiceRules(s);
    EXPECT_EQ(s.value(C::Reaction), 0);
    EXPECT_EQ(s.value(C::AllDay), 0);
    EXPECT_EQ(encodeLoopRecord(s), (LoopRecordBytes{0x00, 0x00, 0x00}));

    s.type = LoopType::Control;
    applyChoiceRules(s);
    EXPECT_EQ(s.value(C::Szu), 1);
    EXPECT_EQ(encodeLoopRecord(s), (LoopRecordBytes{0x00, 0x38, 0x00}));  // СЗУ not stored

    s.type = LoopType::Off;
    applyChoiceRules(s);
    EXPECT_EQ(encodeLoopRecord(s), (LoopRecordBytes{0x00, 0x00, 0x20}));
}

TEST(LoopRecord, ShowingAControlLoopLeavesSzuUnticked) {
    Image image;
    writeLoopRecord(image, 0, {0x00, 0x38, 0x00});
    EXPECT_EQ(shownLoop(image, 0).value(C::Szu), 0);
}

TEST(LoopRecord, DelayCaptionFollowsType) {
    EXPECT_EQ(loopTypeRules(LoopType::Fire).delayCaption, "Задержка сигнала");
    for (LoopType t : {LoopType::Intruder, LoopType::Panic, LoopType::Control, LoopType::Off})
        EXPECT_EQ(loopTypeRules(t).delayCaption, "Задержка на вход/выход");
}

// Over every record: what is shown, once written, reads back as the same panel, and the
// bits marked not used come out 0.
TEST(LoopRecord, ShownSettingsSurviveACommit) {
    Image image;
    for (int b0 = 0; b0 < 256; ++b0)
        for (int b1 = 0; b1 < 256; ++b1)
            for (int top = 0; top < 8; ++top) {
                const LoopRecordBytes stored{static_cast<std::uint8_t>(b0),
                                             static_cast<std::uint8_t>(b1),
                                             static_cast<std::uint8_t>(top << 5 | 0x1F)};
                writeLoopRecord(image, 0, stored);
                const LoopSettings shown = shownLoop(image, 0);
                const LoopRecordBytes written = encodeLoopRecord(shown);
                ASSERT_EQ(written[1] & 0xC0, 0);
                ASSERT_EQ(written[2] & 0x1F, 0);
                ASSERT_FALSE((written[1] & 0x04) && (written[2] & 0x80));
                writeLoopRecord(image, 0, written);
                ASSERT_EQ(shownLoop(image, 0), shown) << b0 << ' ' << b1 << ' ' << top;
            }
}

TEST(LoopRecord, RecordPlaces) {
    EXPECT_EQ(loopRecordOffset(0), 0x22F6u);
    EXPECT_EQ(loopRecordOffset(34), 0x235Cu);  // loop 35, on МШС5's third tab
    EXPECT_EQ(loopRecordOffset(63), 0x23B3u);
    EXPECT_THROW(loopRecordOffset(64), std::out_of_range);
    EXPECT_THROW(loopRecordOffset(-1), std::out_of_range);

    Image image;
    image.fill(0x22F0, 0x30, 0xAA);
    writeLoopRecord(image, 1, {1, 2, 3});
    EXPECT_EQ(image.byte(0x22F8), 0xAA);
    EXPECT_EQ(image.byte(0x22F9), 1);
    EXPECT_EQ(image.byte(0x22FB), 3);
    EXPECT_EQ(image.byte(0x22FC), 0xAA);
}

}  // namespace
}  // namespace r4
