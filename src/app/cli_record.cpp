/*
 * Records the CLI's read and write exchanges in the journal. CliJournal holds one State: the
 * journal location, the exchange's port, device, file and chip flag, and the journal itself, built
 * at the first append. read and wrote go through keep, which does nothing when the journal is off
 * and only reports failures on err. copyBeforeWrite calls append directly, because its result
 * decides whether a write may start.
 */
#include "app/cli_record.h"

#include <optional>
#include <ostream>

#include "image/regular_file.h"
#include "journal/journal.h"

namespace r4 {

struct CliJournal::State {
    JournalLocation location;
    CliExchange exchange;
    // Stays empty until the first append, so a command that records nothing never constructs the
    // Journal.
    std::optional<Journal> journal;

    JournalStatus append(JournalOperation operation, const LinkOutcome& outcome,
                         const Image* image) {
        // A location that came with an error fails every entry with CannotOpen, and nothing is
        // opened.
        if (!location.error.empty()) return {JournalFault::CannotOpen, location.error};
        if (!journal) journal.emplace(location.path);
        JournalRecord record;
        record.operation = operation;
        record.portName = exchange.port;
        record.device = exchange.device;
        record.result = journalResult(outcome);
        record.message = outcome.message;
        record.file = wholePath(exchange.file);
        record.image = image;
        return journal->append(record);
    }
    void keep(JournalOperation operation, const LinkOutcome& outcome, const Image* image,
              std::ostream& err) {
        // With the journal off there is no entry and no message at all.
        if (location.off) return;
        if (const JournalStatus status = append(operation, outcome, image); !status)
            err << "Журнал обмена не записан. " << status.message << '\n';
    }
};

CliJournal::CliJournal(const JournalLocation& location, CliExchange exchange)
    : state_(std::make_unique<State>(State{location, std::move(exchange), std::nullopt})) {}

CliJournal::~CliJournal() = default;

bool CliJournal::on() const { return !state_->location.off; }

void CliJournal::read(const LinkOutcome& outcome, const Image& image, std::ostream& err) {
    // The image is attached only when the read succeeded; a failed read is recorded with its
    // outcome and message alone.
    state_->keep(state_->exchange.chip ? JournalOperation::ReadChip : JournalOperation::ReadPanel,
                 outcome, outcome.ok() ? &image : nullptr, err);
}

bool CliJournal::copyBeforeWrite(const LinkOutcome& outcome, const Image& copy, std::ostream& err) {
    const bool chip = state_->exchange.chip;
    // With the journal off, the copy counts as not stored, so a write that wants a backup cannot
    // start. The message then points at --no-backup.
    const JournalStatus stored =
        on() ? state_->append(chip ? JournalOperation::BackupChip : JournalOperation::BackupPanel,
                              outcome, outcome.ok() ? &copy : nullptr)
             : JournalStatus{JournalFault::Off, "Журнал обмена выключен"};
    if (outcome.ok() && stored.ok()) return true;
    const char* device = chip ? "микросхемы" : "прибора";
    // A failed read is reported first. Otherwise stored.message says why the journal refused the
    // entry.
    if (!outcome.ok())
        err << "Запись не начата: копия " << device << " не прочитана";
    else
        err << stored.message << "\nЗапись не начата: копия " << device
            << " не сохранена в журнале обмена";
    err << " (записать без копии: --no-backup)\n";
    return false;
}

void CliJournal::wrote(const PanelLink::WriteSteps& steps, const Image& sent, std::ostream& err) {
    const bool chip = state_->exchange.chip;
    state_->keep(chip ? JournalOperation::WriteChip : JournalOperation::WritePanel, steps.written,
                 &sent, err);
    // The verify entry is kept only when the write reached a read-back, and it carries an image
    // only when one was read back.
    if (steps.verified)
        state_->keep(chip ? JournalOperation::VerifyChip : JournalOperation::VerifyPanel,
                     *steps.verified, steps.readBack ? &*steps.readBack : nullptr, err);
}

}  // namespace r4
