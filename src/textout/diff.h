#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "image/image.h"

namespace r4 {

// The differences between two configurations that belong to one thing: the slot table, a
// module ("МШС2", "МР3", "МДВ1", "МС1"), a sound output, the zones, the keys, ...
struct DiffGroup {
    std::string title;
    // One line per difference in the report's words, first the setting, then its value in
    // the first image and in the second: «шлейф 12: тип "охранный" -> "пожарный"».
    std::vector<std::string> lines;
    bool operator==(const DiffGroup&) const = default;
};
using Differences = std::vector<DiffGroup>;

// Compares the configuration areas (0x0000-0x2FFF) of two images as they stand, without the
// purge. Every byte that differs is told: by the setting it holds, or, when its setting reads
// the same in both (an unused bit), by the record's bytes, or by its address when it lies
// outside every known region. The archive area is not compared.
Differences configDifferences(const Image& a, const Image& b);

// Two images as loaded from settings files (or read from the panel), compared as the report
// would show them: each first gets the purge that ends a load.
Differences compareLoadedImages(Image a, Image b);

// The differences as text lines: each group's title, then its lines indented by two blanks.
std::vector<std::string> differenceLines(const Differences& differences);

// How many bytes of the configuration areas differ.
std::size_t configBytesDiffering(const Image& a, const Image& b);

// For a check after a write: the bytes sent against the bytes read back, compared as they
// are on the line (no purge), configuration area only. Empty when they are equal; otherwise
// a first line "<N> байт(а) отличается/отличаются", then differenceLines.
std::vector<std::string> describeConfigDifferences(const Image& sent, const Image& readBack);

}  // namespace r4
