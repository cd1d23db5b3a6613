/*
 * Writes a subcommand's result and turns its output options into values. writeCliOutput first asks
 * outputIsInputMessage whether the target is one of the inputs, comparing file identities from
 * cli_system. Only then does it write, to standard output or through replaceFile. encodingOption
 * and outputOption turn --encoding and -o into values, or throw CliUsageError on a wrong call.
 */
#include "app/cli_output.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "app/cli_system.h"
#include "image/atomic_file.h"

namespace r4 {

std::string outputIsInputMessage(const std::string& output,
                                 const std::vector<std::string>& inputs) {
    // With "-" the identity is that of descriptor 1 itself, so a shell redirection onto an input
    // is caught as well.
    const std::optional<FileIdentity> out =
        output == "-" ? standardOutputIdentity() : fileIdentity(output);
    // An output that does not exist yet (the usual case for a new file), or whose identity cannot
    // be read, clashes with nothing.
    if (!out) return {};
    for (const std::string& input : inputs) {
        // An input that cannot be identified gives nullopt, which never equals the engaged out.
        if (fileIdentity(input) == out)
            return textFileErrorMessage(output, "это входной файл " + input);
    }
    return {};
}

int writeCliOutput(const std::string& output, const std::vector<std::string>& inputs,
                   const std::string& bytes, std::ostream& err) {
    // The clash is checked before any write, so a refused output leaves every file as it was.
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
    // The name is compared case-insensitively, so "UTF-8" also matches; the error below quotes the
    // name as given.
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
