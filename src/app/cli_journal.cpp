// "journal": the journal of exchanges from the command line: the list, an entry's image saved
// as a settings file, and an entry compared in the differ's words.
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/journal_time.h"
#include "textout/diff.h"

namespace r4 {

namespace {

// diff(1)'s exit statuses, as "diff" has them.
constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// The journal where the environment puts it, to be read only: nothing is created. Empty after
// the message when there is none to read; `missing` tells a journal not made yet.
std::optional<Journal> openForReading(std::ostream& err, bool& missing) {
    missing = false;
    const JournalLocation location = journalLocation();
    if (location.off) {
        err << "Журнал обмена выключен (R4IREV_JOURNAL=off)\n";
        return std::nullopt;
    }
    if (!location.error.empty()) {
        err << location.error << '\n';
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::exists(location.path, error)) {
        missing = true;
        return std::nullopt;
    }
    JournalOptions options;
    options.create = false;
    Journal journal(location.path, options);
    if (!journal.readable()) {
        err << journal.openStatus().message << '\n';
        return std::nullopt;
    }
    return journal;
}

std::int64_t entryNumber(const std::string& text) {
    std::int64_t id = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || id > 1'000'000'000'000) {
            id = 0;
            break;
        }
        id = id * 10 + (c - '0');
    }
    if (id <= 0) throw CliUsageError("неверный номер записи: " + text);
    return id;
}

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

int list(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliArgs call(args, {"--limit"}, {"--local"});
    call.expectPositional(0, "");
    JournalFilter filter;
    if (call.has("--limit")) {
        const std::string limit = call.value("--limit");
        if (!isNumber(limit) || limit.size() > 9 || std::stoul(limit) == 0)
            throw CliUsageError("неверное число записей: " + limit);
        filter.limit = std::stoul(limit);
    }
    bool missing = false;
    std::optional<Journal> journal = openForReading(err, missing);
    if (!journal) return missing ? 0 : 1;
    if (!journal->openStatus().ok()) err << journal->openStatus().message << '\n';
    std::vector<JournalEntry> entries;
    if (const JournalStatus status = journal->list(filter, entries); !status) {
        err << status.message << '\n';
        return 1;
    }
    const bool local = call.flag("--local");
    for (const JournalEntry& e : entries)
        out << e.id << "  " << journalTimeText(e.timeUtc, local) << "  " << e.operation << "  "
            << (e.portName.empty() ? "-" : e.portName) << "  " << e.result << "  "
            << (e.file.empty() ? "-" : e.file) << '\n';
    return 0;
}

// The image of entry `id`, or false after the message.
bool loadEntry(Journal& journal, std::int64_t id, Image& image, std::ostream& err) {
    const JournalStatus status = journal.loadImage(id, image);
    if (!status) err << status.message << '\n';
    return status.ok();
}

int save(const std::vector<std::string>& args, std::ostream& err) {
    const CliArgs call(args, {});
    call.expectPositional(2, "нужны номер записи и файл настроек");
    const std::int64_t id = entryNumber(call.positional()[0]);
    const std::string& output = call.positional()[1];
    bool missing = false;
    std::optional<Journal> journal = openForReading(err, missing);
    if (missing) err << "В журнале обмена нет записи " << id << '\n';
    if (!journal) return 1;
    Image image;
    if (!loadEntry(*journal, id, image, err)) return 1;
    // The journal itself is no place for a settings file.
    if (const std::string clash = outputIsInputMessage(output, {journal->path()}); !clash.empty()) {
        err << clash << '\n';
        return 1;
    }
    if (const std::string error = saveSettingsFile(output, image); !error.empty()) {
        err << "Ошибка записи\n" << output << ": " << error << '\n';
        return 1;
    }
    return 0;
}

int diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliArgs call(args, {"--code"});
    const std::vector<std::string>& names = call.positional();
    if (names.empty() || names.size() > 2)
        throw CliUsageError("нужны номер записи и, по желанию, второй номер или файл настроек");
    const std::int64_t id = entryNumber(names[0]);
    const std::uint16_t code = accessCodeOption(call);
    bool missing = false;
    std::optional<Journal> journal = openForReading(err, missing);
    if (missing) err << "В журнале обмена нет записи " << id << '\n';
    if (!journal) return kTrouble;

    Image a;
    Image b;
    if (names.size() == 1) {
        // Against the entry before it of the same device and memory.
        JournalEntry entry;
        if (const JournalStatus status = journal->entry(id, entry); !status) {
            err << status.message << '\n';
            return kTrouble;
        }
        EarlierQuery query;
        query.device = entry.device;
        query.memory = operationMemory(
            operationFromName(entry.operation).value_or(JournalOperation::ReadPanel));
        query.beforeId = id;
        query.succeededOnly = false;
        std::optional<JournalEntry> previous;
        if (const JournalStatus status = journal->nearestEarlier(query, previous); !status) {
            err << status.message << '\n';
            return kTrouble;
        }
        if (!loadEntry(*journal, id, b, err)) return kTrouble;
        if (!previous) {
            err << "В журнале обмена нет более ранней записи этого прибора, чем " << id << '\n';
            return kTrouble;
        }
        if (!loadEntry(*journal, previous->id, a, err)) return kTrouble;
    } else if (isNumber(names[1])) {
        if (!loadEntry(*journal, id, a, err) || !loadEntry(*journal, entryNumber(names[1]), b, err))
            return kTrouble;
    } else {
        if (!loadEntry(*journal, id, a, err)) return kTrouble;
        // Loaded as "diff" loads its files, with the access code given.
        b.setWordLE(region::kAccessCode, code);
        std::string reason;
        const LoadStatus status = loadSettingsFile(names[1], b, reason);
        if (status != LoadStatus::Loaded) {
            err << names[1] << ": " << loadStatusMessage(status, reason) << '\n';
            return kTrouble;
        }
    }
    const std::vector<std::string> lines = differenceLines(compareLoadedImages(a, b));
    for (const std::string& line : lines) out << line << '\n';
    return lines.empty() ? kEqual : kDifferent;
}

}  // namespace

int runJournal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> rest(args.empty() ? args.begin() : args.begin() + 1, args.end());
    if (!args.empty() && args[0] == "save") return save(rest, err);
    if (!args.empty() && args[0] == "diff") return diff(rest, out, err);
    return list(args, out, err);
}

}  // namespace r4
