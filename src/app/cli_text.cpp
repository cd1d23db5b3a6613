// "report" and "archive": the two text files, written as the menu entries write them.
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/archive.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

int writeText(const std::vector<std::string>& args, std::ostream& err, bool report) {
    const CliArgs call(args, {"--code", "-o"});
    call.expectPositional(1, "не указан файл настроек");
    const std::uint16_t code = accessCodeOption(call);
    if (call.has("-o") && call.value("-o").empty()) throw CliUsageError("пустой путь после -o");
    const std::string output = call.value("-o", report ? "report.txt" : "arj.txt");

    Image image;
    image.setWordLE(region::kAccessCode, code);
    const LoadStatus status = loadSettingsFile(call.positional()[0], image);
    if (status != LoadStatus::Loaded) {
        err << loadStatusMessage(status) << '\n';
        return 1;
    }
    // The load ends with the workspace clearing and its purge; "Отчет" clears again first,
    // which changes nothing more. The archive area is never touched by the purge.
    purgeAsLoaded(image);
    const std::vector<std::string> lines = report ? reportLines(image) : archiveLines(image);
    const std::string error = writeTextFile(output, lines);
    if (!error.empty()) {
        err << textFileErrorMessage(output, error) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    return writeText(args, err, true);
}

int runArchive(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    return writeText(args, err, false);
}

}  // namespace r4
