#pragma once

#include <cstdint>
#include <span>

#include "image/image.h"

namespace r4::sim {

// Dallas/Maxim 1-Wire CRC-8 of `bytes`, starting from `crc`.
std::uint8_t crc8(std::span<const std::uint8_t> bytes, std::uint8_t crc = 0);

// A small plausible configuration: five modules in slots 1..5, zone 1 on the first eight
// loops, partition 1 on the first sixteen, and one key for zone 1.
Image demoImage();

}  // namespace r4::sim
