#pragma once

#include <string>
#include <string_view>

#include "image/loop_mask.h"

namespace r4 {

// List compression: rewrites the trailing list of comma-terminated numbers of `line` into
// ranges. «Шлейфы:1,2,3,5,64,» becomes «Шлейфы: 1-3,5,64»; a line without such a list keeps
// its text, less any trailing blanks. Numbers of any length are handled exactly.
std::string correct_string(std::string_view line);

// The same as line = correct_string(line + "m," for every loop m of the mask), without the
// round trip through text; the long listings use it.
void appendCompressedLoops(std::string& line, const LoopMask& mask);

}  // namespace r4
