#pragma once

#include <cstddef>
#include <cstdint>

namespace r4 {

// The serial line as the exchanges with the panel use it. Failures are exceptions.
class LinkPort {
  public:
    virtual ~LinkPort() = default;

    virtual void open() = 0;   // opens afresh with the panel's line settings
    virtual void close() = 0;  // nothing when closed
    virtual bool isOpen() const = 0;
    virtual std::size_t bytesWaiting() = 0;
    // At most `count` bytes of what has arrived; never waits.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t count) = 0;
    // Sends all `count` bytes before it returns.
    virtual void write(const std::uint8_t* data, std::size_t count) = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    virtual void setDTR(bool high) = 0;

    // Around one whole exchange (every step, the clock and a verify read-back included):
    // the port stays ours between the steps' close and reopen.
    virtual void holdForExchange() {}
    virtual void releaseAfterExchange() noexcept {}
};

}  // namespace r4
