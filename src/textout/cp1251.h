#pragma once

#include <cstddef>
#include <string>

namespace r4 {

// UTF-8 text in the Windows Cyrillic code page 1251, one byte a character.
struct Cp1251Conversion {
    std::string bytes;
    std::string error;         // empty when every character had a code page 1251 form
    std::size_t failedAt = 0;  // otherwise the offset in the UTF-8 text where it failed
};

// A character without a code page 1251 form, or bytes that are not UTF-8, make an error with
// the system's reason; nothing is ever replaced by a substitute. One file per system.
Cp1251Conversion utf8ToCp1251(const std::string& text);

}  // namespace r4
