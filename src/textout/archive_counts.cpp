/*
 * Counts a selection of archive entries by event group, by calendar day and by loop, then ranks
 * the loops and prints the command-line summary. countArchive fills the ArchiveCounts that
 * busiestLoops and archiveSummaryLines only read.
 */
#include "textout/archive_counts.h"

#include <algorithm>

#include "textout/format.h"

namespace r4 {

namespace {

// The text followed by blanks up to `width` characters (UTF-8, so counted by lead bytes).
std::string padded(std::string_view text, std::size_t width) {
    // Counting the bytes that are not UTF-8 continuation bytes counts characters. A title of seven
    // Cyrillic letters is 14 bytes, counts as 7 and gets 13 blanks for width 20. Longer text is
    // never cut.
    std::size_t characters = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    std::string line(text);
    if (characters < width) line.append(width - characters, ' ');
    return line;
}

}  // namespace

ArchiveCounts countArchive(const ArchiveListing& listing, std::span<const int> shown) {
    ArchiveCounts counts;
    // Position in counts.days of each month and day, -1 while unseen.
    std::array<std::array<int, 32>, 13> dayAt;
    for (auto& month : dayAt) month.fill(-1);
    for (int position : shown) {
        const ArchiveEntry& e = listing.entries[static_cast<std::size_t>(position)];
        const auto group = static_cast<std::size_t>(e.group);
        ++counts.records;
        ++counts.groups[group];
        // Undated records still count in records and groups, just not in days.
        if (e.date) {
            int& at = dayAt[static_cast<std::size_t>(e.date->month)]
                           [static_cast<std::size_t>(e.date->day)];
            // The first record of a day appends it, which keeps days in the order the shown
            // positions reach them.
            if (at < 0) {
                at = static_cast<int>(counts.days.size());
                counts.days.push_back({*e.date, {}, 0});
            }
            ArchiveDayCount& day = counts.days[static_cast<std::size_t>(at)];
            ++day.groups[group];
            ++day.total;
        }
        // Only alarm and fault records add to the per-loop counts. forEachLoop hands out loops
        // numbered from 1, hence the loop - 1 index.
        std::array<int, 64>* perLoop = e.group == EventGroup::Alarm   ? &counts.alarms
                                       : e.group == EventGroup::Fault ? &counts.faults
                                                                      : nullptr;
        if (perLoop)
            forEachLoop(e.event.loops,
                        [&](int loop) { ++(*perLoop)[static_cast<std::size_t>(loop - 1)]; });
    }
    return counts;
}

std::vector<int> busiestLoops(const ArchiveCounts& counts, std::size_t count) {
    std::vector<int> loops;
    for (int loop = 1; loop <= 64; ++loop) {
        const auto i = static_cast<std::size_t>(loop - 1);
        if (counts.alarms[i] + counts.faults[i] > 0) loops.push_back(loop);
    }
    const auto events = [&](int loop) {
        const auto i = static_cast<std::size_t>(loop - 1);
        return counts.alarms[i] + counts.faults[i];
    };
    // Candidates were gathered in rising loop order, and the stable sort keeps that order among
    // equal counts. Loop 9 with 7 events and loops 2 and 5 with 3 each give 9, 2, 5.
    std::stable_sort(loops.begin(), loops.end(),
                     [&](int a, int b) { return events(a) > events(b); });
    if (loops.size() > count) loops.resize(count);
    return loops;
}

std::vector<std::string> archiveSummaryLines(const ArchiveCounts& counts, int total) {
    using textout::strprintf;
    std::vector<std::string> lines;
    // The "из" form appears only when the selection leaves records out.
    lines.push_back(counts.records == total
                        ? strprintf("Событий: %d", total)
                        : strprintf("Событий: %d из %d", counts.records, total));
    // Each group title is padded to 20 characters and its count right-aligned in 5, so the figures
    // form one column.
    for (const EventGroupName& g : kEventGroups)
        lines.push_back("  " + padded(g.title, 20) +
                        strprintf("%5d", counts.groups[static_cast<std::size_t>(g.group)]));
    lines.emplace_back("Шлейфы с наибольшим числом тревог и неисправностей:");
    const std::vector<int> loops = busiestLoops(counts);
    // With no alarm or fault record at all, the loop list is the single line "нет".
    if (loops.empty()) lines.emplace_back("  нет");
    for (int loop : loops) {
        const auto i = static_cast<std::size_t>(loop - 1);
        lines.push_back(strprintf("  шлейф %2d: %4d (тревог %d, неисправностей %d)", loop,
                                  counts.alarms[i] + counts.faults[i], counts.alarms[i],
                                  counts.faults[i]));
    }
    return lines;
}

}  // namespace r4
