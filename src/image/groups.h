#pragma once

#include <cstddef>

#include "image/image.h"
#include "image/loop_mask.h"

namespace r4 {

// The group table: 112 loop masks. Records 0..63 are zones 1..64, 64..95 partitions 1..32,
// 96..103 the pass-through masks of slots 1..8, 104..111 their linked-loop masks.
inline constexpr int kZoneCount = 64;
inline constexpr int kPartitionCount = 32;
inline constexpr int kPassThroughCount = 8;

std::size_t groupRecordOffset(int record);  // record 0..111

LoopMask groupMask(const Image& image, int record);
void setGroupMask(Image& image, int record, const LoopMask& mask);

LoopMask zoneMask(const Image& image, int zone);            // zone 1..64
LoopMask partitionMask(const Image& image, int partition);  // partition 1..32
LoopMask passThroughMask(const Image& image, int slot);     // pass-through slot 1..8
LoopMask linkedLoopMask(const Image& image, int slot);      // pass-through slot 1..8

// Group record `record` (0..111) has no loop. With a key's group byte it tests the key's
// zone or partition.
bool ZonaEmpty(const Image& image, int record);

// Partition index+1 (index 0..31) has no loop.
bool EmptyRazdel(const Image& image, int index);

// Pass-through slot index+1 (index 0..7) is free: its pass-through mask has no loop.
bool SZonaEmpty(const Image& image, int index);

}  // namespace r4
