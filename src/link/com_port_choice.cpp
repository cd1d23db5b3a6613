#include "link/com_port_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "image/atomic_file.h"
#include "serial/com_port.h"

namespace r4 {

namespace {

constexpr std::size_t kLongestContent = 4096;

[[noreturn]] void fail(const char* what, const std::filesystem::path& file, int error) {
    throw std::system_error(error, std::generic_category(),
                            std::string(what) + " \"" + file.string() + "\"");
}

// The file's first bytes. Opened without blocking and checked before it is read, so a FIFO
// or a device in its place cannot hold up the start.
std::string readContent(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail("Cannot open file", file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fail("Cannot read file", file, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ComPortFileError("Ошибка чтения\n" + file.string() + ": это не обычный файл");
    }
    std::string content(kLongestContent, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail("Cannot read file", file, error);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content.resize(got);
    return content;
}

}  // namespace

ComPortChoice::ComPortChoice(std::filesystem::path iniFile) : iniFile_(std::move(iniFile)) {}

void ComPortChoice::restore() {
    std::error_code error;
    if (!std::filesystem::exists(iniFile_, error)) {
        if (error) fail("Cannot open file", iniFile_, error.value());
        save("1");
        return;
    }
    std::string content = readContent(iniFile_);

    COM_unchecked();
    missingAdapter_.clear();
    if (!content.empty() && content[0] >= '1' && content[0] <= '9') {
        COM_Click(content[0] - '0');
    } else if (!content.empty() && content[0] == '/') {
        // A path ends at the line end an editor may have added.
        content.erase(content.find_last_not_of(" \t\r\n") + 1);
        if (std::filesystem::exists(content, error)) {
            adapter_ = content;
        } else {
            port_ = COM1;
            missingAdapter_ = content;
        }
    } else {
        port_ = COM1;
    }
}

void ComPortChoice::COM_Click(int n) {
    if (n < 1 || n > 9) throw std::out_of_range("COM port number out of range");
    COM_unchecked();
    port_ = static_cast<TPortType>(n - 1);
    checked_ = n;
    missingAdapter_.clear();
    save(std::string(1, static_cast<char>('0' + n)));
}

void ComPortChoice::chooseAdapter(const std::string& devicePath) {
    COM_unchecked();
    adapter_ = devicePath;
    missingAdapter_.clear();
    save(devicePath);
}

void ComPortChoice::COM_unchecked() {
    checked_ = 0;
    adapter_.clear();
}

void ComPortChoice::applyTo(TComPort& port) const {
    port.setPort(port_);
    if (!adapter_.empty()) port.setDevice(adapter_);
}

void ComPortChoice::save(const std::string& content) const {
    const std::string error = replaceFile(iniFile_.string(), content.data(), content.size());
    if (!error.empty())
        throw std::system_error(std::make_error_code(std::errc::io_error),
                                "Cannot write file \"" + iniFile_.string() + "\": " + error);
}

}  // namespace r4
