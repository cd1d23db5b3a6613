/*
 * Relates an image just read to the journal and words the result as a status line. It first asks
 * for the newest earlier entry with the same settings on any device. If there is none, it falls
 * back to the nearest earlier entry of the same device and memory, loads that entry's image and
 * counts the setting lines that differ. Each journal call's fault is returned as it came.
 */
#include "journal/journal_relation.h"

#include <optional>

#include "image/regions.h"
#include "journal/journal_time.h"
#include "journal/journal_words.h"
#include "textout/diff.h"

namespace r4 {

namespace {

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text comes out as " от " plus the short time, followed by the entry's file name in
// parentheses when the entry has a file.
std::string when(const JournalEntry& entry) {
    std::string text = " от " + journalShortTime(entry.timeUtc);
    if (!entry.file.empty()) text += " (" + fileName(entry.file) + ")";
    return text;
}

}  // namespace

JournalStatus relateRead(Journal& journal, const Image& read, const std::string& device,
                         JournalMemory memory, std::int64_t beforeId, ReadRelation& relation) {
    // The relation is reset first, so a fault or an empty journal leaves it NoEarlier.
    relation = {};
    EarlierQuery query;
    query.memory = memory;
    query.beforeId = beforeId;
    std::optional<JournalEntry> found;
    // The device is still empty at this point, so an equal entry from any device qualifies.
    if (JournalStatus s = journal.equalEarlier(read, query, found); !s) return s;
    if (found) {
        relation.kind = ReadRelation::Kind::Equal;
        relation.entry = *found;
        return {};
    }
    // Only the fallback search is narrowed to the reading's own device.
    query.device = device;
    if (JournalStatus s = journal.nearestEarlier(query, found); !s) return s;
    if (!found) return {};
    Image earlier;
    if (JournalStatus s = journal.loadImage(found->id, earlier); !s) return s;
    // Copies the read's archive-pointer bytes into the earlier image, so that the pointer the
    // panel moves by itself never counts as a difference.
    for (std::size_t at = region::kArchivePointer; at < region::kConfigAreaSize; ++at)
        earlier.setByte(at, read.byte(at));
    std::size_t count = 0;
    // The count is the number of lines over all groups: groups of one line and two lines give 3.
    for (const DiffGroup& group : configDifferences(earlier, read)) count += group.lines.size();
    relation.kind = ReadRelation::Kind::Differs;
    relation.entry = *found;
    relation.differences = count;
    return {};
}

std::string readRelationText(const ReadRelation& relation) {
    switch (relation.kind) {
        case ReadRelation::Kind::Equal:
            return "Совпадает с " + operationInstrumental(relation.entry.operation) +
                   when(relation.entry);
        case ReadRelation::Kind::Differs:
            return "Отличается от " + operationGenitive(relation.entry.operation) +
                   when(relation.entry) + ": " + differencesWords(relation.differences);
        case ReadRelation::Kind::NoEarlier:
            break;
    }
    // NoEarlier, and any kind not handled above, ends here.
    return "В журнале обмена нет более ранних записей этого прибора";
}

}  // namespace r4
