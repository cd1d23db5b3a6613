// r4irev-cli: the subcommands of r4irev without the GUI, for machines without Qt.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_system.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

namespace {

// The arguments as UTF-8, as the rest of the program takes every text; main's argv holds
// them in the ANSI code page, which cannot hold every file name.
std::vector<std::string> utf8Arguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
}

}  // namespace
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    r4::keepRunningOverFileSizeLimit();
#ifdef _WIN32
    // The messages are UTF-8 Russian; a console shows them only when told so.
    ::SetConsoleOutputCP(CP_UTF8);
    const std::vector<std::string> args = utf8Arguments();
#else
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
    bool handled = false;
    const int status =
        r4::runCommandLine(args, handled, std::cout, std::cerr, nullptr, "r4irev-cli");
    if (handled) return status;
    // No GUI to fall back to: a call without a known subcommand is a wrong call.
    if (!args.empty()) std::cerr << "r4irev-cli: нет такой команды: " << args[0] << "\n\n";
    r4::runCommandLine({"--help"}, handled, std::cerr, std::cerr, nullptr, "r4irev-cli");
    return 2;
}
