#include "app/cli.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"

namespace r4 {

namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  r4irev                                          программа настройки\n"
    "  r4irev report  ФАЙЛ.k4 [--code NNNN] [-o ПУТЬ]  отчет (по умолчанию report.txt)\n"
    "  r4irev archive ФАЙЛ.k4 [--code NNNN] [-o ПУТЬ]  архив событий (по умолчанию arj.txt)\n"
    "  r4irev --help                                   эта справка\n"
    "\n"
    "ФАЙЛ.k4 читается так же, как командой \"Прочитать с  диска\": его код доступа должен\n"
    "совпадать с NNNN (четыре цифры, по умолчанию 0000). Отчет или архив пишется\n"
    "в кодировке Windows-1251 со строками CR LF, как из меню программы.\n"
    "ПУТЬ \"-\" - стандартный вывод. После \"--\" все аргументы - имена файлов.\n"
    "\n"
    "Коды возврата: 0 успех, 1 ошибка чтения или записи, 2 неверный вызов.\n";

struct Subcommand {
    const char* name;
    CliCommand run;
};

// Every subcommand, by the name that starts it.
constexpr Subcommand kSubcommands[] = {
    {"report", runReport},
    {"archive", runArchive},
};

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, bool& handled, std::ostream& out,
                   std::ostream& err) {
    const Subcommand* subcommand = args.empty() ? nullptr : findSubcommand(args[0]);
    handled = subcommand != nullptr || (!args.empty() && (args[0] == "--help" || args[0] == "-h"));
    if (!handled) return 0;
    if (wantsHelp(args)) {
        // A usage that could not be written (standard output full or closed) is a failure.
        errno = 0;
        out << kUsage << std::flush;
        if (out) return 0;
        const int error = errno;
        err << "r4irev: ошибка записи в стандартный вывод"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return 1;
    }
    try {
        return subcommand->run({args.begin() + 1, args.end()}, out, err);
    } catch (const CliUsageError& wrong) {
        err << "r4irev: " << wrong.what() << "\n\n" << kUsage;
        return 2;
    }
}

int runCommandLine(int argc, char** argv, bool& handled) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runCommandLine(args, handled, std::cout, std::cerr);
}

}  // namespace r4
