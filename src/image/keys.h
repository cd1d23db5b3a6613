#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/image.h"

namespace r4 {

// Group byte values of a key record besides zones (0..63) and partitions (64..).
inline constexpr std::uint8_t kGroupInstaller = 250;
inline constexpr std::uint8_t kGroupResponse = 251;
inline constexpr std::uint8_t kGroupNone = 255;

// Offset of key slot `slot` (0..989) in the key table.
std::size_t keyRecordOffset(int slot);

// A slot is empty when its six code bytes are all zero.
bool KeyEmpty(const Image& image, int slot);

// The six code bytes, byte 0 first (the user sees them byte 5 first).
std::array<std::uint8_t, 6> keyCode(const Image& image, int slot);

std::uint8_t keyGroup(const Image& image, int slot);
void setKeyGroup(Image& image, int slot, std::uint8_t group);

// Monitoring number, stored 0-based.
std::uint8_t keyNumber(const Image& image, int slot);

}  // namespace r4
