#pragma once

#include "link/link_port.h"
#include "serial/com_port.h"

namespace r4 {

// The panel's line settings on a port: 57600 bit/s, 8 data bits, no parity, one stop bit,
// no flow control; DTR is left as it is on opening because the exchanges drive it.
void configureForPanel(TComPort& port);

// TComPort as the exchanges' port.
class ComPortLink : public LinkPort {
  public:
    explicit ComPortLink(TComPort& port) : port_(port) {}

    void open() override { port_.OpenPort(); }
    void close() override { port_.ClosePort(); }
    bool isOpen() const override { return port_.IsOpen(); }
    std::size_t bytesWaiting() override;
    std::size_t read(std::uint8_t* buffer, std::size_t count) override;
    // A write the line did not take in its time raises EWriteError with kTimedOutError.
    void write(const std::uint8_t* data, std::size_t count) override;
    void clearInput() override { port_.ClearInput(); }
    void clearOutput() override { port_.ClearOutput(); }
    void setDTR(bool high) override { port_.setDTR(high); }
    // No other program opens the device between the steps (TComPort::holdLine).
    void holdForExchange() override { port_.holdLine(); }
    void releaseAfterExchange() noexcept override { port_.releaseLine(); }

  private:
    TComPort& port_;
};

}  // namespace r4
