#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "image/image.h"

namespace r4 {

// Eight bytes, one bit per loop: loop n (1..64) is bit (n-1) mod 8 of byte (n-1) div 8,
// so byte j holds the loops of loop module МШС(j+1).
struct LoopMask {
    std::array<std::uint8_t, 8> bytes{};

    static LoopMask read(const Image& image, std::size_t offset) {
        LoopMask mask;
        for (std::size_t j = 0; j < mask.bytes.size(); ++j) mask.bytes[j] = image.byte(offset + j);
        return mask;
    }
    void write(Image& image, std::size_t offset) const {
        for (std::size_t j = 0; j < bytes.size(); ++j) image.setByte(offset + j, bytes[j]);
    }

    bool has(int loop) const { return (bytes[(loop - 1) / 8] >> ((loop - 1) % 8)) & 1; }
    void set(int loop, bool on) {
        const auto bit = static_cast<std::uint8_t>(1u << ((loop - 1) % 8));
        auto& b = bytes[(loop - 1) / 8];
        b = on ? (b | bit) : (b & ~bit);
    }

    bool empty() const {
        for (std::uint8_t b : bytes)
            if (b != 0) return false;
        return true;
    }
    // At least one loop in common.
    bool sharesLoopWith(const LoopMask& other) const {
        for (std::size_t j = 0; j < bytes.size(); ++j)
            if (bytes[j] & other.bytes[j]) return true;
        return false;
    }

    LoopMask& operator|=(const LoopMask& other) {
        for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] |= other.bytes[j];
        return *this;
    }
    LoopMask& operator&=(const LoopMask& other) {
        for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] &= other.bytes[j];
        return *this;
    }
    bool operator==(const LoopMask&) const = default;
};

// Calls f(loop) for every loop of the mask, in ascending order.
template <typename F>
void forEachLoop(const LoopMask& mask, F&& f) {
    for (int j = 0; j < 8; ++j) {
        const std::uint8_t b = mask.bytes[static_cast<std::size_t>(j)];
        if (b == 0) continue;
        for (int bit = 0; bit < 8; ++bit)
            if ((b >> bit) & 1) f(8 * j + bit + 1);
    }
}

// Calls f(first, last) for every run of consecutive loops of the mask, in ascending order.
template <typename F>
void forEachRun(const LoopMask& mask, F&& f) {
    std::uint64_t bits = 0;
    for (int j = 7; j >= 0; --j) bits = bits << 8 | mask.bytes[static_cast<std::size_t>(j)];
    while (bits != 0) {
        const int start = std::countr_zero(bits);
        const int length = std::countr_one(bits >> start);
        f(start + 1, start + length);
        bits = start + length >= 64 ? 0 : bits & (~std::uint64_t{0} << (start + length));
    }
}

}  // namespace r4
