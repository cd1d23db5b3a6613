#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/groups.h"
#include "image/image.h"
#include "image/loop_mask.h"

// Relations between zones, partitions and pass-through slots of the group table. Zones are
// passed by index 0..63 (zone index+1), partitions by number 1..32, pass-through slots by
// number 1..8.
namespace r4 {

// A set of zones: bit i stands for zone index i.
using ZoneSet = std::bitset<kZoneCount>;

// The numbers of the zones (1..64) or partitions (1..32) that have loops, ascending.
std::vector<int> nonEmptyZoneNumbers(const Image& image);
std::vector<int> nonEmptyPartitionNumbers(const Image& image);

// The smallest number 1..max missing from `listed`; nothing when all are listed.
std::optional<int> firstUnlistedNumber(const std::vector<int>& listed, int max);

// The loops held by any zone except `zoneIndex`.
LoopMask loopsOfOtherZones(const Image& image, int zoneIndex);

// The OR of the loop masks of the zones in `zones`.
LoopMask unionOfZones(const Image& image, const ZoneSet& zones);
// The OR of the loop masks of all 64 zones.
LoopMask unionOfAllZones(const Image& image);

// The zones that share at least one loop with `mask`: the zones shown as part of a
// partition whose mask it is.
ZoneSet zonesSharingLoops(const Image& image, const LoopMask& mask);

// Writes partition `partition` (1..32) as the OR of the masks of `zones`.
void setPartitionFromZones(Image& image, int partition, const ZoneSet& zones);

// The first pass-through slot (1..8) whose pass-through mask equals the loop mask of the
// zone, or 0 when the zone is empty or no slot holds its mask. Equal masks in two slots
// are served by the first for display and commit alike.
int passThroughSlotOf(const Image& image, int zoneIndex);

// The zone has loops and its mask equals the pass-through mask of some slot.
bool IzSZona(const Image& image, int zoneIndex);

// The zone shares a loop with the linked-loop mask of slot `slot` (1..8).
bool isLinkedToSlot(const Image& image, int zoneIndex, int slot);
// The zone is linked to at least one of the eight slots.
bool isLinkedZone(const Image& image, int zoneIndex);

// Releases every slot whose linked-loop mask is empty, then empties the linked-loop mask
// of every free slot.
void ClearSZona(Image& image);

// The zone has loops and some slot is free.
bool IzFreeSZona(const Image& image, int zoneIndex);

// ANDs both masks of every slot with the loops that some zone still holds.
void trimPassThroughSlots(Image& image);

// Stores `linked` as the linked zones of zone `zoneIndex`: a pass-through zone gets its
// slot's linked-loop mask rebuilt; any other zone with loops and at least one linked zone
// takes the first free slot. A zone is never linked to itself. Returns true when a ninth
// pass-through zone was refused because every slot is taken; the image is then unchanged.
[[nodiscard]] bool UpdateEEPROMPZona(Image& image, int zoneIndex, const ZoneSet& linked);

// The zone index of a linked-zones list item ("7", "7 проходная", "7 связанная"), or
// nothing when the text names no zone 1..64.
std::optional<int> StrToZona(std::string_view itemText);

// The list item of the zone: its number, followed by " проходная" for a pass-through zone
// or " связанная" for a zone linked to some slot.
std::string linkedZoneItemText(const Image& image, int zoneIndex);

}  // namespace r4
