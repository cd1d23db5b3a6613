/*
 * Decides which listed archive entries a filter keeps, parses the loop and group lists a user
 * types, and describes a filter or a period in words. filterArchive folds the search words once,
 * then calls matches on each entry in listing order. matches checks each condition in turn, and
 * any failed condition drops the entry. The parsers return nothing if any item is bad, so a
 * partial list is never used.
 */
#include "textout/archive_filter.h"

#include <cstdlib>

#include "textout/correct_string.h"
#include "textout/format.h"

namespace r4 {

namespace {

constexpr std::uint8_t kFailedTest = 0x03;

// Only spaces are stripped; an all-blank item becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole decimal number from `min` to `max`.
std::optional<int> number(std::string_view text, int min, int max) {
    // Allowing at most three digits keeps the value far from overflow before the range check.
    // Signs, blanks and empty text are refused.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Calls f(item) for each comma-separated item of `text`, blanks around it removed; false as
// soon as f does.
template <typename F>
bool forEachItem(std::string_view text, F&& f) {
    // Empty text still gives one empty item, and a trailing comma gives an empty last item; f
    // decides whether those are acceptable.
    for (;;) {
        const std::size_t comma = text.find(',');
        if (!f(trimmed(text.substr(0, comma)))) return false;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool inPlace(const ArchiveEntry& e, const ArchiveFilter& f) {
    // With no loop or slot condition, every entry passes. A failed-test record names a slot rather
    // than loops, so it passes only on an equal slot; any other record needs a loop in common with
    // the filter.
    if (f.loops.empty() && !f.slot) return true;
    if (e.event.code == kFailedTest) return f.slot && e.event.slot == f.slot;
    return e.event.loops.sharesLoopWith(f.loops);
}

bool near(const ArchiveEntry& e, const ArchiveMoment& at) {
    // Entries without a date or seconds have no moment and are never near. Dates must be equal, so
    // moments on either side of midnight never count as near.
    const std::optional<ArchiveMoment> moment = entryMoment(e);
    return moment && moment->date == at.date &&
           std::abs(moment->seconds - at.seconds) <= kNearSeconds;
}

}  // namespace

std::optional<ArchiveMoment> entryMoment(const ArchiveEntry& entry) {
    if (!entry.date || !entry.seconds) return std::nullopt;
    return ArchiveMoment{*entry.date, *entry.seconds};
}

bool matches(const ArchiveEntry& e, const ArchiveFilter& f, std::string_view foldedWords) {
    // An empty group set means any group.
    if (f.groups != 0 && !f.hasGroup(e.group)) return false;
    if (!inPlace(e, f)) return false;
    // This compares optionals: when a key is set, a record without a key never matches.
    if (f.key && e.event.key != f.key) return false;
    // When a period is set, undated records are dropped.
    if (f.period.any() && !(e.date && f.period.holds(*e.date))) return false;
    // The caller passes words already folded, so the search words are folded once per filter, not
    // once per entry.
    if (!foldedWords.empty() && e.foldedWords.find(foldedWords) == std::string::npos) return false;
    if (f.near && !near(e, *f.near)) return false;
    return true;
}

std::vector<int> filterArchive(const ArchiveListing& listing, const ArchiveFilter& filter) {
    const std::string folded = foldWords(filter.words);
    std::vector<int> shown;
    shown.reserve(listing.entries.size());
    // Positions are pushed in listing order, so the result stays sorted.
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        if (matches(listing.entries[i], filter, folded)) shown.push_back(static_cast<int>(i));
    return shown;
}

std::vector<int> allEntries(const ArchiveListing& listing) {
    std::vector<int> all(listing.entries.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

std::optional<LoopMask> parseLoopList(std::string_view text) {
    LoopMask mask;
    // Each item is "a" or "a-b" with loops 1..64 and blanks allowed around either number: "1-3, 5"
    // sets 1, 2, 3 and 5, while "5-3", "3-" or "65" fails the whole list. Overlapping items are
    // accepted.
    const bool ok = forEachItem(text, [&](std::string_view item) {
        const std::size_t dash = item.find('-');
        const std::optional<int> first = number(trimmed(item.substr(0, dash)), 1, 64);
        const std::optional<int> last =
            dash == std::string_view::npos ? first : number(trimmed(item.substr(dash + 1)), 1, 64);
        if (!first || !last || *last < *first) return false;
        for (int loop = *first; loop <= *last; ++loop) mask.set(loop, true);
        return true;
    });
    if (!ok) return std::nullopt;
    return mask;
}

std::optional<std::uint16_t> parseGroupList(std::string_view text) {
    ArchiveFilter f;
    // The bit set is built through ArchiveFilter's addGroup, so groups keep one encoding. Any
    // unknown name fails the list.
    const bool ok = forEachItem(text, [&](std::string_view item) {
        const std::optional<EventGroup> g = eventGroupNamed(item);
        if (g) f.addGroup(*g);
        return g.has_value();
    });
    if (!ok) return std::nullopt;
    return f.groups;
}

std::string describePeriod(const ArchivePeriod& period) {
    const auto date = [](const CalendarDate& d) {
        return textout::strprintf("%.2d.%.2d.%.4d", d.day, d.month, d.year);
    };
    // Each date prints as day.month.year; an open end is left out, so only one of the two phrases
    // shows.
    if (!period.any()) return "весь архив";
    std::string text;
    if (period.from) text = "с " + date(*period.from);
    if (period.from && period.to) text += ' ';
    if (period.to) text += "по " + date(*period.to);
    return text;
}

std::string describeFilter(const ArchiveFilter& f) {
    std::vector<std::string> parts;
    // Groups are named in kEventGroups order, not in the order they were added.
    if (f.groups != 0) {
        std::string groups = "группы: ";
        bool first = true;
        for (const EventGroupName& g : kEventGroups)
            if (f.hasGroup(g.group)) {
                if (!first) groups += ", ";
                groups += g.title;
                first = false;
            }
        parts.push_back(groups);
    }
    if (!f.loops.empty()) {
        std::string loops;
        appendCompressedLoops(loops, f.loops);
        parts.push_back("шлейфы:" + loops);
    }
    if (f.slot) parts.push_back("слот " + std::to_string(*f.slot));
    if (f.key) parts.push_back("ключ " + std::to_string(*f.key));
    // Words show only when folding leaves something, and the trimmed original is shown rather than
    // the folded form.
    if (const std::string words = foldWords(f.words); !words.empty())
        parts.push_back("слова: \"" + std::string(trimmed(f.words)) + "\"");
    // Seconds into the day are split into hours, minutes and seconds: 45296 prints 12:34:56.
    if (f.near)
        parts.push_back(textout::strprintf(
            "рядом с %.2d.%.2d %.2d:%.2d:%.2d (±10 мин)", f.near->date.day, f.near->date.month,
            f.near->seconds / 3600, f.near->seconds / 60 % 60, f.near->seconds % 60));
    if (parts.empty()) return "нет";
    std::string text;
    // Parts are joined by "; ". When there are none, the description is "нет" instead.
    for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

}  // namespace r4
