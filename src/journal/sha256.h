#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace r4 {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4) of `size` bytes at `data`.
Sha256Digest sha256(const void* data, std::size_t size);

// The same as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256Hex(const void* data, std::size_t size);

}  // namespace r4
