#pragma once

#include "image/image.h"

namespace r4::sim {

// A small plausible configuration: five modules in slots 1..5, zone 1 on the first eight
// loops, partition 1 on the first sixteen, and one key for zone 1.
Image demoImage();

}  // namespace r4::sim
