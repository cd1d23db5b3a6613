#include "link/com_port_choice.h"

#include <system_error>

#include "image/atomic_file.h"
#include "image/regular_file.h"
#include "serial/adapters.h"
#include "serial/com_port.h"

namespace r4 {

namespace {

constexpr std::size_t kLongestContent = 4096;

// The path as the rest of the program takes it: the system's bytes on POSIX, UTF-8 on Windows.
std::string pathText(const std::filesystem::path& file) {
#ifdef _WIN32
    const std::u8string text = file.u8string();
    return {text.begin(), text.end()};
#else
    return file.string();
#endif
}

// In the words of the program's other read errors, with the system's reason.
[[noreturn]] void fail(const std::filesystem::path& file, std::error_code error) {
    throw ComPortFileError("Ошибка чтения\n" + pathText(file) + ": " + error.message());
}

// The file's first bytes. Opened without blocking and checked before it is read, so a FIFO
// or a device in its place cannot hold up the start.
std::string readContent(const std::filesystem::path& file) {
    RegularFileContent read = readRegularFile(pathText(file), kLongestContent);
    if (read.error) fail(file, read.error);
    if (read.kind != FileKind::Regular)
        throw ComPortFileError("Ошибка чтения\n" + pathText(file) + ": это не обычный файл");
    return std::move(read.bytes);
}

// Without the line end an editor may have added.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

}  // namespace

ComPortChoice::ComPortChoice(std::filesystem::path iniFile) : iniFile_(std::move(iniFile)) {}

void ComPortChoice::restore() {
    std::error_code error;
    if (!std::filesystem::exists(iniFile_, error)) {
        if (error) fail(iniFile_, error);
        saveAtStart("1");
        return;
    }
    std::string content = readContent(iniFile_);

    COM_unchecked();
    missingAdapter_.clear();
    if (!content.empty() && content[0] >= '1' && content[0] <= '9') {
        select(content[0] - '0');
        // Only a file that says more than the digit is rewritten.
        if (content.size() != 1) saveAtStart(content.substr(0, 1));
    } else if (isDevicePath(trimmed(content))) {
        content = trimmed(content);
        if (devicePresent(content)) {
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
    select(n);
    save(std::string(1, static_cast<char>('0' + n)));
}

void ComPortChoice::select(int n) {
    COM_unchecked();
    port_ = static_cast<TPortType>(n - 1);
    checked_ = n;
    missingAdapter_.clear();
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

void ComPortChoice::saveAtStart(const std::string& content) {
    // The choice works without the file; the window says it will not be kept.
    try {
        save(content);
    } catch (const ComPortFileError& e) {
        unsaved_ = e.what();
    }
}

void ComPortChoice::save(const std::string& content) const {
    const std::string error = replaceFile(pathText(iniFile_), content.data(), content.size());
    if (!error.empty())
        throw ComPortFileError("Ошибка записи\n" + pathText(iniFile_) + ": " + error);
}

}  // namespace r4
