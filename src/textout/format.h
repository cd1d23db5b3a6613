#pragma once

#include <cstdint>
#include <string>

namespace r4::textout {

// printf into a std::string. The formats are UTF-8 and use no width on text arguments,
// so byte counts and character counts never disagree.
[[gnu::format(printf, 2, 3)]] void appendf(std::string& to, const char* format, ...);
[[gnu::format(printf, 1, 2)]] std::string strprintf(const char* format, ...);

// The fast forms of the two conversions that fill the long listings:
// "%.<minDigits>d" and "%.2X".
void appendDecimal(std::string& to, long long value, int minDigits = 1);
// "%u" for the loop and record numbers of the lists; inline, as the lists are long.
inline void appendUnsigned(std::string& to, std::uint64_t value) {
    if (value < 10) {
        to += static_cast<char>('0' + value);
    } else if (value < 100) {
        to += static_cast<char>('0' + value / 10);
        to += static_cast<char>('0' + value % 10);
    } else {
        char digits[20];
        char* at = digits + sizeof digits;
        for (; value != 0; value /= 10) *--at = static_cast<char>('0' + value % 10);
        to.append(at, digits + sizeof digits);
    }
}
void appendHex2(std::string& to, std::uint8_t value);

}  // namespace r4::textout
