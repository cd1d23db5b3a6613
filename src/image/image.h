#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace r4 {

// The panel's 32 KB memory, byte for byte. The only model of the configuration.
class Image {
  public:
    static constexpr std::size_t kSize = 0x8000;

    Image() { bytes_.fill(0); }

    std::uint8_t byte(std::size_t offset) const { return bytes_.at(offset); }
    void setByte(std::size_t offset, std::uint8_t value) { bytes_.at(offset) = value; }

    bool bit(std::size_t offset, int bit) const { return (byte(offset) >> bit) & 1; }
    void setBit(std::size_t offset, int bit, bool on) {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        bytes_.at(offset) = on ? (bytes_.at(offset) | mask) : (bytes_.at(offset) & ~mask);
    }

    // Low byte at `offset`.
    std::uint16_t wordLE(std::size_t offset) const {
        return static_cast<std::uint16_t>(byte(offset) | (byte(offset + 1) << 8));
    }
    void setWordLE(std::size_t offset, std::uint16_t value) {
        setByte(offset, value & 0xFF);
        setByte(offset + 1, value >> 8);
    }
    // High byte at `offset`.
    std::uint16_t wordBE(std::size_t offset) const {
        return static_cast<std::uint16_t>((byte(offset) << 8) | byte(offset + 1));
    }
    void setWordBE(std::size_t offset, std::uint16_t value) {
        setByte(offset, value >> 8);
        setByte(offset + 1, value & 0xFF);
    }

    void fill(std::size_t offset, std::size_t count, std::uint8_t value) {
        for (std::size_t i = 0; i < count; ++i) setByte(offset + i, value);
    }
    bool allZero(std::size_t offset, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i)
            if (byte(offset + i) != 0) return false;
        return true;
    }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool operator==(const Image&) const = default;

  private:
    std::array<std::uint8_t, kSize> bytes_;
};

}  // namespace r4
