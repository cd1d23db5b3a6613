#include "image/indicators.h"

#include <string>

#include "image/regions.h"

namespace r4 {

std::optional<int> accessModuleBase(std::string_view text) {
    auto named = [&](const std::string& name) { return text.find(name) != std::string_view::npos; };
    for (int k = 4; k >= 1; --k)
        if (named("МДВ" + std::to_string(k))) return kSlotIndicatorCount + 8 * (k - 1);
    for (int k = 8; k >= 1; --k)
        if (named("МД" + std::to_string(k))) return 8 * (k - 1);
    return std::nullopt;
}

std::optional<std::size_t> indicatorOffset(int index) {
    if (index >= 0 && index < kSlotIndicatorCount)
        return region::kIndicatorTable1 + region::kLoopMaskSize * static_cast<std::size_t>(index);
    if (index >= kSlotIndicatorCount && index < kIndicatorCount)
        return region::kIndicatorTable2 +
               region::kLoopMaskSize * static_cast<std::size_t>(index - kSlotIndicatorCount);
    return std::nullopt;
}

LoopMask readIndicator(const Image& image, int index) {
    const auto at = indicatorOffset(index);
    return at ? LoopMask::read(image, *at) : LoopMask{};
}

bool writeIndicator(Image& image, int index, const LoopMask& mask) {
    const auto at = indicatorOffset(index);
    if (!at) return false;
    mask.write(image, *at);
    return true;
}

}  // namespace r4
