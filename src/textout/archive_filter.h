#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/loop_mask.h"
#include "textout/archive_groups.h"
#include "textout/archive_listing.h"
#include "textout/archive_period.h"

// Which archive records to show: every condition given must hold.
namespace r4 {

// A moment of the archive: a day and a time of day.
struct ArchiveMoment {
    MonthDay date;
    int seconds = 0;
};

// "События рядом": this far before and after a moment, on the same day.
inline constexpr int kNearSeconds = 10 * 60;

struct ArchiveFilter {
    // One bit per EventGroup; a record of any of them matches. None: every group.
    std::uint16_t groups = 0;
    // Where: a record matches when its loops hold one of `loops`, or when it is a failed test
    // (which names a slot, not loops) of slot `slot`. Neither given: anywhere.
    LoopMask loops;
    std::optional<int> slot;
    // The key number as printed (from 1), of an arming or disarming record.
    std::optional<int> key;
    ArchivePeriod period;
    // Part of the event's words, in any case; blanks as foldWords makes them.
    std::string words;
    // Within kNearSeconds of this moment, on its day.
    std::optional<ArchiveMoment> near;

    void addGroup(EventGroup g) { groups |= static_cast<std::uint16_t>(1u << static_cast<int>(g)); }
    bool hasGroup(EventGroup g) const { return (groups >> static_cast<int>(g)) & 1u; }
};

// The moment of an entry, when it has a day and a time of day.
std::optional<ArchiveMoment> entryMoment(const ArchiveEntry& entry);

// Whether `entry` passes `filter`; `foldedWords` is foldWords(filter.words).
bool matches(const ArchiveEntry& entry, const ArchiveFilter& filter, std::string_view foldedWords);

// The positions in listing.entries of the records that pass, in listing order.
std::vector<int> filterArchive(const ArchiveListing& listing, const ArchiveFilter& filter);

// Every position of the listing.
std::vector<int> allEntries(const ArchiveListing& listing);

// A list of loops such as "5" or "1-8,12" (numbers 1..64, ranges rising, blanks allowed
// around the items), or nothing when it is not one.
std::optional<LoopMask> parseLoopList(std::string_view text);

// A comma-separated list of group names as the command line takes them ("alarm,fire"), as
// ArchiveFilter::groups, or nothing when a name is unknown or an item empty.
std::optional<std::uint16_t> parseGroupList(std::string_view text);

// The period in words for a printed header: "весь архив", "с 01.12.2026 по 31.12.2026", ...
std::string describePeriod(const ArchivePeriod& period);

// The other conditions in words ("группы: Тревоги, Пожар; шлейфы: 1-8,12"), "нет" when none.
std::string describeFilter(const ArchiveFilter& filter);

}  // namespace r4
