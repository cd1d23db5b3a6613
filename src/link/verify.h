#pragma once

#include <string>

#include "image/image.h"

namespace r4 {

// The configuration areas (bytes 0x0000..0x2FFF, what a write sends) are equal.
bool configurationEqual(const Image& sent, const Image& readBack);

// The user's message after a write was read back: "Запись проверена" when the configuration
// areas are equal; otherwise how many bytes differ and where, by region in the user's words
// (the differ's lines: slot table, each module's settings, groups, keys, access code).
std::string verifyMessage(const Image& sent, const Image& readBack);

}  // namespace r4
