#include "app/cli_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "image/atomic_file.h"

namespace r4 {

namespace {

constexpr int kStandardOutput = 1;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string writeStandardOutput(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(kStandardOutput, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::strerror(n == 0 ? EIO : errno);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

std::string outputIsInputMessage(const std::string& output,
                                 const std::vector<std::string>& inputs) {
    struct stat out {};
    const bool exists =
        output == "-" ? ::fstat(kStandardOutput, &out) == 0 : ::stat(output.c_str(), &out) == 0;
    if (!exists) return {};
    for (const std::string& input : inputs) {
        struct stat in {};
        if (::stat(input.c_str(), &in) == 0 && sameFile(in, out))
            return textFileErrorMessage(output, "это входной файл " + input);
    }
    return {};
}

int writeCliOutput(const std::string& output, const std::vector<std::string>& inputs,
                   const std::string& bytes, std::ostream& err) {
    if (const std::string clash = outputIsInputMessage(output, inputs); !clash.empty()) {
        err << clash << '\n';
        return 1;
    }
    const bool standardOutput = output == "-";
    const std::string error = standardOutput ? writeStandardOutput(bytes)
                                             : replaceFile(output, bytes.data(), bytes.size());
    if (error.empty()) return 0;
    if (standardOutput)
        err << "Ошибка записи в стандартный вывод: " << error << '\n';
    else
        err << textFileErrorMessage(output, error) << '\n';
    return 1;
}

TextEncoding encodingOption(const CliArgs& args) {
    std::string name = args.value("--encoding", "cp1251");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8Lf;
    if (name == "cp1251" || name == "windows-1251") return TextEncoding::Cp1251CrLf;
    throw CliUsageError("неизвестная кодировка: " + args.value("--encoding") +
                        " (utf-8 или cp1251)");
}

std::string outputOption(const CliArgs& args, const std::string& fallback) {
    if (args.has("-o") && args.value("-o").empty()) throw CliUsageError("пустой путь после -o");
    return args.value("-o", fallback);
}

}  // namespace r4
