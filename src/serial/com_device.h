#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serial/com_types.h"

namespace r4 {

// What the port asks of the line when it opens.
struct LineSettings {
    int baudRate = 9600;  // 0 keeps the device's current rate
    int dataBits = 8;
    TParity parity = prNone;
    TStopBits stopBits = sbOneStopBit;
    TFlowControl flowControl = fcNone;
    bool enableDtr = true;
};

// Keeps a device ours between openings of ComDevice (see device_claim_posix.h); nullptr where
// the system needs nothing of the kind. Raises EComHandle as opening the device does.
class DeviceClaim;
std::shared_ptr<DeviceClaim> claimDevice(const std::string& path);

// The operating system's side of one open serial port. One backend source file per system
// implements it; TComPort and TComThread hold everything else.
//
// Every call but waitEvents and stopWaiting comes from the thread that owns the port.
class ComDevice {
  public:
    // Opens the device for exclusive use, through `held` when that is a claim on `path`.
    // Raises EComHandle.
    explicit ComDevice(const std::string& path, std::shared_ptr<DeviceClaim> held = nullptr);
    // Discards both queues, restores the line state found at opening and closes.
    ~ComDevice();
    ComDevice(const ComDevice&) = delete;
    ComDevice& operator=(const ComDevice&) = delete;

    void configure(const LineSettings& settings);                    // EComState
    std::size_t bytesWaiting();                                      // EComStatus
    std::size_t read(std::uint8_t* buffer, std::size_t count);       // EWriteError; never waits
    std::size_t write(const std::uint8_t* data, std::size_t count);  // EWriteError
    void clearInput();                                               // EComPurge
    void clearOutput();                                              // EComPurge
    void setDtr(bool high);                                          // EComState
    std::intptr_t handle() const;                // a file descriptor on POSIX, a HANDLE on Windows
    std::shared_ptr<DeviceClaim> claim() const;  // what keeps the device ours; may be nullptr

    // For the event thread: blocks until one of `wanted` happens on the line (returns those
    // events) or until stopWaiting() (returns 0). A reported arrival of bytes is not reported
    // again before the owning thread has read from the device.
    TComEvents waitEvents(TComEvents wanted);
    // Any thread; makes every waitEvents return 0 from now on.
    void stopWaiting();

    // The input queue the device keeps, in bytes.
    static constexpr std::size_t kInputQueueSize = 65534;
    // The system's error code for an operation on a port that is not open.
    static const int kNotOpenError;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r4
