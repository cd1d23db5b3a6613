#include "textout/text_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace r4 {

namespace {

class Converter {
  public:
    Converter() : cd_(::iconv_open("CP1251", "UTF-8")) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text; false with errno set when a character cannot be converted,
    // and `failedAt` the offset of that character in `text`.
    bool convert(const std::string& text, std::string& to, std::size_t& failedAt) {
        // Every character of code page 1251 takes one byte, so the output never outgrows the
        // UTF-8 input.
        to.resize(text.size());
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* out = to.data();
        std::size_t outLeft = to.size();
        const std::size_t rc = ::iconv(cd_, &in, &inLeft, &out, &outLeft);
        to.resize(to.size() - outLeft);
        failedAt = text.size() - inLeft;
        if (rc == static_cast<std::size_t>(-1)) return false;
        // A conversion that stops short, or that counts an irreversible substitute, is refused.
        if (inLeft != 0 || rc != 0) {
            errno = EILSEQ;
            return false;
        }
        return true;
    }

  private:
    iconv_t cd_;
};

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
        name = (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) +
                          "." + std::to_string(counter++) + ".tmp"))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

Cp1251Text encodeCp1251Lines(const std::vector<std::string>& lines) {
    Cp1251Text text;
    Converter converter;
    if (!converter.ok()) {
        text.error = std::string("CP1251: ") + std::strerror(errno);
        return text;
    }
    // One conversion for the whole text: CR and LF are the same bytes in both encodings.
    std::string utf8;
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    utf8.reserve(size);
    for (const std::string& line : lines) {
        utf8 += line;
        utf8 += "\r\n";
    }
    std::size_t failedAt = 0;
    if (!converter.convert(utf8, text.bytes, failedAt)) {
        const auto line =
            std::count(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(failedAt), '\n');
        text.error = "line " + std::to_string(line + 1) + ": " + std::strerror(errno);
        text.bytes.clear();
    }
    return text;
}

std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines) {
    const Cp1251Text text = encodeCp1251Lines(lines);
    if (!text.error.empty()) return text.error;

    std::string temporary;
    const int fd = createTemporary(std::filesystem::path(path), temporary);
    if (fd < 0) return std::strerror(errno);

    std::string error;
    if (!writeFully(fd, text.bytes.data(), text.bytes.size()) || ::fsync(fd) != 0)
        error = std::strerror(errno);
    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (error.empty() && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = std::strerror(errno);
    if (!error.empty()) ::unlink(temporary.c_str());
    return error;
}

std::string textFileErrorMessage(const std::string& path, const std::string& reason) {
    return "Ошибка записи файла " + path + ": " + reason;
}

}  // namespace r4
