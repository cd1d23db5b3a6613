#include "image/zones.h"

#include <algorithm>
#include <charconv>

namespace r4 {

namespace {

constexpr std::string_view kPassThroughSuffix = " проходная";
constexpr std::string_view kLinkedSuffix = " связанная";
constexpr std::size_t kSuffixChars = 10;  // either suffix, in characters

LoopMask zoneAt(const Image& image, int zoneIndex) { return groupMask(image, zoneIndex); }

void setPassThroughMask(Image& image, int slot, const LoopMask& mask) {
    setGroupMask(image, 95 + slot, mask);
}
void setLinkedLoopMask(Image& image, int slot, const LoopMask& mask) {
    setGroupMask(image, 103 + slot, mask);
}

int firstFreeSlot(const Image& image) {
    for (int s = 1; s <= kPassThroughCount; ++s)
        if (SZonaEmpty(image, s - 1)) return s;
    return 0;
}

// Drops `count` UTF-8 characters from the end of `text`.
std::string_view dropLastChars(std::string_view text, std::size_t count) {
    std::size_t end = text.size();
    for (; count > 0 && end > 0; --count) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return text.substr(0, end);
}

}  // namespace

std::vector<int> nonEmptyZoneNumbers(const Image& image) {
    std::vector<int> numbers;
    for (int z = 1; z <= kZoneCount; ++z)
        if (!ZonaEmpty(image, z - 1)) numbers.push_back(z);
    return numbers;
}

std::vector<int> nonEmptyPartitionNumbers(const Image& image) {
    std::vector<int> numbers;
    for (int p = 1; p <= kPartitionCount; ++p)
        if (!EmptyRazdel(image, p - 1)) numbers.push_back(p);
    return numbers;
}

std::optional<int> firstUnlistedNumber(const std::vector<int>& listed, int max) {
    for (int n = 1; n <= max; ++n)
        if (std::find(listed.begin(), listed.end(), n) == listed.end()) return n;
    return std::nullopt;
}

LoopMask loopsOfOtherZones(const Image& image, int zoneIndex) {
    ZoneSet others;
    others.set();
    others.reset(static_cast<std::size_t>(zoneIndex));
    return unionOfZones(image, others);
}

LoopMask unionOfZones(const Image& image, const ZoneSet& zones) {
    LoopMask mask;
    for (int i = 0; i < kZoneCount; ++i)
        if (zones.test(static_cast<std::size_t>(i))) mask |= zoneAt(image, i);
    return mask;
}

LoopMask unionOfAllZones(const Image& image) { return unionOfZones(image, ZoneSet{}.set()); }

ZoneSet zonesSharingLoops(const Image& image, const LoopMask& mask) {
    ZoneSet zones;
    for (int i = 0; i < kZoneCount; ++i)
        if (zoneAt(image, i).sharesLoopWith(mask)) zones.set(static_cast<std::size_t>(i));
    return zones;
}

void setPartitionFromZones(Image& image, int partition, const ZoneSet& zones) {
    setGroupMask(image, 63 + partition, unionOfZones(image, zones));
}

int passThroughSlotOf(const Image& image, int zoneIndex) {
    const LoopMask zone = zoneAt(image, zoneIndex);
    if (zone.empty()) return 0;
    for (int s = 1; s <= kPassThroughCount; ++s)
        if (passThroughMask(image, s) == zone) return s;
    return 0;
}

bool IzSZona(const Image& image, int zoneIndex) { return passThroughSlotOf(image, zoneIndex) != 0; }

bool isLinkedToSlot(const Image& image, int zoneIndex, int slot) {
    return zoneAt(image, zoneIndex).sharesLoopWith(linkedLoopMask(image, slot));
}

bool isLinkedZone(const Image& image, int zoneIndex) {
    for (int s = 1; s <= kPassThroughCount; ++s)
        if (isLinkedToSlot(image, zoneIndex, s)) return true;
    return false;
}

void ClearSZona(Image& image) {
    for (int s = 1; s <= kPassThroughCount; ++s)
        if (linkedLoopMask(image, s).empty()) setPassThroughMask(image, s, {});
    for (int s = 1; s <= kPassThroughCount; ++s)
        if (passThroughMask(image, s).empty()) setLinkedLoopMask(image, s, {});
}

bool IzFreeSZona(const Image& image, int zoneIndex) {
    return !ZonaEmpty(image, zoneIndex) && firstFreeSlot(image) != 0;
}

void trimPassThroughSlots(Image& image) {
    const LoopMask held = unionOfAllZones(image);
    for (int s = 1; s <= kPassThroughCount; ++s) {
        LoopMask pass = passThroughMask(image, s);
        LoopMask linked = linkedLoopMask(image, s);
        pass &= held;
        linked &= held;
        setPassThroughMask(image, s, pass);
        setLinkedLoopMask(image, s, linked);
    }
}

bool UpdateEEPROMPZona(Image& image, int zoneIndex, const ZoneSet& linked) {
    ZoneSet others = linked;
    others.reset(static_cast<std::size_t>(zoneIndex));
    if (const int slot = passThroughSlotOf(image, zoneIndex)) {
        setLinkedLoopMask(image, slot, unionOfZones(image, others));
        return false;
    }
    if (ZonaEmpty(image, zoneIndex) || others.none()) return false;
    const int slot = firstFreeSlot(image);
    if (slot == 0) return true;
    setPassThroughMask(image, slot, zoneAt(image, zoneIndex));
    setLinkedLoopMask(image, slot, unionOfZones(image, others));
    return false;
}

std::optional<int> StrToZona(std::string_view itemText) {
    std::string_view number = itemText;
    if (itemText.find(kPassThroughSuffix.substr(1)) != std::string_view::npos ||
        itemText.find(kLinkedSuffix.substr(1)) != std::string_view::npos)
        number = dropLastChars(itemText, kSuffixChars);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    if (value < 1 || value > kZoneCount) return std::nullopt;
    return value - 1;
}

std::string linkedZoneItemText(const Image& image, int zoneIndex) {
    std::string text = std::to_string(zoneIndex + 1);
    if (IzSZona(image, zoneIndex))
        text += kPassThroughSuffix;
    else if (isLinkedZone(image, zoneIndex))
        text += kLinkedSuffix;
    return text;
}

}  // namespace r4
