#include "textout/archive_export.h"

#include <span>

#include "textout/archive.h"
#include "textout/correct_string.h"
#include "textout/format.h"

namespace r4 {

namespace {

using textout::strprintf;

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// Day and month of a record's date fields (printed "день/месяц"), when they can be a day.
struct MonthDay {
    int month;
    int day;
};
std::optional<MonthDay> eventDate(const ArchiveEvent& event) {
    if (event.key) return std::nullopt;
    const int day = event.date[0];
    const int month = event.date[1];
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(2000, month)) return std::nullopt;
    return MonthDay{month, day};
}

bool validTime(const ArchiveEvent& event) {
    return event.time[0] <= 23 && event.time[1] <= 59 && event.time[2] <= 59;
}

// The records of the period in listing order, each with its event; `f(index, record, event)`.
template <typename F>
void forEachInPeriod(const Image& image, const ArchivePeriod& period, F&& f) {
    std::optional<MonthDay> lastDate;
    forEachArchiveRecord(image, [&](int index, std::span<const std::uint8_t, 16> rec) {
        const std::optional<ArchiveEvent> event = decodeArchiveRecord(rec);
        if (!event) return;
        if (!event->key) lastDate = eventDate(*event);
        if (period.any() && !(lastDate && period.holds(lastDate->month, lastDate->day))) return;
        f(index, rec, *event);
    });
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const CalendarDate date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

bool ArchivePeriod::holds(int month, int day) const {
    if (!any()) return true;
    // An open end stays within the year of the other one.
    const CalendarDate first = from.value_or(CalendarDate{to ? to->year : 0, 1, 1});
    const CalendarDate last = to.value_or(CalendarDate{first.year, 12, 31});
    if (last < first) return false;
    const auto md = [](int m, int d) { return m * 100 + d; };
    const int at = md(month, day);
    const int start = md(first.month, first.day);
    const int end = md(last.month, last.day);
    if (first.year == last.year) return start <= at && at <= end;
    if (last.year > first.year + 1 || end >= start) return true;  // a year or more
    return at >= start || at <= end;                              // across one new year
}

std::vector<std::string> archiveLines(const Image& image, const ArchivePeriod& period) {
    if (!period.any()) return archiveLines(image);
    std::vector<std::string> lines;
    if (auto last = archiveLastRecordLine(image)) lines.push_back(std::move(*last));
    forEachInPeriod(image, period,
                    [&](int index, std::span<const std::uint8_t, 16> rec, const ArchiveEvent& e) {
                        if (e.code == kPowerOnEvent) lines.emplace_back(kPowerOnSeparator);
                        lines.push_back(*archiveRecordLine(rec, index));
                    });
    return lines;
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::vector<std::string> archiveCsvLines(const Image& image, const ArchivePeriod& period) {
    std::vector<std::string> rows{kArchiveCsvHeader};
    forEachInPeriod(image, period,
                    [&](int index, std::span<const std::uint8_t, 16>, const ArchiveEvent& e) {
                        std::string time;
                        if (validTime(e)) {
                            if (e.key) {
                                time = strprintf("%.2d:%.2d:%.2d", e.time[0], e.time[1], e.time[2]);
                            } else if (const auto date = eventDate(e)) {
                                time = strprintf("--%.2d-%.2dT%.2d:%.2d:%.2d", date->month,
                                                 date->day, e.time[0], e.time[1], e.time[2]);
                            }
                        }
                        std::string loops;
                        appendCompressedLoops(loops, e.loops);
                        std::string row = strprintf("%d,", index);
                        row += csvField(time);
                        row += strprintf(",0x%.2X,", e.code);
                        row += csvField(trimmed(e.text));
                        row += ',';
                        if (e.key) row += std::to_string(*e.key);
                        row += ',';
                        row += csvField(trimmed(loops));
                        row += ',';
                        if (e.slot) row += std::to_string(*e.slot);
                        rows.push_back(std::move(row));
                    });
    return rows;
}

}  // namespace r4
