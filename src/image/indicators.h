#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "image/image.h"
#include "image/loop_mask.h"

namespace r4 {

// 96 indicators, eight per access module: МД1..МД8 are indexes 0..63 in the first table,
// МДВ1..МДВ4 indexes 64..95 in the second. Each indicator is one loop mask.
inline constexpr int kIndicatorCount = 96;
inline constexpr int kSlotIndicatorCount = 64;  // МД1..МД8

// Index of indicator 1 of the access module named in `text` (МД1 0 .. МД8 56, МДВ1 64 ..
// МДВ4 88). The names are searched МДВ4..МДВ1, then МД8..МД1; nothing when none is named.
std::optional<int> accessModuleBase(std::string_view text);

// Where indicator `index` keeps its loop mask; nothing for an index outside 0..95.
// The second table starts at an odd offset, not on an 8-byte boundary.
std::optional<std::size_t> indicatorOffset(int index);

// The indicator's loop mask; empty for an index outside 0..95.
LoopMask readIndicator(const Image& image, int index);
// Writes the indicator's loop mask; an index outside 0..95 writes nothing and returns false.
bool writeIndicator(Image& image, int index, const LoopMask& mask);

}  // namespace r4
