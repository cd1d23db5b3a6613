#pragma once

#include <cstdint>
#include <string>

namespace r4 {

// An entry's time, seconds since 1970 UTC, as "2026-12-12 10:05:00": in UTC, or with
// `local` in the system's local time.
std::string journalTimeText(std::int64_t utcSeconds, bool local);

// The same in local time as the window's status line says it: "12.12.2026 10:05".
std::string journalShortTime(std::int64_t utcSeconds);

}  // namespace r4
