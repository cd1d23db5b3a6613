#include "serial/com_port.h"

#include "serial/com_device.h"
#include "serial/com_thread.h"
#include "serial/port_names.h"

namespace r4 {

namespace {

// The open device, or the operation's own error with the system's "bad handle" code when the
// port is closed.
template <class Error>
ComDevice& need(const std::unique_ptr<ComDevice>& device) {
    if (!device) throw Error(ComDevice::kNotOpenError);
    return *device;
}

}  // namespace

int baudRateValue(TBaudRate rate) {
    switch (rate) {
        case br110:
            return 110;
        case br300:
            return 300;
        case br600:
            return 600;
        case br1200:
            return 1200;
        case br2400:
            return 2400;
        case br4800:
            return 4800;
        case br9600:
            return 9600;
        case br14400:
            return 14400;
        case br19200:
            return 19200;
        case br38400:
            return 38400;
        case br56000:
            return 56000;
        case br57600:
            return 57600;
        case br115200:
            return 115200;
        default:
            return 0;
    }
}

TComPort::TComPort() : dispatcher_([](std::function<void()> run) { run(); }) {}

TComPort::~TComPort() { ClosePort(); }

void TComPort::setDataBits(int value) { dataBits_ = value > 8 ? 8 : value < 5 ? 5 : value; }

void TComPort::setDispatcher(Dispatcher dispatcher) {
    dispatcher_ = dispatcher ? std::move(dispatcher) : [](std::function<void()> run) { run(); };
}

void TComPort::OpenPort() {
    ClosePort();
    device_ = std::make_unique<ComDevice>(DevicePath(), held_);
    try {
        ApplySettings();
        thread_ = std::make_unique<TComThread>(*this, *device_, events_, dispatcher_);
    } catch (...) {
        // The port never counted as open: release the device at once.
        device_.reset();
        throw;
    }
    open_ = true;
    if (OnOpen) OnOpen(*this);
}

void TComPort::ClosePort() {
    if (!open_) return;
    thread_.reset();
    device_.reset();
    open_ = false;
    if (OnClose) OnClose(*this);
}

void TComPort::holdLine() {
    if (holds_ == 0) held_ = device_ ? device_->claim() : claimDevice(DevicePath());
    ++holds_;
}

void TComPort::releaseLine() noexcept {
    if (holds_ > 0 && --holds_ == 0) held_.reset();
}

void TComPort::ApplySettings() {
    LineSettings settings;
    settings.baudRate = baudRateValue(baudRate_);
    settings.dataBits = dataBits_;
    settings.parity = parity_;
    settings.stopBits = stopBits_;
    settings.flowControl = flowControl_;
    settings.enableDtr = enableDtr_;
    need<EComState>(device_).configure(settings);
}

int TComPort::BytesWaiting() { return static_cast<int>(need<EComStatus>(device_).bytesWaiting()); }

int TComPort::WriteBuffer(const void* buffer, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(need<EWriteError>(device_).write(
        static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
}

int TComPort::WriteText(std::string_view text) {
    return WriteBuffer(text.data(), static_cast<int>(text.size()));
}

int TComPort::ReadBuffer(void* buffer, int count) {
    ComDevice& device = need<EWriteError>(device_);
    if (count <= 0) return 0;
    return static_cast<int>(
        device.read(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
}

void TComPort::ClearInput() { need<EComPurge>(device_).clearInput(); }

void TComPort::ClearOutput() { need<EComPurge>(device_).clearOutput(); }

void TComPort::setDTR(bool high) {
    if (device_) device_->setDtr(high);
}

std::intptr_t TComPort::PortHandle() const { return device_ ? device_->handle() : -1; }

std::string TComPort::PortName() const {
    return devicePath_.empty() ? comPortName(port_) : devicePath_;
}

std::string TComPort::DevicePath() const {
    return devicePath_.empty() ? comDevicePath(port_) : devicePath_;
}

void TComPort::dispatchEvents(TComEvents events) {
    // A handler may close the port; the rest of the batch is then dropped.
    auto notify = [&](TComEvent event, const Notify& handler) {
        if ((events & event) && handler && open_) handler(*this);
    };
    if ((events & evRxChar) && OnRxChar && open_) {
        // Handlers run from the owner's event loop, where a failure has nobody to go to: a
        // line that is gone is reported by OnRLSD instead.
        int inQue = -1;
        try {
            inQue = BytesWaiting();
        } catch (const EComError&) {
        }
        if (inQue >= 0) OnRxChar(*this, inQue);
    }
    notify(evTxEmpty, OnTxEmpty);
    notify(evBreak, OnBreak);
    notify(evRing, OnRing);
    notify(evCTS, OnCTS);
    notify(evDSR, OnDSR);
    notify(evRxFlag, OnRxFlag);
    notify(evRLSD, OnRLSD);
    notify(evError, OnError);
}

}  // namespace r4
