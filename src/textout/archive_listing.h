#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "textout/archive.h"
#include "textout/archive_groups.h"
#include "textout/archive_period.h"

// The event archive decoded once, for filtering, counting and showing: the records arj.txt
// lists, in its order, each with what the filters and the chart ask of it.
namespace r4 {

struct ArchiveEntry {
    int index = 0;  // ring index, as the line shows it
    std::array<std::uint8_t, 16> record{};
    ArchiveEvent event;
    EventGroup group = EventGroup::Other;
    // The record's own date, or for a key event (which has none) that of the nearest earlier
    // dated record; nothing when that is not a day.
    std::optional<MonthDay> date;
    bool ownDate = false;
    // Seconds since midnight, when the time fields are a time of day.
    std::optional<int> seconds;
    std::string words;        // the event's words without the outer blanks
    std::string foldedWords;  // the same as foldWords gives it, for the words filter
};

struct ArchiveListing {
    std::optional<std::string> lastRecordLine;  // "Последняя запись - N"
    std::vector<ArchiveEntry> entries;          // oldest first, as arj.txt lists them
};

ArchiveListing listArchive(const Image& image);

// The date of the record's own date fields, when they name a day.
std::optional<MonthDay> ownDate(const ArchiveEvent& event);

// Text for a case-insensitive search: lower case (Latin and Cyrillic), each run of blanks
// made one blank, no blanks at the ends. Bytes that are not such letters stay as they are.
std::string foldWords(std::string_view text);

}  // namespace r4
