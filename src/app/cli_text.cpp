// "report" and "archive": the two text files, written as the menu entries write them.
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/archive.h"
#include "textout/archive_counts.h"
#include "textout/archive_export.h"
#include "textout/archive_filter.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

// Throws, quoting the option and its text, when the value is not a date parseIsoDate accepts.
CalendarDate dateOption(const CliArgs& call, const std::string& option) {
    const std::optional<CalendarDate> date = parseIsoDate(call.value(option));
    if (!date) throw CliUsageError(option + ": нужна дата ГГГГ-ММ-ДД: " + call.value(option));
    return *date;
}

// A bound that is not given stays empty in the period.
ArchivePeriod periodOption(const CliArgs& call) {
    ArchivePeriod period;
    if (call.has("--from")) period.from = dateOption(call, "--from");
    if (call.has("--to")) period.to = dateOption(call, "--to");
    // Equal dates pass; only a --to strictly before --from is refused.
    if (period.from && period.to && *period.to < *period.from)
        throw CliUsageError("--to раньше --from");
    return period;
}

// A whole number from `min` to `max`.
int numberOption(const CliArgs& call, const std::string& option, int min, int max) {
    // At most five digits, so the running value cannot overflow int. For example, "65536" gives
    // 65536, inside --key's range, while "65537" parses and then fails the max check. "", "+5" and
    // "-1" all fail the digit test.
    const std::string text = call.value(option);
    int value = 0;
    bool ok = !text.empty() && text.size() <= 5;
    for (char c : text) {
        ok = ok && c >= '0' && c <= '9';
        // Once a non-digit is seen, accumulation stops and ok stays false, so the partial value is
        // never returned.
        if (ok) value = value * 10 + (c - '0');
    }
    if (!ok || value < min || value > max)
        throw CliUsageError(option + ": нужно число от " + std::to_string(min) + " до " +
                            std::to_string(max) + ": " + text);
    return value;
}

// The records to write: --group, --loop, --slot, --key, --text, --from and --to together.
ArchiveFilter filterOptions(const CliArgs& call) {
    ArchiveFilter filter;
    filter.period = periodOption(call);
    if (call.has("--group")) {
        const std::optional<std::uint16_t> groups = parseGroupList(call.value("--group"));
        // An unknown group name gives nullopt; the message then lists every option name of
        // kEventGroups, separated by commas.
        if (!groups) {
            std::string names;
            for (const EventGroupName& g : kEventGroups)
                names += (names.empty() ? "" : ", ") + std::string(g.option);
            throw CliUsageError("--group: нет такой группы: " + call.value("--group") +
                                " (группы: " + names + ")");
        }
        filter.groups = *groups;
    }
    if (call.has("--loop")) {
        const std::optional<LoopMask> loops = parseLoopList(call.value("--loop"));
        if (!loops)
            throw CliUsageError("--loop: нужен список шлейфов 1..64, например 5 или 1-8,12: " +
                                call.value("--loop"));
        filter.loops = *loops;
    }
    if (call.has("--slot")) filter.slot = numberOption(call, "--slot", 0, 255);
    if (call.has("--key")) filter.key = numberOption(call, "--key", 1, 65536);
    filter.words = call.value("--text");
    return filter;
}

// --summary: the counts, on standard output in UTF-8, or with -o in a file as the other texts.
int writeSummary(const CliArgs& call, const std::string& input, const ArchiveListing& listing,
                 const std::vector<int>& shown, std::ostream& out, std::ostream& err) {
    // The counts cover only the shown entries, passed alongside the total number of entries in the
    // listing.
    const std::vector<std::string> lines =
        archiveSummaryLines(countArchive(listing, shown), static_cast<int>(listing.entries.size()));
    // Without -o the lines go to out unencoded; the stream state after the flush tells whether the
    // write worked.
    if (!call.has("-o")) {
        for (const std::string& line : lines) out << line << '\n';
        out << std::flush;
        if (out) return 0;
        err << "Ошибка записи в стандартный вывод\n";
        return 1;
    }
    // Here -o was given, so the empty fallback is never returned.
    const std::string output = outputOption(call, "");
    const Cp1251Text text = encodeTextLines(lines, encodingOption(call));
    if (!text.error.empty()) {
        err << textFileErrorMessage(output, text.error) << '\n';
        return 1;
    }
    // The settings file is passed as the only input, so -o pointing at it is refused.
    return writeCliOutput(output, {input}, text.bytes, err);
}

int writeText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool report) {
    // The report form takes only the code, output and encoding options; the archive form adds the
    // filters and the --csv and --summary flags.
    const CliArgs call = report ? CliArgs(args, {"--code", "-o", "--encoding"})
                                : CliArgs(args,
                                          {"--code", "-o", "--encoding", "--from", "--to",
                                           "--group", "--loop", "--slot", "--key", "--text"},
                                          {"--csv", "--summary"});
    call.expectPositional(1, "не указан файл настроек");
    const std::uint16_t code = accessCodeOption(call);
    const bool csv = call.flag("--csv");
    const bool summary = call.flag("--summary");
    if (csv && summary) throw CliUsageError("--summary и --csv несовместимы");
    TextEncoding encoding = encodingOption(call);
    if (csv) {
        // CSV is UTF-8 with CR LF line ends, as RFC 4180 has it.
        if (call.has("--encoding") && encoding != TextEncoding::Utf8Lf)
            throw CliUsageError("CSV пишется только в UTF-8");
        encoding = TextEncoding::Utf8CrLf;
    }
    const ArchiveFilter filter = report ? ArchiveFilter{} : filterOptions(call);
    // Default names: report.txt for the report, arj.csv with --csv, arj.txt otherwise.
    const std::string output = outputOption(call, report ? "report.txt"
                                                  : csv  ? "arj.csv"
                                                         : "arj.txt");

    Image image;
    image.setWordLE(region::kAccessCode, code);
    const std::string& input = call.positional()[0];
    std::string reason;
    const LoadStatus status = loadSettingsFile(input, image, reason);
    // Any status other than Loaded ends the command with status 1 and loadStatusMessage's text.
    if (status != LoadStatus::Loaded) {
        err << loadStatusMessage(status, reason) << '\n';
        return 1;
    }
    // The load ends with the workspace clearing and its purge; "Отчет" clears again first,
    // which changes nothing more. The archive area is never touched by the purge.
    purgeAsLoaded(image);
    std::vector<std::string> lines;
    if (report) {
        lines = reportLines(image);
    } else {
        const ArchiveListing listing = listArchive(image);
        const std::vector<int> shown = filterArchive(listing, filter);
        // --summary returns here and writes its counts itself, with its own choice between
        // standard output and -o.
        if (summary) return writeSummary(call, input, listing, shown, out, err);
        lines = csv ? archiveCsvLines(listing, shown) : archiveTextLines(listing, shown);
    }
    const Cp1251Text text = encodeTextLines(lines, encoding);
    // An encoding error is reported against the output name, and nothing is written.
    if (!text.error.empty()) {
        err << textFileErrorMessage(output, text.error) << '\n';
        return 1;
    }
    // "-o -" is standard output; an output that is the settings file itself is refused.
    return writeCliOutput(output, {input}, text.bytes, err);
}

}  // namespace

// Both commands share writeText; true selects the report, false the archive.
int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return writeText(args, out, err, true);
}

int runArchive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return writeText(args, out, err, false);
}

}  // namespace r4
