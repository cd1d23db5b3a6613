#include "mainwindow/verify_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/atomic_file.h"

namespace r4 {

bool readVerifyChoice(const std::string& file) {
    // Not blocking and checked before the read, so a FIFO in its place cannot hold up the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char first = 0;
    const bool on =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, &first, 1) == 1 && first == '1';
    ::close(fd);
    return on;
}

std::string saveVerifyChoice(bool on, const std::string& file) {
    const char digit = on ? '1' : '0';
    return replaceFile(file, &digit, 1);
}

}  // namespace r4
