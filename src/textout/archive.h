#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/image.h"

namespace r4 {

// The line of one archive record (16 bytes) at ring index `index`, or nothing for an empty
// record (bytes 0..13 zero) and for one with event code 0xFF.
std::optional<std::string> archiveRecordLine(std::span<const std::uint8_t, 16> record, int index);

// The event archive as "Архив" writes it to arj.txt, oldest record first: an optional
// "Последняя запись - N" line, then one line per record, with a line of equal signs before
// every power-on record.
std::vector<std::string> archiveLines(const Image& image);

// The line written before every power-on record (event code 131).
inline constexpr const char* kPowerOnSeparator =
    "=============================================================================================="
    "==";

}  // namespace r4
