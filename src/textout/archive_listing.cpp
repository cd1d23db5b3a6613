#include "textout/archive_listing.h"

#include <algorithm>
#include <span>

#include "image/regions.h"

namespace r4 {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<int> timeOfDay(const ArchiveEvent& event) {
    if (event.time[0] > 23 || event.time[1] > 59 || event.time[2] > 59) return std::nullopt;
    return event.time[0] * 3600 + event.time[1] * 60 + event.time[2];
}

}  // namespace

std::optional<MonthDay> ownDate(const ArchiveEvent& event) {
    if (event.key) return std::nullopt;
    const MonthDay date{event.date[1], event.date[0]};  // printed "день/месяц"
    // 29 February is a day in some year.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(2000, date.month))
        return std::nullopt;
    return date;
}

std::string foldWords(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t') {
            if (!folded.empty() && folded.back() != ' ') folded += ' ';
        } else if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xD0 && i + 1 < text.size()) {
            // U+0400..U+043F: capitals map to U+0430..U+045F.
            const auto next = static_cast<unsigned char>(text[++i]);
            if (next >= 0x90 && next <= 0x9F) {
                folded += '\xD0';
                folded += static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {
                folded += '\xD1';
                folded += static_cast<char>(next - 0x20);
            } else if (next >= 0x80 && next <= 0x8F) {
                folded += '\xD1';
                folded += static_cast<char>(next + 0x10);
            } else {
                folded += '\xD0';
                folded += static_cast<char>(next);
            }
        } else {
            folded += static_cast<char>(c);
        }
    }
    if (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

ArchiveListing listArchive(const Image& image) {
    ArchiveListing listing;
    listing.lastRecordLine = archiveLastRecordLine(image);
    listing.entries.reserve(region::kArchiveRecords);
    std::optional<MonthDay> lastDate;
    forEachArchiveRecord(image, [&](int index, std::span<const std::uint8_t, 16> rec) {
        std::optional<ArchiveEvent> event = decodeArchiveRecord(rec);
        if (!event) return;
        ArchiveEntry& e = listing.entries.emplace_back();
        e.index = index;
        std::copy(rec.begin(), rec.end(), e.record.begin());
        e.group = eventGroup(event->code).value_or(EventGroup::Other);
        e.ownDate = !event->key;
        if (e.ownDate) lastDate = ownDate(*event);
        e.date = lastDate;
        e.seconds = timeOfDay(*event);
        e.words = trimmed(event->text);
        e.foldedWords = foldWords(e.words);
        e.event = std::move(*event);
    });
    return listing;
}

}  // namespace r4
