/*
 * Writes a selection of listed archive entries as arj.txt lines or as CSV rows. The Image
 * overloads build the listing themselves and select by period through filterArchive, with no other
 * condition set in the filter.
 */
#include "textout/archive_export.h"

#include "textout/archive.h"
#include "textout/archive_filter.h"
#include "textout/correct_string.h"
#include "textout/format.h"

namespace r4 {

namespace {

using textout::strprintf;

std::vector<int> inPeriod(const ArchiveListing& listing, const ArchivePeriod& period) {
    ArchiveFilter filter;
    filter.period = period;
    return filterArchive(listing, filter);
}

std::string csvRow(const ArchiveEntry& entry) {
    const ArchiveEvent& e = entry.event;
    std::string time;
    // Without seconds the time field stays empty. A non-key record whose ownDate gives nothing
    // also leaves it empty.
    if (entry.seconds) {
        if (e.key) {
            time = strprintf("%.2d:%.2d:%.2d", e.time[0], e.time[1], e.time[2]);
        } else if (const auto date = ownDate(e)) {
            time = strprintf("--%.2d-%.2dT%.2d:%.2d:%.2d", date->month, date->day, e.time[0],
                             e.time[1], e.time[2]);
        }
    }
    std::string loops;
    // appendCompressedLoops may start with blanks, as in the text line. They are dropped below,
    // and an all-blank result becomes an empty field.
    appendCompressedLoops(loops, e.loops);
    std::string row = strprintf("%d,", entry.index);
    row += csvField(time);
    // The code is printed as two upper-case hexadecimal digits: code 98 prints 0x62.
    row += strprintf(",0x%.2X,", e.code);
    row += csvField(entry.words);
    row += ',';
    // Key and slot are bare integers that never need quoting; an absent one leaves its field
    // empty.
    if (e.key) row += std::to_string(*e.key);
    row += ',';
    const std::size_t first = loops.find_first_not_of(' ');
    row += csvField(first == std::string::npos ? std::string() : loops.substr(first));
    row += ',';
    if (e.slot) row += std::to_string(*e.slot);
    return row;
}

}  // namespace

std::vector<std::string> archiveTextLines(const ArchiveListing& listing,
                                          std::span<const int> shown) {
    std::vector<std::string> lines;
    lines.reserve(shown.size() + 1);
    if (listing.lastRecordLine) lines.push_back(*listing.lastRecordLine);
    for (int position : shown) {
        const ArchiveEntry& e = listing.entries[static_cast<std::size_t>(position)];
        if (e.event.code == kPowerOnEvent) lines.emplace_back(kPowerOnSeparator);
        // The optional is dereferenced unchecked, so every shown entry's record must decode to a
        // line.
        lines.push_back(*archiveRecordLine(e.record, e.index));
    }
    return lines;
}

std::vector<std::string> archiveLines(const Image& image, const ArchivePeriod& period) {
    // Without a period, the full archive text of archive.cpp is returned, separators and
    // last-record line included.
    if (!period.any()) return archiveLines(image);
    const ArchiveListing listing = listArchive(image);
    return archiveTextLines(listing, inPeriod(listing, period));
}

std::string csvField(std::string_view text) {
    // Text without a comma, quote, CR or LF is returned as is; otherwise a,"b becomes "a,""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::vector<std::string> archiveCsvLines(const ArchiveListing& listing,
                                         std::span<const int> shown) {
    // The header is the first row, so an empty selection still gives one line.
    std::vector<std::string> rows{kArchiveCsvHeader};
    rows.reserve(shown.size() + 1);
    for (int position : shown)
        rows.push_back(csvRow(listing.entries[static_cast<std::size_t>(position)]));
    return rows;
}

std::vector<std::string> archiveCsvLines(const Image& image, const ArchivePeriod& period) {
    const ArchiveListing listing = listArchive(image);
    return archiveCsvLines(listing, inPeriod(listing, period));
}

}  // namespace r4
