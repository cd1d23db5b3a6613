#pragma once

#include <cstdint>
#include <initializer_list>

#include "image/image.h"
#include "image/regions.h"

namespace r4::test {

inline void putKey(Image& image, int slot, std::initializer_list<std::uint8_t> code,
                   std::uint8_t group, std::uint8_t number) {
    std::size_t at = region::kKeyTable + 8 * static_cast<std::size_t>(slot);
    for (std::uint8_t b : code) image.setByte(at++, b);
    image.setByte(region::kKeyTable + 8 * static_cast<std::size_t>(slot) + 6, group);
    image.setByte(region::kKeyTable + 8 * static_cast<std::size_t>(slot) + 7, number);
}

inline void setLoop(Image& image, std::size_t maskAt, int loop) {
    image.setBit(maskAt + static_cast<std::size_t>(loop - 1) / 8, (loop - 1) % 8, true);
}

inline void setLoops(Image& image, std::size_t maskAt, std::initializer_list<int> loops) {
    for (int loop : loops) setLoop(image, maskAt, loop);
}

inline std::size_t zoneAt(int zone) {
    return region::kGroupTable + 8 * static_cast<std::size_t>(zone - 1);
}
inline std::size_t partitionAt(int p) {
    return region::kPartitions + 8 * static_cast<std::size_t>(p - 1);
}
inline std::size_t passThroughAt(int s) {
    return region::kPassThrough + 8 * static_cast<std::size_t>(s - 1);
}
inline std::size_t linkedAt(int s) {
    return region::kPassThrough + 64 + 8 * static_cast<std::size_t>(s - 1);
}
inline std::size_t relayAt(int r) {
    return region::kRelayTable + 10 * static_cast<std::size_t>(r - 1);
}
inline std::size_t indicatorAt(int i) {
    return region::kIndicatorTable1 + 8 * static_cast<std::size_t>(i - 1);
}
inline std::size_t loopAt(int loop) {
    return region::kLoopTable + 3 * static_cast<std::size_t>(loop - 1);
}
inline std::size_t lineAt(int l) {
    return region::kLineTable + 2 * static_cast<std::size_t>(l - 1);
}
inline std::size_t sounderAt(int s) {
    return region::kSounderTable + 12 * static_cast<std::size_t>(s);
}

inline void setSlot(Image& image, int slot, std::uint8_t type, std::uint8_t number) {
    image.setByte(region::kSlotTable + 2 * static_cast<std::size_t>(slot - 1), type);
    image.setByte(region::kSlotTable + 2 * static_cast<std::size_t>(slot - 1) + 1, number);
}

inline void setLoopRecord(Image& image, int loop, std::uint8_t t, std::uint8_t y, std::uint8_t x) {
    image.setByte(loopAt(loop), t);
    image.setByte(loopAt(loop) + 1, y);
    image.setByte(loopAt(loop) + 2, x);
}

inline void setRelay(Image& image, int r, std::uint8_t mode, std::uint8_t time,
                     std::initializer_list<int> loops) {
    image.setByte(relayAt(r), mode);
    image.setByte(relayAt(r) + 9, time);
    setLoops(image, relayAt(r) + 1, loops);
}

inline void setSounder(Image& image, int s, std::uint8_t fault, std::uint8_t alarm,
                       std::uint8_t fire, std::uint8_t flags, std::initializer_list<int> loops) {
    setLoops(image, sounderAt(s), loops);
    image.setByte(sounderAt(s) + 8, fault);
    image.setByte(sounderAt(s) + 9, alarm);
    image.setByte(sounderAt(s) + 10, fire);
    image.setByte(sounderAt(s) + 11, flags);
}

}  // namespace r4::test
