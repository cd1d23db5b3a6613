#pragma once

#include <string>
#include <string_view>

namespace r4 {

// The name of the n-th rescue copy of a file named `leaf`: "x.k4" gives "x.rescue.k4", then
// "x.rescue-2.k4"; a name without ".k4" gets it ("image" gives "image.rescue.k4").
inline std::string rescueLeaf(const std::string& leaf, int n) {
    constexpr std::string_view kExtension = ".k4";
    std::string stem = leaf;
    if (stem.size() > kExtension.size() &&
        stem.compare(stem.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
        stem.resize(stem.size() - kExtension.size());
    stem += ".rescue";
    if (n > 1) {
        stem += '-';
        stem += std::to_string(n);
    }
    stem += kExtension;
    return stem;
}

}  // namespace r4
