#include "image/groups.h"

#include "image/regions.h"

namespace r4 {

std::size_t groupRecordOffset(int record) {
    return region::kGroupTable + region::kLoopMaskSize * static_cast<std::size_t>(record);
}

LoopMask groupMask(const Image& image, int record) {
    return LoopMask::read(image, groupRecordOffset(record));
}

void setGroupMask(Image& image, int record, const LoopMask& mask) {
    mask.write(image, groupRecordOffset(record));
}

LoopMask zoneMask(const Image& image, int zone) { return groupMask(image, zone - 1); }
LoopMask partitionMask(const Image& image, int partition) {
    return groupMask(image, 63 + partition);
}
LoopMask passThroughMask(const Image& image, int slot) { return groupMask(image, 95 + slot); }
LoopMask linkedLoopMask(const Image& image, int slot) { return groupMask(image, 103 + slot); }

bool ZonaEmpty(const Image& image, int record) {
    return image.allZero(groupRecordOffset(record), region::kLoopMaskSize);
}

bool EmptyRazdel(const Image& image, int index) { return ZonaEmpty(image, 64 + index); }

bool SZonaEmpty(const Image& image, int index) { return ZonaEmpty(image, 96 + index); }

}  // namespace r4
