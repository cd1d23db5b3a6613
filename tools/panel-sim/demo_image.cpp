#include "demo_image.h"

#include "demo_archive.h"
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

    // Keys 1 and 3 for zone 1, key 2 for partition 1: the keys of the archive's arming.
    const std::uint8_t codes[3][6] = {{0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F},
                                      {0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x10},
                                      {0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x11}};
    const std::uint8_t groups[3] = {0, 64, 0};
    for (int k = 0; k < 3; ++k) {
        const std::size_t at = region::kKeyTable + 8 * static_cast<std::size_t>(k);
        for (int i = 0; i < 6; ++i) image.setByte(at + i, codes[k][i]);
        image.setByte(at + region::kKeyGroupByte, groups[k]);
        SetCRC(image, k);
    }
    writeDemoArchive(image);
    return image;
}

}  // namespace r4::sim
