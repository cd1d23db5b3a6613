#include "image/image.h"

#include <gtest/gtest.h>

TEST(Image, WordsInBothByteOrders) {
    r4::Image image;
    image.setWordLE(0x2CF9, 0x1234);
    EXPECT_EQ(image.byte(0x2CF9), 0x34);
    EXPECT_EQ(image.byte(0x2CFA), 0x12);
    image.setWordBE(0x2FFE, 0x1234);
    EXPECT_EQ(image.byte(0x2FFE), 0x12);
    EXPECT_EQ(image.wordBE(0x2FFE), 0x1234);
}
