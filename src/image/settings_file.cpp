#include "image/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/atomic_file.h"
#include "image/regions.h"

namespace r4 {

namespace {

// Reads up to `count` bytes, retrying short reads; -1 on error.
ssize_t readFully(int fd, std::uint8_t* to, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, to + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// What a file that is not a regular file is, for the message.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "это папка";
    if (S_ISFIFO(mode)) return "это канал (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "это устройство";
    if (S_ISSOCK(mode)) return "это сокет";
    return "это не обычный файл";
}

}  // namespace

LoadStatus loadSettingsFile(const std::string& path, Image& image) {
    std::string reason;
    return loadSettingsFile(path, image, reason);
}

LoadStatus loadSettingsFile(const std::string& path, Image& image, std::string& reason) {
    reason.clear();
    Image buffer;
    // Non-blocking, so that opening a FIFO with no writer returns at once; the kind of file
    // is checked before anything is read from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return LoadStatus::ReadError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = kindOf(st.st_mode);
    if (!reason.empty()) {
        ::close(fd);
        return LoadStatus::ReadError;
    }
    const ssize_t n = readFully(fd, buffer.data(), Image::kSize);
    if (n < 0) reason = std::strerror(errno);
    ::close(fd);
    if (n != static_cast<ssize_t>(Image::kSize)) return LoadStatus::ReadError;
    if (buffer.wordLE(region::kAccessCode) != image.wordLE(region::kAccessCode))
        return LoadStatus::WrongCode;
    image = buffer;
    return LoadStatus::Loaded;
}

std::string loadStatusMessage(LoadStatus status) {
    switch (status) {
        case LoadStatus::ReadError:
            return "Ошибка чтения";
        case LoadStatus::WrongCode:
            return "Не тот код доступа";
        case LoadStatus::Loaded:
            break;
    }
    return {};
}

std::string loadStatusMessage(LoadStatus status, const std::string& reason) {
    std::string message = loadStatusMessage(status);
    if (!message.empty() && !reason.empty()) message += ": " + reason;
    return message;
}

std::string saveSettingsFile(const std::string& path, const Image& image) {
    return replaceFile(path, image.data(), Image::kSize);
}

}  // namespace r4
