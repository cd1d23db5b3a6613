#pragma once

#include <cstddef>
#include <string>

#include "image/image.h"
#include "journal/journal.h"

namespace r4 {

// How an image just read stands against the journal.
struct ReadRelation {
    enum class Kind {
        NoEarlier,  // the device has no earlier entry to hold it against
        Equal,      // same settings as `entry`
        Differs,    // `differences` settings differ from `entry`
    };
    Kind kind = Kind::NoEarlier;
    JournalEntry entry;
    std::size_t differences = 0;
};

// Relates `read`, just read from the panel or chip (`memory`) on `device`, to the entries
// older than `beforeId` (0: all) whose exchange succeeded: Equal to the newest one with the
// same settings (settingsSha256, on any device; a write preferred, as it says where the
// settings came from); otherwise Differs from the nearest earlier one of that device and
// memory, counting the settings that differ as the differ words them (the archive pointer,
// which the panel moves by itself, left aside); otherwise NoEarlier.
JournalStatus relateRead(Journal& journal, const Image& read, const std::string& device,
                         JournalMemory memory, std::int64_t beforeId, ReadRelation& relation);

// The status line for it, with the entry's time in local time:
//   "Совпадает с записью в прибор от 12.12.2026 10:05 (site1.k4)"
//   "Отличается от записи в прибор от 12.12.2026 10:05 (site1.k4): 3 различия"
//   "В журнале обмена нет более ранних записей этого прибора"
// The parentheses name the entry's file, without its folder, when it has one.
std::string readRelationText(const ReadRelation& relation);

}  // namespace r4
