#include "image/keys.h"

#include "image/regions.h"

namespace r4 {

std::size_t keyRecordOffset(int slot) {
    return region::kKeyTable + region::kKeyRecordSize * static_cast<std::size_t>(slot);
}

bool KeyEmpty(const Image& image, int slot) { return image.allZero(keyRecordOffset(slot), 6); }

std::array<std::uint8_t, 6> keyCode(const Image& image, int slot) {
    std::array<std::uint8_t, 6> code{};
    const std::size_t at = keyRecordOffset(slot);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = image.byte(at + i);
    return code;
}

std::uint8_t keyGroup(const Image& image, int slot) {
    return image.byte(keyRecordOffset(slot) + region::kKeyGroupByte);
}

void setKeyGroup(Image& image, int slot, std::uint8_t group) {
    image.setByte(keyRecordOffset(slot) + region::kKeyGroupByte, group);
}

std::uint8_t keyNumber(const Image& image, int slot) {
    return image.byte(keyRecordOffset(slot) + 7);
}

}  // namespace r4
