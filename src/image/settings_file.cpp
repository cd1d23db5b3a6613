#include "image/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

LoadStatus loadSettingsFile(const std::string& path, Image& image) {
    Image buffer;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LoadStatus::ReadError;
    const ssize_t n = readFully(fd, buffer.data(), Image::kSize);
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

std::string saveSettingsFile(const std::string& path, const Image& image) {
    return replaceFile(path, image.data(), Image::kSize);
}

}  // namespace r4
