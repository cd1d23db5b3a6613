// The serial line on Windows: the communications functions on an overlapped handle.
//
// The device drains the driver into an input queue of its own, as on POSIX, and counts that.
// SetupComm's 65534 bytes are only a request: a driver may keep a smaller queue (USB adapters
// have their own fixed buffers, and Wine's COM ports sit on a Unix tty that counts a few
// kilobytes at most), while the transfers wait until a whole 32768-byte image is counted
// before they read it. Draining on every count makes that hold whatever the driver keeps.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>

#include "serial/com_device.h"
#include "serial/com_exceptions.h"
#include "serial/input_queue.h"

namespace r4 {

namespace {

int lastError() { return static_cast<int>(::GetLastError()); }

// Paths are UTF-8 in the program and UTF-16 at the system's door.
std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) throw EComHandle(lastError());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          wide.data(), size);
    return wide;
}

HANDLE newEvent(bool signalled) {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, signalled ? TRUE : FALSE, nullptr);
    if (event == nullptr) throw EComHandle(lastError());
    return event;
}

void closeHandle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = nullptr;
}

// Waits for an overlapped call that has been started (its own count is not to be trusted);
// the bytes moved, or false with the error left for GetLastError.
bool finish(HANDLE port, BOOL started, OVERLAPPED& overlapped, DWORD& count) {
    if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
    return ::GetOverlappedResult(port, &overlapped, &count, TRUE) != FALSE;
}

constexpr std::pair<TComEvent, DWORD> kEventMasks[] = {
    {evRxChar, EV_RXCHAR}, {evTxEmpty, EV_TXEMPTY}, {evRxFlag, EV_RXFLAG},
    {evRing, EV_RING},     {evBreak, EV_BREAK},     {evCTS, EV_CTS},
    {evDSR, EV_DSR},       {evError, EV_ERR},       {evRLSD, EV_RLSD},
};

DWORD systemMask(TComEvents events) {
    DWORD mask = 0;
    for (auto [event, bit] : kEventMasks)
        if (events & event) mask |= bit;
    return mask;
}

TComEvents portEvents(DWORD mask) {
    TComEvents events = 0;
    for (auto [event, bit] : kEventMasks)
        if (mask & bit) events |= event;
    return events;
}

BYTE parityCode(TParity parity) {
    switch (parity) {
        case prOdd:
            return ODDPARITY;
        case prEven:
            return EVENPARITY;
        case prMark:
            return MARKPARITY;
        case prSpace:
            return SPACEPARITY;
        case prNone:
            break;
    }
    return NOPARITY;
}

BYTE stopBitsCode(TStopBits stopBits) {
    switch (stopBits) {
        case sbOne5StopBits:
            return ONE5STOPBITS;
        case sbTwoStopBits:
            return TWOSTOPBITS;
        case sbOneStopBit:
            break;
    }
    return ONESTOPBIT;
}

}  // namespace

struct ComDevice::Impl {
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;       // manual reset, set once: the event thread is to end
    HANDLE drained = nullptr;    // auto reset: the owner has taken bytes from the driver
    HANDLE readDone = nullptr;   // the owner's overlapped reads and writes
    HANDLE writeDone = nullptr;  //
    HANDLE waitDone = nullptr;   // the event thread's overlapped waits
    DCB saved{};
    COMMTIMEOUTS savedTimeouts{};
    InputQueue queue{ComDevice::kInputQueueSize};

    // Event thread only.
    DWORD mask = 0;  // set on the port at the first wait
    bool maskSet = false;
    bool awaitingDrain = false;

    // Moves what the driver holds into the queue; 0 or the error of the failed call. Reads
    // ask only for the bytes the driver counts: Wine leaves an overlapped read pending until
    // data comes even with the time-outs that make Windows return at once. A read that still
    // does not complete in a second is cancelled with what it has.
    int fill() {
        std::uint8_t chunk[4096];
        int error = 0;
        while (queue.room() > 0) {
            DWORD errors = 0;
            COMSTAT status{};
            // Also clears a pending line error, which would otherwise hold up reading.
            if (!::ClearCommError(port, &errors, &status)) {
                error = lastError();
                break;
            }
            if (status.cbInQue == 0) break;
            OVERLAPPED overlapped{};
            overlapped.hEvent = readDone;
            const DWORD wanted = static_cast<DWORD>(
                std::min({queue.room(), sizeof chunk, static_cast<std::size_t>(status.cbInQue)}));
            if (!::ReadFile(port, chunk, wanted, nullptr, &overlapped) &&
                ::GetLastError() != ERROR_IO_PENDING) {
                error = lastError();
                break;
            }
            if (::WaitForSingleObject(readDone, 1000) != WAIT_OBJECT_0)
                ::CancelIoEx(port, &overlapped);
            DWORD n = 0;
            if (!::GetOverlappedResult(port, &overlapped, &n, TRUE) &&
                ::GetLastError() != ERROR_OPERATION_ABORTED) {
                error = lastError();
                break;
            }
            if (n == 0) break;
            queue.append(chunk, n);
        }
        ::SetEvent(drained);
        return error;
    }

    void closeAll() {
        closeHandle(port);
        closeHandle(stop);
        closeHandle(drained);
        closeHandle(readDone);
        closeHandle(writeDone);
        closeHandle(waitDone);
    }
};

const int ComDevice::kNotOpenError = ERROR_INVALID_HANDLE;

// Nothing to claim beyond the handle: a port opened without sharing is refused to every other
// program while the handle is open, and the system closes it when the process ends, however it
// ends, so nothing is left behind. Keeping the handle open across the steps of an exchange
// would change what the driver does to DTR and RTS at each close and open; the port is
// therefore free between the steps here, for the short moment of a close and an open.
std::shared_ptr<DeviceClaim> claimDevice(const std::string&) { return nullptr; }

ComDevice::ComDevice(const std::string& path, std::shared_ptr<DeviceClaim>)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    // No sharing: the port is ours alone while open.
    d.port = ::CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (d.port == INVALID_HANDLE_VALUE) throw EComHandle(lastError());
    d.saved.DCBlength = sizeof d.saved;
    if (!::GetCommState(d.port, &d.saved) || !::GetCommTimeouts(d.port, &d.savedTimeouts)) {
        const int error = lastError();
        d.closeAll();
        throw EComHandle(error);
    }
    try {
        d.stop = newEvent(false);
        d.drained = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (d.drained == nullptr) throw EComHandle(lastError());
        d.readDone = newEvent(false);
        d.writeDone = newEvent(false);
        d.waitDone = newEvent(true);
    } catch (...) {
        d.closeAll();
        throw;
    }
}

ComDevice::~ComDevice() {
    Impl& d = *impl_;
    // Closing is cleanup: a device that fails here is gone anyway.
    ::PurgeComm(d.port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    ::SetCommState(d.port, &d.saved);
    ::SetCommTimeouts(d.port, &d.savedTimeouts);
    d.closeAll();
}

void ComDevice::configure(const LineSettings& s) {
    const HANDLE port = impl_->port;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb)) throw EComState(lastError());

    dcb.DCBlength = sizeof dcb;  // 28
    dcb.fBinary = TRUE;          // no end-of-file character
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    dcb.XoffLim = 1;
    // Raw bytes: nothing dropped, replaced or aborted on a line error.
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    if (s.enableDtr) dcb.fDtrControl = DTR_CONTROL_ENABLE;

    // Only the chosen flow control: none left over from the port's last user.
    dcb.fOutxCtsFlow = s.flowControl == fcRtsCts;
    dcb.fRtsControl = s.flowControl == fcRtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = s.flowControl == fcXonXoff;

    dcb.fParity = s.parity != prNone;
    dcb.Parity = parityCode(s.parity);
    dcb.StopBits = stopBitsCode(s.stopBits);
    if (s.baudRate != 0) dcb.BaudRate = static_cast<DWORD>(s.baudRate);
    dcb.ByteSize = static_cast<BYTE>(s.dataBits);
    if (!::SetCommState(port, &dcb)) throw EComState(lastError());

    COMMTIMEOUTS timeouts{};
    if (!::GetCommTimeouts(port, &timeouts)) throw EComState(lastError());
    timeouts.ReadIntervalTimeout = MAXDWORD;  // with both totals 0: return at once
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 1000;
    timeouts.WriteTotalTimeoutConstant = 1500;
    if (!::SetCommTimeouts(port, &timeouts)) throw EComState(lastError());

    if (!::SetupComm(port, kInputQueueSize, kInputQueueSize)) throw EComState(lastError());
}

std::size_t ComDevice::bytesWaiting() {
    Impl& d = *impl_;
    if (const int error = d.fill()) throw EComStatus(error);
    return d.queue.size();
}

std::size_t ComDevice::read(std::uint8_t* buffer, std::size_t count) {
    Impl& d = *impl_;
    if (const int error = d.fill()) throw EWriteError(error);
    return d.queue.take(buffer, count);
}

std::size_t ComDevice::write(const std::uint8_t* data, std::size_t count) {
    Impl& d = *impl_;
    // The write time-outs bound the wait; a write that runs out of time completes with the
    // bytes that went.
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = d.writeDone;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD n = 0;
        if (!finish(d.port, ::WriteFile(d.port, data + done, part, nullptr, &overlapped),
                    overlapped, n))
            throw EWriteError(lastError());
        done += n;
        if (n < part) break;
    }
    return done;
}

void ComDevice::clearInput() {
    Impl& d = *impl_;
    d.queue.clear();
    if (!::PurgeComm(d.port, PURGE_RXABORT | PURGE_RXCLEAR)) throw EComPurge(lastError());
    ::SetEvent(d.drained);
}

void ComDevice::clearOutput() {
    if (!::PurgeComm(impl_->port, PURGE_TXABORT | PURGE_TXCLEAR)) throw EComPurge(lastError());
}

void ComDevice::setDtr(bool high) {
    if (::EscapeCommFunction(impl_->port, high ? SETDTR : CLRDTR)) return;
    const DWORD error = ::GetLastError();
    // A virtual port, or Wine's port on a pseudo-terminal, has no modem lines; the line
    // works without DTR.
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED)
        return;
    throw EComState(static_cast<int>(error));
}

std::intptr_t ComDevice::handle() const { return reinterpret_cast<std::intptr_t>(impl_->port); }

std::shared_ptr<DeviceClaim> ComDevice::claim() const { return nullptr; }

TComEvents ComDevice::waitEvents(TComEvents wanted) {
    Impl& d = *impl_;
    if (!d.maskSet) {
        d.mask = systemMask(wanted);
        if (!::SetCommMask(d.port, d.mask)) return 0;
        d.maskSet = true;
    }
    for (;;) {
        if (::WaitForSingleObject(d.stop, 0) == WAIT_OBJECT_0) return 0;
        if (d.awaitingDrain) {
            // An arrival stays reported until the owner has taken the bytes.
            const HANDLE handles[2] = {d.stop, d.drained};
            if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                return 0;
            d.awaitingDrain = false;
            continue;
        }

        OVERLAPPED overlapped{};
        overlapped.hEvent = d.waitDone;
        DWORD seen = 0;
        if (!::WaitCommEvent(d.port, &seen, &overlapped)) {
            const DWORD error = ::GetLastError();
            constexpr DWORD kModemLines = EV_RING | EV_CTS | EV_DSR | EV_RLSD;
            if (error == ERROR_NOT_SUPPORTED && (d.mask & kModemLines) != 0) {
                // A line without modem lines (Wine's port on a pseudo-terminal) cannot watch
                // them; the other events still come.
                d.mask &= ~kModemLines;
                if (!::SetCommMask(d.port, d.mask)) return 0;
                continue;
            }
            if (error != ERROR_IO_PENDING) return 0;
            const HANDLE handles[2] = {d.stop, d.waitDone};
            if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
                // The overlapped wait must be over before its structure goes.
                DWORD ignored = 0;
                ::CancelIoEx(d.port, &overlapped);
                ::GetOverlappedResult(d.port, &overlapped, &ignored, TRUE);
                return 0;
            }
            DWORD ignored = 0;
            if (!::GetOverlappedResult(d.port, &overlapped, &ignored, FALSE)) continue;
        }
        const TComEvents events = portEvents(seen) & wanted;
        if (events & evRxChar) d.awaitingDrain = true;
        if (events != 0) return events;
    }
}

void ComDevice::stopWaiting() { ::SetEvent(impl_->stop); }

}  // namespace r4
