#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "serial/com_exceptions.h"
#include "serial/com_types.h"

namespace r4 {

class ComDevice;
class DeviceClaim;
class TComThread;

// The serial line: opens a COM port with fixed line settings, offers block reads and writes
// that never wait for data, counts the bytes received, purges the queues and runs an event
// thread that reports line events to optional handlers. All operations are called from the
// thread that owns the port (the GUI thread); handlers run there too, through the dispatcher.
// Failures raise EComHandle, EComState, EComStatus, EComPurge or EWriteError.
class TComPort {
  public:
    using Notify = std::function<void(TComPort& sender)>;
    using RxCharHandler = std::function<void(TComPort& sender, int inQue)>;
    // Runs a function on the owning thread. The event thread waits until that has happened,
    // so the function must be queued (posted), never run by a call that blocks the event
    // thread until the owner gets to it: the owner may be closing the port at that moment,
    // waiting for the event thread to end. The default runs it at once on the event thread,
    // for programs without an event loop; handlers must then not open or close the port.
    using Dispatcher = std::function<void(std::function<void()>)>;

    TComPort();
    ~TComPort();  // closes the port
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    TBaudRate BaudRate() const { return baudRate_; }
    void setBaudRate(TBaudRate value) { baudRate_ = value; }
    TPortType Port() const { return port_; }
    // Chooses COM1..COM10; a device chosen by path is forgotten.
    void setPort(TPortType value) {
        port_ = value;
        devicePath_.clear();
    }
    // Chooses a device by its path (a USB adapter's /dev/serial/by-id link, a pseudo-
    // terminal) in place of a COM port; an empty path returns to Port().
    void setDevice(const std::string& path) { devicePath_ = path; }
    TParity Parity() const { return parity_; }
    void setParity(TParity value) { parity_ = value; }
    TStopBits StopBits() const { return stopBits_; }
    void setStopBits(TStopBits value) { stopBits_ = value; }
    TFlowControl FlowControl() const { return flowControl_; }
    void setFlowControl(TFlowControl value) { flowControl_ = value; }
    int DataBits() const { return dataBits_; }
    void setDataBits(int value);  // kept within 5..8
    TComEvents Events() const { return events_; }
    bool EnableDTR() const { return enableDtr_; }
    void setEnableDTR(bool value) { enableDtr_ = value; }
    // Stored only: the device always keeps an input queue of 65534 bytes.
    int WriteBufSize() const { return writeBufSize_; }
    void setWriteBufSize(int value) { writeBufSize_ = value; }
    int ReadBufSize() const { return readBufSize_; }
    void setReadBufSize(int value) { readBufSize_ = value; }

    RxCharHandler OnRxChar;
    Notify OnTxEmpty, OnBreak, OnRing, OnCTS, OnDSR, OnRLSD, OnRxFlag, OnError, OnOpen, OnClose;

    void setDispatcher(Dispatcher dispatcher);

    // Closes first if open, then opens the device of PortName() afresh, applies the settings
    // and starts the event thread.
    void OpenPort();
    void ClosePort();  // does nothing when closed
    bool IsOpen() const { return open_; }

    // Keeps the device ours from now until releaseLine(), across ClosePort and OpenPort: no
    // other program opens it in between (on POSIX; see claimDevice for Windows). Taken from the
    // open port when there is one, else made for DevicePath(); raises EComHandle as OpenPort
    // does when another program has the device. Holds nest: each holdLine() is ended by its
    // own releaseLine().
    void holdLine();
    // Ends the hold; an open port stays open, and ours, until it closes.
    void releaseLine() noexcept;
    void ApplySettings();

    int BytesWaiting();
    int WriteBuffer(const void* buffer, int count);
    int WriteText(std::string_view text);     // zero bytes included
    int ReadBuffer(void* buffer, int count);  // returns at once with what has arrived
    void ClearInput();
    void ClearOutput();
    // Raises or lowers DTR; a line without modem lines, or a closed port, is left alone.
    void setDTR(bool high);

    // The system handle of the open port (a file descriptor on POSIX), -1 when closed.
    std::intptr_t PortHandle() const;
    // "COM1" .. "COM10", or the path of a device chosen by setDevice.
    std::string PortName() const;
    // The device that is opened: the one chosen by setDevice, else the one PortName()
    // stands for (see comDevicePath).
    std::string DevicePath() const;

  private:
    friend class TComThread;
    void dispatchEvents(TComEvents events);

    TBaudRate baudRate_ = br9600;
    TPortType port_ = COM1;
    std::string devicePath_;
    TParity parity_ = prNone;
    TStopBits stopBits_ = sbOneStopBit;
    TFlowControl flowControl_ = fcNone;
    int dataBits_ = 8;
    TComEvents events_ = kAllComEvents;
    bool enableDtr_ = true;
    int writeBufSize_ = 2048;
    int readBufSize_ = 2048;

    Dispatcher dispatcher_;
    std::shared_ptr<DeviceClaim> held_;
    int holds_ = 0;
    std::unique_ptr<ComDevice> device_;
    std::unique_ptr<TComThread> thread_;
    std::atomic<bool> open_ = false;
};

}  // namespace r4
