#pragma once

#include <array>
#include <cstdint>

namespace r4 {

// Duration codes the editors offer, in seconds: 0 is off, 255 is without limit.
inline constexpr std::array<std::uint8_t, 10> kOfferedDurations{0,  1,   5,   10,  30,
                                                                60, 120, 180, 240, 255};

// The offered item (0..9) that shows a stored code: the first offered value not below it,
// so a code between two offered values shows as the next one up (2 shows 5, 200 shows 240).
int durationItem(std::uint8_t code);

// The code that offered item `item` (0..9) stores; throws std::out_of_range otherwise.
std::uint8_t durationCode(int item);

}  // namespace r4
