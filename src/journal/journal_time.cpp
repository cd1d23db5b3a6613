/*
 * Turns an entry's UTC seconds into calendar text. calendar() splits the seconds into fields with
 * the reentrant gmtime_r or localtime_r. Each formatter then adds 1900 to the year and 1 to the
 * month, because struct tm counts years from 1900 and months from 0.
 */
#include "journal/journal_time.h"

#include <cstdio>
#include <ctime>

namespace r4 {

namespace {

std::tm calendar(std::int64_t utcSeconds, bool local) {
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    if (local)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    return parts;
}

}  // namespace

std::string journalTimeText(std::int64_t utcSeconds, bool local) {
    const std::tm t = calendar(utcSeconds, local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string journalShortTime(std::int64_t utcSeconds) {
    const std::tm t = calendar(utcSeconds, true);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    return text;
}

}  // namespace r4
