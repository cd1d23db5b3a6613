#include "textout/format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace r4::textout {

namespace {

void vappendf(std::string& to, const char* format, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        to.append(small, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t at = to.size();
    to.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(to.data() + at, static_cast<std::size_t>(n) + 1, format, args);
    to.resize(at + static_cast<std::size_t>(n));
}

}  // namespace

void appendf(std::string& to, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vappendf(to, format, args);
    va_end(args);
}

std::string strprintf(const char* format, ...) {
    std::string s;
    va_list args;
    va_start(args, format);
    vappendf(s, format, args);
    va_end(args);
    return s;
}

void appendDecimal(std::string& to, long long value, int minDigits) {
    char digits[24];
    const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(end - digits);
    if (value < 0) to += '-';
    if (count < minDigits) to.append(static_cast<std::size_t>(minDigits - count), '0');
    to.append(digits, end);
}

void appendHex2(std::string& to, std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    to += kDigits[value >> 4];
    to += kDigits[value & 0x0F];
}

}  // namespace r4::textout
