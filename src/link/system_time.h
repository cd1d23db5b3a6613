#pragma once

#include "link/link_environment.h"

namespace r4 {

// The real clock, for environments outside tests.
void sleepMilliseconds(int milliseconds);
LocalTime currentLocalTime();

}  // namespace r4
