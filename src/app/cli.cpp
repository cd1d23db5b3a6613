#include "app/cli.h"

#include <iostream>
#include <optional>

#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/archive.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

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
    "\n"
    "Коды возврата: 0 успех, 1 ошибка чтения или записи, 2 неверный вызов.\n";

enum class Command { Report, Archive };

struct Call {
    Command command;
    std::string file;
    std::uint16_t code = 0;
    std::string output;
};

// Four decimal digits, one per nibble, the first in the highest.
std::optional<std::uint16_t> parseAccessCode(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint16_t word = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        word = static_cast<std::uint16_t>(word << 4 | (c - '0'));
    }
    return word;
}

// The error for a wrong call, or nothing when `call` was filled.
std::optional<std::string> parse(const std::vector<std::string>& args, Call& call) {
    call.command = args[0] == "report" ? Command::Report : Command::Archive;
    bool haveCode = false;
    bool haveOutput = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--code" || a == "-o") {
            if (i + 1 >= args.size()) return "после " + a + " нужно значение";
            const std::string& value = args[++i];
            if (a == "--code") {
                const auto code = parseAccessCode(value);
                if (!code) return "код доступа - четыре цифры: " + value;
                if (haveCode) return "--code указан дважды";
                call.code = *code;
                haveCode = true;
            } else {
                if (value.empty()) return "пустой путь после -o";
                if (haveOutput) return "-o указан дважды";
                call.output = value;
                haveOutput = true;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return "неизвестный параметр: " + a;
        } else if (call.file.empty() && !a.empty()) {
            call.file = a;
        } else {
            return "лишний аргумент: " + a;
        }
    }
    if (call.file.empty()) return "не указан файл настроек";
    if (!haveOutput) call.output = call.command == Command::Report ? "report.txt" : "arj.txt";
    return std::nullopt;
}

int run(const Call& call, std::ostream& err) {
    Image image;
    image.setWordLE(region::kAccessCode, call.code);
    const LoadStatus status = loadSettingsFile(call.file, image);
    if (status != LoadStatus::Loaded) {
        err << loadStatusMessage(status) << '\n';
        return 1;
    }
    // The load ends with the workspace clearing and its purge; "Отчет" clears again first,
    // which changes nothing more. The archive area is never touched by the purge.
    purgeAsLoaded(image);
    const std::vector<std::string> lines =
        call.command == Command::Report ? reportLines(image) : archiveLines(image);
    const std::string error = writeTextFile(call.output, lines);
    if (!error.empty()) {
        err << textFileErrorMessage(call.output, error) << '\n';
        return 1;
    }
    return 0;
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, bool& handled, std::ostream& out,
                   std::ostream& err) {
    handled = !args.empty() && (args[0] == "report" || args[0] == "archive" ||
                                args[0] == "--help" || args[0] == "-h");
    if (!handled) return 0;
    if (wantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    Call call;
    if (const auto wrong = parse(args, call)) {
        err << "r4irev: " << *wrong << "\n\n" << kUsage;
        return 2;
    }
    return run(call, err);
}

int runCommandLine(int argc, char** argv, bool& handled) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runCommandLine(args, handled, std::cout, std::cerr);
}

}  // namespace r4
