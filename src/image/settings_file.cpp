#include "image/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

bool writeFully(int fd, const std::uint8_t* from, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, from + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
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
        case LoadStatus::ReadError: return "Ошибка чтения";
        case LoadStatus::WrongCode: return "Не тот код доступа";
        case LoadStatus::Loaded: break;
    }
    return {};
}

std::string saveSettingsFile(const std::string& path, const Image& image) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return std::strerror(errno);

    std::string error;
    if (!writeFully(fd, image.data(), Image::kSize) || ::fsync(fd) != 0) error = std::strerror(errno);
    // Keep the old file's permissions where there is one; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    if (error.empty()) {
        if (::stat(path.c_str(), &old) == 0) {
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
    }
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    if (error.empty() && ::rename(tmpl.c_str(), path.c_str()) != 0) error = std::strerror(errno);
    if (!error.empty()) ::unlink(tmpl.c_str());
    return error;
}

}  // namespace r4
