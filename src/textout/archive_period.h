#pragma once

#include <compare>
#include <optional>
#include <string_view>

// Days of the year for the event archive, whose records carry a day and a month but no year.
namespace r4 {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

// A day of some year: what a record's date fields (printed "день/месяц") can name.
struct MonthDay {
    int month = 0;  // 1..12
    int day = 0;    // 1..31 (29 February included)
    auto operator<=>(const MonthDay&) const = default;
};

// "YYYY-MM-DD" naming a real day, or nothing.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// The days in `month` of `year`.
int daysInMonth(int year, int month);

// The days from `from` to `to`, both included; a missing end leaves that side open.
//
// The panel stores no year with an event, only its day and month, so an event belongs to the
// period when its day and month fall in it in some year; a period of a whole year or more
// takes every event. Arming and disarming records carry a key number instead of a date: they
// take the date of the nearest earlier dated record in the listing, as the panel logs in
// order. A record with no such date, or with a day or month out of range, lies in no period.
struct ArchivePeriod {
    std::optional<CalendarDate> from;
    std::optional<CalendarDate> to;

    bool any() const { return from || to; }
    // Whether day `day` of month `month` lies in the period in some year.
    bool holds(int month, int day) const;
    bool holds(MonthDay date) const { return holds(date.month, date.day); }
};

}  // namespace r4
