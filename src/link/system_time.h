#pragma once

#include <cstdint>

#include "link/link_environment.h"

namespace r4 {

// The real clock, for environments outside tests.
void sleepMilliseconds(int milliseconds);
// A steady clock in milliseconds, for timeouts.
std::int64_t steadyMilliseconds();
LocalTime currentLocalTime();

}  // namespace r4
