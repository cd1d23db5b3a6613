/*
 * Real clock functions: a blocking sleep, a monotonic millisecond count for timeouts, and the
 * local wall-clock time split into calendar fields.
 */
#include "link/system_time.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace r4 {

void sleepMilliseconds(int milliseconds) {
    // A zero or negative duration returns at once without sleeping.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LocalTime currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    // std::tm counts years from 1900 and months from 0, so both are shifted to calendar values,
    // month 0 becoming 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace r4
