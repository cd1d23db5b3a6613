#include "link/com_port_choice.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "image/atomic_file.h"

namespace r4 {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& file, int error) {
    throw std::system_error(error, std::generic_category(),
                            std::string(what) + " \"" + file.string() + "\"");
}

}  // namespace

ComPortChoice::ComPortChoice(std::filesystem::path iniFile) : iniFile_(std::move(iniFile)) {}

void ComPortChoice::restore() {
    std::error_code error;
    if (!std::filesystem::exists(iniFile_, error)) {
        if (error) fail("Cannot open file", iniFile_, error.value());
        save('1');
        return;
    }
    std::FILE* file = std::fopen(iniFile_.c_str(), "rb");
    if (file == nullptr) fail("Cannot open file", iniFile_, errno);
    const int first = std::fgetc(file);
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed) fail("Cannot read file", iniFile_, readError);

    COM_unchecked();
    if (first >= '1' && first <= '9') COM_Click(first - '0');
}

void ComPortChoice::COM_Click(int n) {
    if (n < 1 || n > 9) throw std::out_of_range("COM port number out of range");
    COM_unchecked();
    port_ = static_cast<TPortType>(n - 1);
    checked_ = n;
    save(static_cast<char>('0' + n));
}

void ComPortChoice::COM_unchecked() { checked_ = 0; }

void ComPortChoice::save(char digit) const {
    const std::string error = replaceFile(iniFile_.string(), &digit, 1);
    if (!error.empty())
        throw std::system_error(std::make_error_code(std::errc::io_error),
                                "Cannot write file \"" + iniFile_.string() + "\": " + error);
}

}  // namespace r4
