#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace r4 {

// The access code word holds four decimal digits, one a nibble, the first digit highest.
// Four digits give their packed word; anything else (a blank position, a letter, a
// different length) gives 0.
std::uint16_t packAccessCode(std::string_view digits);

// The word as four upper-case hexadecimal digits; for a valid code, its four decimal digits.
std::string accessCodeText(std::uint16_t word);

}  // namespace r4
