#include "textout/archive_period.h"

namespace r4 {

namespace {

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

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

}  // namespace r4
