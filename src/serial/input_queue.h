#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace r4 {

// The received bytes a device has taken from the system but the owner has not read yet.
// The transfers wait for a whole 32768-byte image to be counted before they read it, which
// neither a tty nor every Windows driver will hold, so each backend drains the line into a
// queue of the size the transfers were written for, and counts that.
class InputQueue {
  public:
    explicit InputQueue(std::size_t capacity) : capacity_(capacity) { bytes_.reserve(capacity); }
    std::size_t size() const { return bytes_.size(); }
    std::size_t room() const { return capacity_ - bytes_.size(); }
    void append(const std::uint8_t* data, std::size_t count) {
        bytes_.insert(bytes_.end(), data, data + count);
    }
    std::size_t take(std::uint8_t* buffer, std::size_t count) {
        const std::size_t n = std::min(count, bytes_.size());
        std::copy_n(bytes_.begin(), n, buffer);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void clear() { bytes_.clear(); }

  private:
    std::size_t capacity_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace r4
