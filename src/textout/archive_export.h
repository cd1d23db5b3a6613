#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"

// The event archive for scripts and spreadsheets: a period of days, and a CSV form.
namespace r4 {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

// "YYYY-MM-DD" naming a real day, or nothing.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// The days from `from` to `to`, both included; a missing end leaves that side open.
//
// The panel stores no year with an event, only its day and month (the record's date fields,
// printed "день/месяц"), so an event belongs to the period when its day and month fall in it
// in some year; a period of a whole year or more takes every event. Arming and disarming
// records carry a key number instead of a date: they take the date of the nearest earlier
// dated record in the listing, as the panel logs in order. A record with no such date, or
// with a day or month out of range, lies in no period.
struct ArchivePeriod {
    std::optional<CalendarDate> from;
    std::optional<CalendarDate> to;

    bool any() const { return from || to; }
    // Whether day `day` of month `month` lies in the period in some year.
    bool holds(int month, int day) const;
};

// The archive text of "Архив" (archiveLines) restricted to the period: the
// "Последняя запись" line, then the lines of the records in it, with the line of equal signs
// before each power-on record kept.
std::vector<std::string> archiveLines(const Image& image, const ArchivePeriod& period);

// The header of the CSV form.
inline constexpr const char* kArchiveCsvHeader = "Запись,Время,Код,Событие,Ключ,Шлейфы,Слот";

// The archive as CSV rows (RFC 4180 quoting), the header first, then one row per record in
// the period, oldest first:
//   Запись  the ring index, as the text line shows it;
//   Время   ISO 8601 without a year: "--MM-DDThh:mm:ss" from the date and time fields, or
//           "hh:mm:ss" for a key event; empty when a field is out of range;
//   Код     the event code, "0x62";
//   Событие the event's words as the text line shows them, without the outer blanks;
//   Ключ    the key number of an arming or disarming record;
//   Шлейфы  the loops, compressed as in the text ("1-3,5,64");
//   Слот    the slot of a failed test.
std::vector<std::string> archiveCsvLines(const Image& image, const ArchivePeriod& period = {});

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);

}  // namespace r4
