/*
 * Adapts TComPort to LinkPort and sets the panel's line parameters on it.
 */
#include "link/com_port_link.h"

#include <algorithm>
#include <climits>

namespace r4 {

void configureForPanel(TComPort& port) {
    port.setBaudRate(br57600);
    port.setDataBits(8);
    port.setParity(prNone);
    port.setStopBits(sbOneStopBit);
    port.setFlowControl(fcNone);
    port.setEnableDTR(false);
    // With 65535-byte buffers, the whole 32768-byte image fits in the input buffer while it is
    // being polled for.
    port.setWriteBufSize(65535);
    port.setReadBufSize(65535);
}

std::size_t ComPortLink::bytesWaiting() { return static_cast<std::size_t>(port_.BytesWaiting()); }

std::size_t ComPortLink::read(std::uint8_t* buffer, std::size_t count) {
    // ReadBuffer takes an int, so a larger count is capped at INT_MAX bytes per call.
    return static_cast<std::size_t>(
        port_.ReadBuffer(buffer, static_cast<int>(std::min<std::size_t>(count, INT_MAX))));
}

void ComPortLink::write(const std::uint8_t* data, std::size_t count) {
    const int n = static_cast<int>(count);
    // A byte that did not go would leave the panel with a corrupted configuration.
    if (port_.WriteBuffer(data, n) < n) throw EWriteError(kTimedOutError);
}

}  // namespace r4
