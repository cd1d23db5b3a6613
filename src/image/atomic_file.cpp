#include "image/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "image/posix_files.h"
#include "image/rescue_name.h"

namespace r4 {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Follows the symbolic links that `path` names, one after another, to the name of the file
// they lead to (which need not exist yet). 0, or the errno of the failure.
int followLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == sizeof buffer) return ENAMETOOLONG;
        const std::string link(buffer, static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : (fs::path(folderOf(path)) / link).string();
    }
    return ELOOP;
}

// Our own standard output or error (1 or 2) when `st` is that file, else -1. It is written
// through the descriptor we hold: reopening it by name may be refused (a pipe made by another
// user).
int ownStream(const struct stat& st) {
    for (const int own : {1, 2}) {
        struct stat held {};
        if (::fstat(own, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino &&
            held.st_rdev == st.st_rdev)
            return own;
    }
    return -1;
}

// Opens a device or a FIFO for writing in place. A FIFO is opened without waiting, so one that
// no program reads is refused at once instead of holding the writer up for ever; writes to it
// then wait for the reader as usual. The descriptor, or -1 with the reason in `error`.
int openInPlace(const std::string& path, const struct stat& st, std::string& error) {
    const bool fifo = S_ISFIFO(st.st_mode);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0));
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            error = "нет права на запись в файл (" + reason(errno) + ")";
        else if (fifo && errno == ENXIO)
            error = "канал (FIFO) никто не читает";
        else
            error = reason(errno);
        return -1;
    }
    if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A device, a FIFO or /dev/stdout takes the bytes as they come: there is nothing to rename.
std::string writeInPlace(const std::string& path, const struct stat& st, const void* data,
                         std::size_t size) {
    if (const int own = ownStream(st); own >= 0) {
        if (!writeAll(own, static_cast<const char*>(data), size)) return reason(errno);
        return {};
    }
    std::string error;
    const int fd = openInPlace(path, st, error);
    if (fd < 0) return error;
    if (!writeAll(fd, static_cast<const char*>(data), size)) error = reason(errno);
    if (::close(fd) != 0 && error.empty() && errno != EINTR) error = reason(errno);
    return error;
}

// A short name for the new file: a fixed 16 bytes, so a target whose name is at the system's
// limit still has room beside it.
std::string temporaryName(const std::string& folder) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string leaf = ".r4irev-";
    for (int i = 0; i < 8; ++i) leaf += kLetters[random() % (sizeof kLetters - 1)];
    return (fs::path(folder) / leaf).string();
}

mode_t currentUmask() {
    // The only way to read it; no other thread of the program creates files meanwhile.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The new file, not yet visible in `folder` when the file system allows it (O_TMPFILE);
// otherwise under a unique name kept in `named`. Either way mode 0600. -1 with errno set.
int createTemporary(const std::string& folder, std::string& named) {
    named.clear();
#ifdef O_TMPFILE
    // The anonymous file is named later through /proc, so only when /proc is there.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int anonymous = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (anonymous >= 0) return anonymous;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(folder);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) named = name;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the anonymous file `fd` a unique name in `folder`; 0 or the errno of the failure.
int nameTemporary(int fd, const std::string& folder, std::string& named) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(folder);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Why no new file can be made in `folder`; empty when one can.
std::string folderRefusal(const std::string& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    if (errno == ENOENT || errno == ENOTDIR) return reason(errno);
    return "нет права на запись в папку " + folder + " (" + reason(errno) + ")";
}

std::string fileRefusal(const std::string& file) {
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return {};
    return "нет права на запись в файл (" + reason(errno) + ")";
}

// Writes, flushes, gives the old file's owner and mode, and renames over `target`.
std::string replaceRegular(const std::string& target, const struct stat* old, const void* data,
                           std::size_t size) {
    const std::string folder = folderOf(target);
    if (std::string refusal = folderRefusal(folder); !refusal.empty()) return refusal;
    std::string temporary;
    const int fd = createTemporary(folder, temporary);
    if (fd < 0) return reason(errno);

    std::string error;
    if (!writeAll(fd, static_cast<const char*>(data), size) || ::fsync(fd) != 0)
        error = reason(errno);
    if (error.empty() && old != nullptr) {
        // Keeping the owner works for the superuser (or for a group of one's own) only; a
        // user's replaced file is then the user's, as with any editor that saves this way.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            (void)::fchown(fd, old->st_uid, old->st_gid);
        if (::fchmod(fd, old->st_mode & 07777) != 0) error = reason(errno);
    } else if (error.empty()) {
        if (::fchmod(fd, 0666 & ~currentUmask()) != 0) error = reason(errno);
    }
    if (error.empty() && temporary.empty()) {
        if (const int e = nameTemporary(fd, folder, temporary)) error = reason(e);
    }
    if (::close(fd) != 0 && error.empty() && errno != EINTR) error = reason(errno);
    if (error.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) error = reason(errno);
    if (!error.empty() && !temporary.empty()) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

std::string replaceFile(const std::string& path, const void* data, std::size_t size) {
    if (path.empty()) return reason(ENOENT);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return reason(EISDIR);
        // Opened by the name given: /dev/stdout and /proc/self/fd/N lead to pipes and
        // terminals that have no name of their own.
        if (!S_ISREG(st.st_mode)) return writeInPlace(path, st, data, size);
    } else if (errno != ENOENT) {
        return reason(errno);
    }

    std::string target = path;
    if (const int e = followLinks(target)) return reason(e);
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return reason(errno);
        return replaceRegular(target, nullptr, data, size);
    }
    if (old.st_dev != st.st_dev || old.st_ino != st.st_ino || !S_ISREG(old.st_mode))
        return "не найдено имя файла, на который указывает ссылка";
    if (std::string refusal = fileRefusal(target); !refusal.empty()) return refusal;
    return replaceRegular(target, &old, data, size);
}

OutputCheck::OutputCheck(const std::string& path) {
    if (path.empty()) {
        error_ = reason(ENOENT);
        return;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error_ = reason(EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            if (ownStream(st) >= 0) return;
            const int fd = openInPlace(path, st, error_);
            if (fd < 0) return;
            if (S_ISFIFO(st.st_mode)) {
                held_ = fd;
                return;
            }
            // A device that takes nothing says so to an empty write (/dev/full: no space).
            if (::write(fd, "", 0) < 0 && errno != EAGAIN && errno != EINTR) error_ = reason(errno);
            ::close(fd);
            return;
        }
    } else if (errno != ENOENT) {
        error_ = reason(errno);
        return;
    }
    std::string target = path;
    if (const int e = followLinks(target)) {
        error_ = reason(e);
        return;
    }
    if (::access(target.c_str(), F_OK) == 0) error_ = fileRefusal(target);
    if (error_.empty()) error_ = folderRefusal(folderOf(target));
}

OutputCheck::~OutputCheck() {
    if (held_ >= 0) ::close(static_cast<int>(held_));
}

std::string saveRescueCopy(const std::string& target, const void* data, std::size_t size) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = "/tmp/";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir == '/')
        temporary = std::string(tmpdir) + "/";
    // Not beside a device or a FIFO: /dev is no place for it.
    struct stat st {};
    const bool beside = !leaf.empty() && (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode) ||
                                          S_ISDIR(st.st_mode));
    std::vector<std::pair<std::string, std::string>> places;
    if (beside) places.emplace_back(folder, leaf);
    if (!leaf.empty()) places.emplace_back(temporary, leaf);
    places.emplace_back(temporary, "r4irev");  // a name too long for the system
    for (const auto& [where, name] : places) {
        for (int n = 1; n <= 100; ++n) {
            const std::string path = where + rescueLeaf(name, n);
            const int fd =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            const bool written =
                writeAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
            if (::close(fd) == 0 && written) return path;
            ::unlink(path.c_str());
            break;
        }
    }
    return {};
}

}  // namespace r4
