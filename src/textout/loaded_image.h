#pragma once

#include <string>
#include <vector>

#include "image/image.h"

namespace r4 {

// The twenty slot captions right after a settings file load or a panel read: the module
// name from the slot table, or the slot's number for type code 0.
std::vector<std::string> slotCaptionsFromTable(const Image& image);

// The absent-module purge as it runs at the end of a load, with the captions above. It is
// idempotent: the clearing that "Отчет" does next, with the same captions, changes nothing more.
void purgeAsLoaded(Image& image);

}  // namespace r4
