#pragma once

// Files on POSIX systems: what more than one unit needs of them.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace r4 {

// Writes all `count` bytes to `fd`, resuming after interruptions; false with errno set when
// it cannot (EIO when the system took nothing).
inline bool writeAll(int fd, const char* from, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, from, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        from += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace r4
