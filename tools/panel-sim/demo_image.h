#pragma once

#include "image/image.h"

namespace r4::sim {

// A small plausible configuration: five modules in slots 1..5, zone 1 on the first eight
// loops, partition 1 on the first sixteen, three keys, and six weeks of events in the
// archive.
Image demoImage();

}  // namespace r4::sim
