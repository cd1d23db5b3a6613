// "report" and "archive": the two text files, written as the menu entries write them.
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_output.h"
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
    const std::string& input = call.positional()[0];
    std::string reason;
    const LoadStatus status = loadSettingsFile(input, image, reason);
    if (status != LoadStatus::Loaded) {
        err << loadStatusMessage(status, reason) << '\n';
        return 1;
    }
    // The load ends with the workspace clearing and its purge; "Отчет" clears again first,
    // which changes nothing more. The archive area is never touched by the purge.
    purgeAsLoaded(image);
    const std::vector<std::string> lines = report ? reportLines(image) : archiveLines(image);
    const Cp1251Text text = encodeCp1251Lines(lines);
    if (!text.error.empty()) {
        err << textFileErrorMessage(output, text.error) << '\n';
        return 1;
    }
    // "-o -" is standard output; an output that is the settings file itself is refused.
    return writeCliOutput(output, {input}, text.bytes, err);
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    return writeText(args, err, true);
}

int runArchive(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    return writeText(args, err, false);
}

}  // namespace r4
