// The serial line on POSIX systems: termios, poll and an input queue of our own.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "serial/com_device.h"
#include "serial/com_exceptions.h"
#include "serial/device_claim_posix.h"
#include "serial/input_queue.h"

namespace r4 {

namespace {

speed_t speedFor(int bitsPerSecond) {
    switch (bitsPerSecond) {
        case 110:
            return B110;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;  // 14400 and 56000 have no termios speed
    }
}

tcflag_t characterSize(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

void signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(eventFd, &one, sizeof one);
}

}  // namespace

// Raises or lowers DTR and RTS, as the system does when it opens or last closes a terminal;
// a line without modem lines is left alone.
void setModemLines(int fd, bool high) {
    const int lines = TIOCM_DTR | TIOCM_RTS;
    [[maybe_unused]] const int ignored = ::ioctl(fd, high ? TIOCMBIS : TIOCMBIC, &lines);
}

struct ComDevice::Impl {
    std::shared_ptr<DeviceClaim> claim;
    int fd = -1;       // the claim's
    int stopFd = -1;   // set once: the event thread is to end
    int drainFd = -1;  // counts the owner's reads from the device
    termios saved{};

    std::mutex inputMutex;  // the queue, and reads from fd
    InputQueue queue{ComDevice::kInputQueueSize};

    // Event thread only.
    bool awaitingDrain = false;
    bool hungUp = false;

    // Moves what the tty holds into the queue; 0 or the errno of the failed read. A line
    // that has hung up (an adapter pulled out, the far end closed) reads as empty, like a
    // quiet one: poll tells them apart, and a hang-up is reported as EIO.
    int fill() {
        std::uint8_t chunk[4096];
        int error = 0;
        while (queue.room() > 0) {
            const ssize_t n = ::read(fd, chunk, std::min(queue.room(), sizeof chunk));
            if (n > 0) {
                queue.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                error = errno;
            } else {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                    error = (p.revents & POLLNVAL) ? EBADF : EIO;
            }
            break;
        }
        signal(drainFd);
        return error;
    }

    void closeEvents() {
        if (stopFd >= 0) ::close(stopFd);
        if (drainFd >= 0) ::close(drainFd);
        stopFd = drainFd = -1;
    }
};

ComDevice::ComDevice(const std::string& path, std::shared_ptr<DeviceClaim> held)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.claim = held && held->path() == path ? std::move(held) : claimDevice(path);
    d.fd = d.claim->fd();
    if (::tcgetattr(d.fd, &d.saved) != 0) throw EComHandle(errno);
    // A held line was not opened by the system this time: its modem lines go up as they do
    // at an opening, so the line sees what it saw when every step opened the device anew.
    if (d.claim->openings++ > 0 && ::cfgetospeed(&d.saved) != B0) setModemLines(d.fd, true);
    d.stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d.drainFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.stopFd < 0 || d.drainFd < 0) {
        const int error = errno;
        d.closeEvents();
        throw EComHandle(error);
    }
}

const int ComDevice::kNotOpenError = EBADF;

ComDevice::~ComDevice() {
    Impl& d = *impl_;
    // Closing is cleanup: a device that fails here is gone anyway.
    ::tcflush(d.fd, TCIOFLUSH);
    ::tcsetattr(d.fd, TCSANOW, &d.saved);
    // A held line stays open: its modem lines drop as at the system's last close (HUPCL).
    if (d.claim.use_count() > 1 && (d.saved.c_cflag & HUPCL) != 0) setModemLines(d.fd, false);
    d.closeEvents();
}

std::shared_ptr<DeviceClaim> ComDevice::claim() const { return impl_->claim; }

void ComDevice::configure(const LineSettings& s) {
    const int fd = impl_->fd;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) throw EComState(errno);

    // Raw bytes both ways, reads return at once with what is there.
    t.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL | characterSize(s.dataBits);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;

    if (s.flowControl == fcRtsCts) t.c_cflag |= CRTSCTS;
    if (s.flowControl == fcXonXoff) t.c_iflag |= IXON | IXOFF;

    switch (s.parity) {
        case prNone:
            break;
        case prOdd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case prEven:
            t.c_cflag |= PARENB;
            break;
        case prMark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case prSpace:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    // A UART sends 1.5 stop bits when asked for two with five data bits.
    if (s.stopBits != sbOneStopBit) t.c_cflag |= CSTOPB;

    if (s.baudRate != 0) {
        const speed_t speed = speedFor(s.baudRate);
        if (speed == B0) throw EComState(EINVAL);
        if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) throw EComState(errno);
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) throw EComState(errno);
    if (s.enableDtr) setDtr(true);
}

std::size_t ComDevice::bytesWaiting() {
    std::lock_guard lock(impl_->inputMutex);
    if (const int error = impl_->fill()) throw EComStatus(error);
    return impl_->queue.size();
}

std::size_t ComDevice::read(std::uint8_t* buffer, std::size_t count) {
    std::lock_guard lock(impl_->inputMutex);
    // What arrived before a hang-up is still given; the next read reports it.
    if (const int error = impl_->fill(); error && impl_->queue.size() == 0)
        throw EWriteError(error);
    return impl_->queue.take(buffer, count);
}

std::size_t ComDevice::write(const std::uint8_t* data, std::size_t count) {
    using Clock = std::chrono::steady_clock;
    // The same bound as the line's write time-outs: 1000 ms a byte plus 1500 ms. A write
    // that runs out of time reports the bytes that went.
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000 * count + 1500);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(impl_->fd, data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw EWriteError(errno);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{impl_->fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000))) < 0 &&
            errno != EINTR)
            throw EWriteError(errno);
    }
    return done;
}

void ComDevice::clearInput() {
    std::lock_guard lock(impl_->inputMutex);
    impl_->queue.clear();
    if (::tcflush(impl_->fd, TCIFLUSH) != 0) throw EComPurge(errno);
}

void ComDevice::clearOutput() {
    if (::tcflush(impl_->fd, TCOFLUSH) != 0) throw EComPurge(errno);
}

void ComDevice::setDtr(bool high) {
    const int line = TIOCM_DTR;
    if (::ioctl(impl_->fd, high ? TIOCMBIS : TIOCMBIC, &line) == 0) return;
    // A pseudo-terminal or a bare adapter has no modem lines; the line works without DTR.
    if (errno == ENOTTY || errno == EINVAL) return;
    throw EComState(errno);
}

std::intptr_t ComDevice::handle() const { return impl_->fd; }

TComEvents ComDevice::waitEvents(TComEvents wanted) {
    Impl& d = *impl_;
    for (;;) {
        if (d.awaitingDrain) {
            pollfd p[2] = {{d.stopFd, POLLIN, 0}, {d.drainFd, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return 0;
            }
            if (p[0].revents != 0) return 0;
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(d.drainFd, &count, sizeof count);
            d.awaitingDrain = false;
            continue;
        }

        const bool watchLine = !d.hungUp && (wanted & (evRxChar | evError | evRLSD)) != 0;
        const short interest = (wanted & evRxChar) ? POLLIN : 0;
        pollfd p[2] = {{d.stopFd, POLLIN, 0}, {watchLine ? d.fd : -1, interest, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (p[0].revents != 0) return 0;
        const short seen = p[1].revents;
        if (seen & POLLNVAL) return 0;

        TComEvents events = 0;
        if (seen & POLLHUP) {
            // The far end of the line is gone (the carrier, on a modem line); that stays so.
            d.hungUp = true;
            events |= evRLSD;
        }
        // Readable and error states persist until the owner reads: wait for that first.
        if (seen & POLLERR) {
            events |= evError;
            d.awaitingDrain = true;
        }
        if (seen & POLLIN) {
            events |= evRxChar;
            d.awaitingDrain = true;
        }
        events &= wanted;
        if (events != 0) return events;
    }
}

void ComDevice::stopWaiting() { signal(impl_->stopFd); }

}  // namespace r4
