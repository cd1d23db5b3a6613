#include "image/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace r4 {

namespace {

bool writeFully(int fd, const char* from, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, from + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a new file beside `target` with the usual 0666 less umask; -1 with errno set.
int createTemporary(const std::filesystem::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = ".";
        leaf += target.filename().string();
        leaf += '.';
        leaf += std::to_string(::getpid());
        leaf += '.';
        leaf += std::to_string(counter++);
        leaf += ".tmp";
        name = (folder / leaf).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string replaceFile(const std::string& path, const void* data, std::size_t size) {
    std::string temporary;
    const int fd = createTemporary(std::filesystem::path(path), temporary);
    if (fd < 0) return std::strerror(errno);

    std::string error;
    if (!writeFully(fd, static_cast<const char*>(data), size) || ::fsync(fd) != 0)
        error = std::strerror(errno);
    struct stat old {};
    if (error.empty() && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = std::strerror(errno);
    if (!error.empty()) ::unlink(temporary.c_str());
    return error;
}

}  // namespace r4
