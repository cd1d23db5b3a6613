#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/loop_mask.h"

namespace r4 {

// One archive record as its line shows it.
struct ArchiveEvent {
    std::uint8_t code = 0;
    std::optional<int> key;              // key events: the key number as printed (from 1)
    std::array<std::uint8_t, 2> date{};  // the two date fields in printed order: bytes 1, 0
    std::array<std::uint8_t, 3> time{};  // bytes 2, 3, 4
    std::string text;                    // the event's words, blanks included
    std::optional<int> slot;             // "тест не прошел": the slot of byte 6
    LoopMask loops;                      // every other event: its loops
};

// The event of one record, or nothing for an empty record and for event code 0xFF.
std::optional<ArchiveEvent> decodeArchiveRecord(std::span<const std::uint8_t, 16> record);

// Calls f(index, record) for the 1280 ring records in listing order, oldest first.
void forEachArchiveRecord(
    const Image& image,
    const std::function<void(int index, std::span<const std::uint8_t, 16> record)>& f);

// "Последняя запись - N" when the archive pointer names a record.
std::optional<std::string> archiveLastRecordLine(const Image& image);

// The line of one archive record (16 bytes) at ring index `index`, or nothing for an empty
// record (bytes 0..13 zero) and for one with event code 0xFF.
std::optional<std::string> archiveRecordLine(std::span<const std::uint8_t, 16> record, int index);

// The event archive as "Архив" writes it to arj.txt, oldest record first: an optional
// "Последняя запись - N" line, then one line per record, with a line of equal signs before
// every power-on record.
std::vector<std::string> archiveLines(const Image& image);

// The power-on event; its line follows a line of equal signs.
inline constexpr std::uint8_t kPowerOnEvent = 131;
// The line written before every power-on record.
inline constexpr const char* kPowerOnSeparator =
    "=============================================================================================="
    "==";

}  // namespace r4
