#include "textout/correct_string.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* out;
};

class CorrectString : public testing::TestWithParam<Case> {};

TEST_P(CorrectString, RewritesTheTrailingList) {
    EXPECT_EQ(r4::correct_string(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CorrectString,
    testing::Values(
        Case{"Шлейфы:1,2,3,5,64,", "Шлейфы: 1-3,5,64"}, Case{"Шлейфы:", "Шлейфы:"},
        Case{"слот 5,", "слот 5"}, Case{"зона 001 Шлейфы:1,2,3,4,5,6,7,8,", "зона 001 Шлейфы: 1-8"},
        // A list starting at 0: the first number always starts an item.
        Case{"x:0,1,2,", "x: 0-2"}, Case{"x:0,", "x: 0"}, Case{"x:7,", "x: 7"},
        Case{"x:1,2,", "x: 1-2"}, Case{"x:9,10,", "x: 9-10"},
        Case{"x:1,3,4,6,7,8,10,", "x: 1,3-4,6-8,10"}, Case{"x:5,3,4,", "x: 5,3-4"},
        Case{"x:2,2,", "x: 2,2"}, Case{"x: 1, 2, ", "x: 1-2"}, Case{"x:01,02,", "x: 1-2"},
        Case{"Шлейфы: - нет", "Шлейфы: - нет"},
        // Digits after the last comma belong to no item; blanks at the end are dropped.
        Case{"x:4,5", "x: 4"}, Case{"abc   ", "abc"}, Case{"", ""}, Case{"12,13,", " 12-13"},
        // A line that ends in a hyphen but holds no list keeps its text.
        Case{"abc-", "abc-"}, Case{"abc-1,2,", "abc- 1-2"},
        // Numbers longer than any machine word.
        Case{"x:99999999999999999999,100000000000000000000,",
             "x: 99999999999999999999-100000000000000000000"},
        Case{"x:123456789012345678901234567890,5,", "x: 123456789012345678901234567890,5"}));

}  // namespace

namespace {

// The listings append loop lists without building the "m," text; the result must be the
// same as compressing that text.
TEST(AppendCompressedLoops, EqualsCompressingTheTextList) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (const char* head : {"Шлейфы:", " Индикатор 1 -  шлейфы: ", "", "  ", "x-", "слот", "abc 5",
                             "abc 5,", ",", "7"}) {
        for (int i = 0; i < 2000; ++i) {
            std::uint64_t bits = next();
            if (i % 4 == 1) bits &= next();  // sparser masks
            if (i % 4 == 2) bits |= next();  // denser masks
            if (i == 0) bits = 0;
            if (i == 1) bits = ~0ull;
            r4::LoopMask mask;
            for (std::size_t j = 0; j < 8; ++j)
                mask.bytes[j] = static_cast<std::uint8_t>(bits >> (8 * j));
            std::string text = head;
            r4::forEachLoop(mask, [&text](int m) { text += std::to_string(m) + ","; });
            std::string line = head;
            r4::appendCompressedLoops(line, mask);
            ASSERT_EQ(line, r4::correct_string(text))
                << "head «" << head << "» mask " << std::hex << bits;
        }
    }
}

}  // namespace
