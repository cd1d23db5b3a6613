#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "image/regular_file.h"

namespace r4 {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

}  // namespace

RegularFileContent readRegularFile(const std::string& path, std::size_t limit) {
    RegularFileContent result;
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = lastError();
        result.openFailed = true;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = lastError();
    } else if (result.kind = kindOf(st.st_mode); result.kind == FileKind::Regular) {
        result.bytes.resize(limit);
        std::size_t done = 0;
        while (done < limit) {
            const ssize_t n = ::read(fd, result.bytes.data() + done, limit - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.error = lastError();
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        result.bytes.resize(done);
    }
    ::close(fd);
    return result;
}

std::string wholePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? path : whole.lexically_normal().string();
}

}  // namespace r4
