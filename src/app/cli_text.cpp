// "report" and "archive": the two text files, written as the menu entries write them.
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/archive.h"
#include "textout/archive_export.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

CalendarDate dateOption(const CliArgs& call, const std::string& option) {
    const std::optional<CalendarDate> date = parseIsoDate(call.value(option));
    if (!date) throw CliUsageError(option + ": нужна дата ГГГГ-ММ-ДД: " + call.value(option));
    return *date;
}

ArchivePeriod periodOption(const CliArgs& call) {
    ArchivePeriod period;
    if (call.has("--from")) period.from = dateOption(call, "--from");
    if (call.has("--to")) period.to = dateOption(call, "--to");
    if (period.from && period.to && *period.to < *period.from)
        throw CliUsageError("--to раньше --from");
    return period;
}

int writeText(const std::vector<std::string>& args, std::ostream& err, bool report) {
    const CliArgs call =
        report ? CliArgs(args, {"--code", "-o", "--encoding"})
               : CliArgs(args, {"--code", "-o", "--encoding", "--from", "--to"}, {"--csv"});
    call.expectPositional(1, "не указан файл настроек");
    const std::uint16_t code = accessCodeOption(call);
    const bool csv = call.flag("--csv");
    TextEncoding encoding = encodingOption(call);
    if (csv) {
        // CSV is UTF-8 with CR LF line ends, as RFC 4180 has it.
        if (call.has("--encoding") && encoding != TextEncoding::Utf8Lf)
            throw CliUsageError("CSV пишется только в UTF-8");
        encoding = TextEncoding::Utf8CrLf;
    }
    const ArchivePeriod period = report ? ArchivePeriod{} : periodOption(call);
    const std::string output = outputOption(call, report ? "report.txt"
                                                  : csv  ? "arj.csv"
                                                         : "arj.txt");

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
    const std::vector<std::string> lines = report ? reportLines(image)
                                           : csv  ? archiveCsvLines(image, period)
                                                  : archiveLines(image, period);
    const Cp1251Text text = encodeTextLines(lines, encoding);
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
