#include "image/access_code.h"

#include <cstdio>

namespace r4 {

std::uint16_t packAccessCode(std::string_view digits) {
    if (digits.size() != 4) return 0;
    std::uint16_t word = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        word = static_cast<std::uint16_t>(word * 16 + (c - '0'));
    }
    return word;
}

std::string accessCodeText(std::uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", word);
    return text;
}

}  // namespace r4
