#include "app/cli_output.h"

#include <algorithm>
#include <cctype>

namespace r4 {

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
