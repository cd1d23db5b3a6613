#include "app/cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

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
    "                 [--group ГРУППА[,ГРУППА...]] [--loop СПИСОК] [--slot N] [--key N]\n"
    "                 [--text СЛОВА] [--summary]\n"
    "  r4irev diff    A.k4 B.k4 [--code NNNN] [--code-b NNNN] [-o ПУТЬ] [--encoding utf-8]\n"
    "                                                  отличия двух файлов настроек\n"
    "  r4irev read  [--chip] --port ПОРТ ФАЙЛ.k4       прочитать прибор (или микросхему)\n"
    "  r4irev write [--chip] --port ПОРТ [--code NNNN] [--verify] [--no-backup] ФАЙЛ.k4\n"
    "                                                  записать в прибор (или микросхему)\n"
    "  r4irev ports                                    COM-порты и адаптеры\n"
    "  r4irev journal [--limit N] [--local]            журнал обмена, новые записи первыми\n"
    "  r4irev journal save НОМЕР ФАЙЛ.k4               образ записи журнала в файл\n"
    "  r4irev journal diff НОМЕР [НОМЕР2|ФАЙЛ.k4] [--code NNNN]\n"
    "                                                  отличия записи журнала\n"
    "  r4irev ФАЙЛ.k4                                  программа настройки с этим файлом\n"
    "  r4irev --help                                   эта справка\n"
    "\n"
    "ФАЙЛ.k4 читается так же, как командой \"Прочитать с  диска\": его код доступа должен\n"
    "совпадать с NNNN (четыре цифры, по умолчанию 0000). Отчет или архив пишется\n"
    "в кодировке Windows-1251 со строками CR LF, как из меню программы;\n"
    "с --encoding utf-8 - в UTF-8 со строками LF.\n"
    "ПУТЬ \"-\" - стандартный вывод. После \"--\" все аргументы - имена файлов.\n"
    "\n"
    "archive --csv пишет по строке на событие (UTF-8, CR LF, по умолчанию arj.csv):\n"
    "запись, время ISO 8601, код, событие, ключ, шлейфы, слот. --from и --to выбирают\n"
    "события за период, обе даты включительно. Год в архиве прибора не хранится: событие\n"
    "входит в период, если в него попадают его день и месяц; без второй даты период\n"
    "не выходит за год первой. Взятие и снятие берут дату предыдущей записи.\n"
    "Отбор записей (условия действуют вместе): --group alarm, fire, fault, arming, power,\n"
    "tamper, link, service, other (через запятую - любая из групп); --loop 5 или 1-8,12 -\n"
    "события этих шлейфов; --slot N - неудачный тест модуля в слоте N; --key N - взятие\n"
    "и снятие ключом N; --text - слова события без учета регистра. --summary печатает\n"
    "число событий по группам и десять шлейфов с наибольшим числом тревог\n"
    "и неисправностей (в UTF-8, а с -o - в файл).\n"
    "\n"
    "diff сравнивает B.k4 с A.k4 после той же загрузки, что и отчет, и печатает отличия\n"
    "в UTF-8, а с -o пишет их в файл (Windows-1251, CR LF, или --encoding utf-8).\n"
    "B.k4 открывается кодом --code-b, по умолчанию тем же, что и A.k4.\n"
    "\n"
    "ПОРТ: COM1..COM9, путь к устройству или имя адаптера из r4irev ports. Прочитанное\n"
    "сохраняется так, как его показала бы программа; --verify читает записанное обратно\n"
    "и сравнивает. Ctrl+C прерывает ожидание ответа прибора. Перед записью прибор\n"
    "(микросхема) читается и его копия сохраняется в журнале обмена (одно чтение,\n"
    "около 6 с); без копии запись не начинается. --no-backup - записать без копии.\n"
    "\n"
    "Журнал обмена хранит каждое чтение и запись с образом: $XDG_DATA_HOME/r4irev/\n"
    "journal.sqlite3 (по умолчанию ~/.local/share/r4irev/journal.sqlite3);\n"
    "R4IREV_JOURNAL=ПУТЬ - другой файл, R4IREV_JOURNAL=off - без журнала. Список:\n"
    "номер, время (UTC, с --local - местное), операция, порт, итог, файл.\n"
    "journal diff сравнивает запись с предыдущей записью того же прибора, с записью\n"
    "НОМЕР2 или с файлом (код доступа --code), коды возврата - как у diff.\n"
    "\n"
    "Коды возврата: 0 успех, 1 ошибка чтения, записи или обмена, 2 неверный вызов.\n"
    "diff: 0 файлы одинаковы, 1 отличаются, 2 ошибка (вызов, чтение, код доступа, запись).\n";

struct Subcommand {
    const char* name;
    CliCommand run;
};

// Every subcommand, by the name that starts it.
constexpr Subcommand kSubcommands[] = {
    {"report", runReport}, {"archive", runArchive}, {"diff", runDiff},       {"read", runRead},
    {"write", runWrite},   {"ports", runPorts},     {"journal", runJournal},
};

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

// How many arguments from `at` are one of the toolkit's own options (with its value), as
// QApplication takes them out of the command line: "-platform offscreen", "--style=Fusion",
// "-reverse". 0 when args[at] is none of them.
std::size_t toolkitOption(const std::vector<std::string>& args, std::size_t at) {
    static const std::set<std::string> withValue = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "session",
                                                    "display",
                                                    "geometry",
                                                    "title",
                                                    "style",
                                                    "stylesheet",
                                                    "name",
                                                    "fn",
                                                    "font",
                                                    "bg",
                                                    "background",
                                                    "fg",
                                                    "foreground",
                                                    "btn",
                                                    "button",
                                                    "visual",
                                                    "cmap",
                                                    "im",
                                                    "inputstyle"};
    static const std::set<std::string> flags = {"reverse", "widgetcount", "nograb",
                                                "dograb",  "sync",        "testability"};
    std::string option = args[at];
    if (option.rfind("--", 0) == 0)
        option.erase(0, 2);
    else if (option.rfind("-", 0) == 0)
        option.erase(0, 1);
    else
        return 0;
    if (option.rfind("qmljsdebugger=", 0) == 0) return 1;
    if (const std::size_t eq = option.find('='); eq != std::string::npos)
        return withValue.count(option.substr(0, eq)) != 0 ? 1 : 0;
    if (flags.count(option) != 0) return 1;
    if (withValue.count(option) != 0) return at + 1 < args.size() ? 2 : 0;
    return 0;
}

// The usage on standard output; one that could not be written (output full or closed) is a
// failure.
int printUsage(std::ostream& out, std::ostream& err) {
    errno = 0;
    out << kUsage << std::flush;
    if (out) return 0;
    const int error = errno;
    err << "r4irev: ошибка записи в стандартный вывод"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    return 1;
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
    // What is left for the program after the toolkit's own options.
    std::size_t first = 0;
    while (first < args.size()) {
        const std::size_t taken = toolkitOption(args, first);
        if (taken == 0) break;
        first += taken;
    }
    handled = first < args.size();
    if (!handled) return 0;
    const std::string& name = args[first];
    const Subcommand* subcommand = findSubcommand(name);
    if (subcommand == nullptr) {
        if (name == "--help" || name == "-h") return printUsage(out, err);
        // A settings file to open in the window; anything else is a mistake, shown here
        // rather than as a window with a file named after it.
        std::error_code error;
        const bool file =
            !name.empty() && name[0] != '-' && std::filesystem::is_regular_file(name, error);
        if (file && first + 1 == args.size()) {
            handled = false;
            return 0;
        }
        err << "r4irev: ";
        if (file)
            err << "лишний аргумент: " << args[first + 1];
        else if (!name.empty() && name[0] == '-')
            err << "неизвестный параметр: " << name;
        else
            err << "нет такой команды или файла: " << name;
        err << "\n\n" << kUsage;
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + static_cast<long>(first) + 1, args.end());
    if (wantsHelp(rest)) return printUsage(out, err);
    try {
        return subcommand->run(rest, out, err);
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
