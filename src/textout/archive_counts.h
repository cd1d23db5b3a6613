#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "textout/archive_groups.h"
#include "textout/archive_listing.h"

// How the shown archive records spread over groups, days and loops: the chart's figures and
// the command line's summary.
namespace r4 {

struct ArchiveDayCount {
    MonthDay date;
    std::array<int, kEventGroupCount> groups{};
    int total = 0;
};

struct ArchiveCounts {
    int records = 0;
    std::array<int, kEventGroupCount> groups{};
    // Each day with records, in the order the listing first reaches it (the panel keeps no
    // year, so this is the order in time, also across a new year). Records without a date
    // are left out.
    std::vector<ArchiveDayCount> days;
    // Per loop (index loop - 1): the alarm and the fault records naming it.
    std::array<int, 64> alarms{};
    std::array<int, 64> faults{};
};

// The figures of the records at `shown` (positions in listing.entries).
ArchiveCounts countArchive(const ArchiveListing& listing, std::span<const int> shown);

// Up to `count` loops with alarm or fault records, the most first (equal counts: the lower
// loop first).
std::vector<int> busiestLoops(const ArchiveCounts& counts, std::size_t count = 10);

// The summary of the command line: records, then each group's count, then the busiest ten
// loops. `total` is the number of records in the archive.
std::vector<std::string> archiveSummaryLines(const ArchiveCounts& counts, int total);

}  // namespace r4
