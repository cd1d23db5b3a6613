#pragma once

#include "image/image.h"

namespace r4::sim {

// Six weeks of a small office's event log in the archive ring: arming and disarming every
// working day by three keys, a failing detector wire, a night of alarms on one loop with the
// response group's arrival, a mains failure and its restoration, the case opened for service,
// a lost link to the monitoring station, and the power-on records between.
void writeDemoArchive(Image& image);

}  // namespace r4::sim
