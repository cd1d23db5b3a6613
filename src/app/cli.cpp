#include "app/cli.h"

#include <iostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"

namespace r4 {

namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  r4irev                                          программа настройки\n"
    "  r4irev report  ФАЙЛ.k4 [--code NNNN] [-o ПУТЬ]  отчет (по умолчанию report.txt)\n"
    "                 [--encoding utf-8]\n"
    "  r4irev archive ФАЙЛ.k4 [--code NNNN] [-o ПУТЬ]  архив событий (по умолчанию arj.txt)\n"
    "                 [--encoding utf-8] [--csv] [--from ГГГГ-ММ-ДД] [--to ГГГГ-ММ-ДД]\n"
    "  r4irev diff    A.k4 B.k4 [--code NNNN] [--code-b NNNN] [-o ПУТЬ] [--encoding utf-8]\n"
    "                                                  отличия двух файлов настроек\n"
    "  r4irev --help                                   эта справка\n"
    "\n"
    "ФАЙЛ.k4 читается так же, как командой \"Прочитать с  диска\": его код доступа должен\n"
    "совпадать с NNNN (четыре цифры, по умолчанию 0000). Отчет или архив пишется\n"
    "в кодировке Windows-1251 со строками CR LF, как из меню программы;\n"
    "с --encoding utf-8 - в UTF-8 со строками LF.\n"
    "\n"
    "archive --csv пишет по строке на событие (UTF-8, CR LF, по умолчанию arj.csv):\n"
    "запись, время ISO 8601, код, событие, ключ, шлейфы, слот. --from и --to выбирают\n"
    "события за период, обе даты включительно. Год в архиве прибора не хранится: событие\n"
    "входит в период, если в него попадают его день и месяц; без второй даты период\n"
    "не выходит за год первой. Взятие и снятие берут дату предыдущей записи.\n"
    "\n"
    "diff сравнивает B.k4 с A.k4 после той же загрузки, что и отчет, и печатает отличия\n"
    "в UTF-8, а с -o пишет их в файл (Windows-1251, CR LF, или --encoding utf-8).\n"
    "B.k4 открывается кодом --code-b, по умолчанию тем же, что и A.k4.\n"
    "\n"
    "Коды возврата: 0 успех, 1 ошибка чтения или записи, 2 неверный вызов.\n"
    "diff: 0 файлы одинаковы, 1 отличаются, 2 ошибка (вызов, чтение, код доступа, запись).\n";

struct Subcommand {
    const char* name;
    CliCommand run;
};

// Every subcommand, by the name that starts it.
constexpr Subcommand kSubcommands[] = {
    {"report", runReport},
    {"archive", runArchive},
    {"diff", runDiff},
};

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, bool& handled, std::ostream& out,
                   std::ostream& err) {
    const Subcommand* subcommand = args.empty() ? nullptr : findSubcommand(args[0]);
    handled = subcommand != nullptr || (!args.empty() && (args[0] == "--help" || args[0] == "-h"));
    if (!handled) return 0;
    if (wantsHelp(args)) {
        out << kUsage;
        return 0;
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
