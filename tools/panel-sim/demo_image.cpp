#include "demo_image.h"

#include "image/keys.h"
#include "image/modules.h"
#include "image/regions.h"

namespace r4::sim {

Image demoImage() {
    Image image;
    const SlotRecord slots[] = {{3, 0}, {3, 1}, {2, 0}, {1, 0}, {4, 0}};  // МШС1 МШС2 МР1 МД1 МС1
    for (int i = 0; i < 5; ++i) setSlotRecord(image, i + 1, slots[i]);

    image.setByte(region::kGroupTable, 0xFF);  // zone 1: loops 1..8
    image.fill(region::kPartitions, 2, 0xFF);  // partition 1: loops 1..16

    const std::uint8_t code[6] = {0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
    for (int i = 0; i < 6; ++i) image.setByte(region::kKeyTable + i, code[i]);
    image.setByte(region::kKeyTable + region::kKeyGroupByte, 0);  // zone 1
    SetCRC(image, 0);
    return image;
}

}  // namespace r4::sim
