#pragma once

// A fully populated image: 990 keys, every slot holding a module (all eight loop modules
// among them), every group, relay, indicator, line and sounder in use, and 1280 archive
// records. Another `variant` changes every key, slot, loop, relay and indicator.
#include <cstdint>

#include "image/image.h"
#include "image/regions.h"

namespace r4::bench {

inline r4::Image fullImage(int variant = 0) {
    using namespace r4::region;
    r4::Image image;
    for (int k = 0; k < kKeyCount; ++k) {
        const std::size_t at = kKeyTable + 8 * static_cast<std::size_t>(k);
        for (std::size_t b = 0; b < 6; ++b)
            image.setByte(at + b, static_cast<std::uint8_t>(k * 7 + b * 31 + 1 + variant));
        static constexpr std::uint8_t kRoles[] = {250, 251, 255};
        const int g = (k + variant) % 99;
        image.setByte(at + 6, g < 96 ? static_cast<std::uint8_t>(g) : kRoles[g - 96]);
        image.setByte(at + 7, static_cast<std::uint8_t>(k % 15));
    }
    // Slots: МШС1..8, МР1..4, МД1..4, МС1..4.
    for (int s = 0; s < 20; ++s) {
        const std::uint8_t type = s < 8 ? 3 : s < 12 ? 2 : s < 16 ? 1 : 4;
        const int number = s < 8 ? (s + variant) % 8 : (s - 8 + variant) % 4;
        image.setByte(kSlotTable + 2 * static_cast<std::size_t>(s), type);
        image.setByte(kSlotTable + 2 * static_cast<std::size_t>(s) + 1,
                      static_cast<std::uint8_t>(number));
    }
    for (int n = 0; n < kLoopCount; ++n) {
        const std::size_t at = kLoopTable + 3 * static_cast<std::size_t>(n);
        image.setByte(at, static_cast<std::uint8_t>(n * 37 + variant));
        image.setByte(at + 1, static_cast<std::uint8_t>(n * 13) & 0x3F);
        image.setByte(at + 2, n % 16 == 15 ? 0x20 : static_cast<std::uint8_t>(n * 64) & 0xC0);
    }
    // Every relay and indicator driven by a few loops spread over all modules.
    for (int r = 0; r < 64; ++r) {
        const std::size_t at = kRelayTable + 10 * static_cast<std::size_t>(r);
        image.setByte(at, static_cast<std::uint8_t>((r + variant) % 16 | (r % 4) << 6));
        for (std::size_t j = 0; j < 8; ++j)
            image.setByte(at + 1 + j, static_cast<std::uint8_t>(0x11 << (r % 4)));
        image.setByte(at + 9, static_cast<std::uint8_t>(r * 5));
        for (std::size_t j = 0; j < 8; ++j)
            image.setByte(kIndicatorTable1 + 8 * static_cast<std::size_t>(r) + j,
                          static_cast<std::uint8_t>(0x81 >> ((r + variant) % 4)));
    }
    for (std::size_t l = 0; l < 8; ++l) {
        image.setByte(kLineTable + 2 * l, static_cast<std::uint8_t>(0xFF >> l));
        image.setByte(kLineTable + 2 * l + 1, static_cast<std::uint8_t>(l * 30));
    }
    // Zone z holds loop z; partition p the loops of zones 2p-1 and 2p; every pass-through
    // slot is a zone with the next zone linked.
    for (int z = 1; z <= 64; ++z)
        image.setBit(kGroupTable + 8 * (z - 1) + (z - 1) / 8, (z - 1) % 8, true);
    for (int p = 1; p <= 32; ++p)
        image.setByte(kPartitions + 8 * (p - 1) + (2 * p - 2) / 8,
                      static_cast<std::uint8_t>(3 << ((2 * p - 2) % 8)));
    for (int s = 1; s <= 8; ++s) {
        const int zone = 8 * s - 7;
        image.setBit(kPassThrough + 8 * (s - 1) + (zone - 1) / 8, (zone - 1) % 8, true);
        image.setBit(kPassThrough + 64 + 8 * (s - 1) + zone / 8, zone % 8, true);
    }
    for (std::size_t s = 0; s < 4; ++s) {
        const std::size_t at = kSounderTable + 12 * s;
        for (std::size_t j = 0; j < 8; ++j)
            image.setByte(at + j, static_cast<std::uint8_t>(0x5A >> s));
        image.setByte(at + 8, 30);
        image.setByte(at + 9, 255);
        image.setByte(at + 10, 120);
        image.setByte(at + 11, 0x1F);
    }
    // 1280 archive records of every kind, the newest in the middle of the ring.
    image.setWordBE(kArchivePointer, 0x3000 + 16 * 640);
    for (int i = 0; i < kArchiveRecords; ++i) {
        const std::size_t at = kArchive + 16 * static_cast<std::size_t>(i);
        for (std::size_t b = 0; b < 14; ++b)
            image.setByte(at + b, static_cast<std::uint8_t>(i + b * 3 + 1));
        image.setByte(at + 5, static_cast<std::uint8_t>(
                                  (i * 7) % 255));  // never 0xFF: every record is written
    }
    return image;
}

}  // namespace r4::bench
