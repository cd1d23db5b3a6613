#include "image/duration.h"

#include <stdexcept>

namespace r4 {

int durationItem(std::uint8_t code) {
    int item = 0;
    // The last offered value is 255, so every code finds its item.
    while (kOfferedDurations[static_cast<std::size_t>(item)] < code) ++item;
    return item;
}

std::uint8_t durationCode(int item) {
    if (item < 0 || item >= static_cast<int>(kOfferedDurations.size()))
        throw std::out_of_range("duration item out of range");
    return kOfferedDurations[static_cast<std::size_t>(item)];
}

}  // namespace r4
