#include "serial/device_claim_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "serial/com_exceptions.h"

namespace r4 {

namespace {

constexpr const char* kInUse = "Порт занят другой программой: закройте ее и повторите.";
constexpr const char* kLockFolder = "/run/lock/";

// What the user can do about a failed opening of `path`, in one line; empty when nothing.
std::string openAdvice(const std::string& path, int error) {
    if (error == EBUSY) return kInUse;
    if (error != EACCES && error != EPERM) return {};
    // The group that owns the device; Debian's is dialout.
    std::string owner = "dialout";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (const struct group* g = ::getgrgid(st.st_gid); g != nullptr && g->gr_gid != 0)
            owner = g->gr_name;
    }
    return "Нет прав на " + path + ": добавьте пользователя в группу " + owner +
           " (sudo usermod -aG " + owner + " $USER) и войдите в систему заново.";
}

// The UUCP lock file of a device: its name below /dev with '/' as '_' ("LCK..ttyUSB0",
// "LCK..pts_3"), the device found through any links (/dev/serial/by-id/...). Empty for
// anything that is not a device there.
std::string lockFileFor(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return {};
    std::string name = real;
    if (name.rfind("/dev/", 0) != 0) return {};
    name.erase(0, 5);
    std::replace(name.begin(), name.end(), '/', '_');
    return kLockFolder + ("LCK.." + name);
}

// The process a lock file names: ten ASCII digits, or the four binary bytes of older
// programs; 0 when it names none.
pid_t lockOwner(const std::string& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n == 4) {
        int binary = 0;
        std::copy(text, text + 4, reinterpret_cast<char*>(&binary));
        return binary > 0 ? binary : 0;
    }
    const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool alive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Closes every descriptor from `from` to `to`.
void closeRange(int from, int to) {
    if (from > to) return;
    if (::close_range(static_cast<unsigned>(from), static_cast<unsigned>(to), 0) == 0) return;
    for (int fd = from; fd <= std::min(to, 4095); ++fd) ::close(fd);
}

}  // namespace

DeviceClaim::DeviceClaim(const std::string& path) : path_(path) {
    makeLockFile();
    // A killed holder's mark lasts until its guardian has cleared it, a moment after.
    for (int attempt = 0;; ++attempt) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0 || errno != EBUSY || attempt == 15) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int error = fd_ < 0 ? errno : 0;
    // TIOCEXCL keeps other programs out; the flock also keeps out a second opening by a
    // privileged process, which TIOCEXCL lets through. Both refusals mean the port is busy.
    termios probe{};
    if (error == 0 && (::ioctl(fd_, TIOCEXCL) != 0 || ::tcgetattr(fd_, &probe) != 0))
        error = errno;
    else if (error == 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    if (error != 0) {
        // The exclusive mark, if any, is the holder's: only the holder may end it.
        if (fd_ >= 0) ::close(fd_);
        if (!lockFile_.empty()) ::unlink(lockFile_.c_str());
        throw EComHandle(error, openAdvice(path, error));
    }
    startGuardian();
}

DeviceClaim::~DeviceClaim() {
    if (guardianPipe_ >= 0) {
        const char released = 1;
        [[maybe_unused]] const ssize_t n = ::send(guardianPipe_, &released, 1, MSG_NOSIGNAL);
        ::close(guardianPipe_);
    }
    if (guardian_ > 0) {
        while (::waitpid(guardian_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    if (!lockFile_.empty()) ::unlink(lockFile_.c_str());
}

// Made whole under a name of its own and linked into place, so nobody reads it half-written.
// A lock file that cannot be made (no /run/lock, no right to write there) is done without.
void DeviceClaim::makeLockFile() {
    const std::string lockFile = lockFileFor(path_);
    if (lockFile.empty()) return;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (const pid_t owner = lockOwner(lockFile); owner != 0 && alive(owner))
            throw EComHandle(EBUSY, kInUse);
        // Stale, or none: a process that is gone holds nothing.
        if (::unlink(lockFile.c_str()) != 0 && errno != ENOENT) return;
        const std::string own = lockFile + "." + std::to_string(::getpid());
        const int fd =
            ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
        const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
        ::close(fd);
        const int linked = written && ::link(own.c_str(), lockFile.c_str()) == 0 ? 0 : errno;
        ::unlink(own.c_str());
        if (!written) return;
        if (linked == 0) {
            lockFile_ = lockFile;
            return;
        }
        if (linked != EEXIST) return;
        // Another program made it meanwhile: look again.
    }
    throw EComHandle(EBUSY, kInUse);
}

void DeviceClaim::startGuardian() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        // Only calls that are safe after fork() in a program with threads from here on.
        // Its own session: Ctrl+C in the terminal and a signal to our process group pass it by.
        ::setsid();
        const int low = std::min(fd_, ends[0]);
        const int high = std::max(fd_, ends[0]);
        closeRange(0, low - 1);
        closeRange(low + 1, high - 1);
        closeRange(high + 1, INT_MAX);
        // Holding nothing else now: no pipe or terminal of ours stays open through it.
        char byte = 0;
        [[maybe_unused]] const ssize_t ready = ::send(ends[0], &byte, 1, MSG_NOSIGNAL);
        ssize_t n;
        do {
            n = ::read(ends[0], &byte, 1);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) ::ioctl(fd_, TIOCNXCL);
        ::_exit(0);
    }
    ::close(ends[0]);
    guardian_ = pid;
    guardianPipe_ = ends[1];
    char ready = 0;
    while (::read(guardianPipe_, &ready, 1) < 0 && errno == EINTR) {
    }
}

std::shared_ptr<DeviceClaim> claimDevice(const std::string& path) {
    return std::make_shared<DeviceClaim>(path);
}

}  // namespace r4
