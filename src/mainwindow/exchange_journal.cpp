/*
 * Keeps the window's exchanges in the journal, which is opened at the first keep and reused. keep
 * turns a LinkOutcome and the site into a JournalRecord. relateRead uses that same opened journal,
 * so it has nothing to say before a keep has opened it.
 */
#include "mainwindow/exchange_journal.h"

#include "journal/journal_relation.h"

namespace r4 {

ExchangeJournal::ExchangeJournal(ExchangeSite site) : site_(std::move(site)) {}

JournalStatus ExchangeJournal::keep(JournalOperation operation, const LinkOutcome& outcome,
                                    const Image* image, std::int64_t* id) {
    // Returns before the fault is set, so a journal that is off never shows up in the status bar.
    if (!on()) return {JournalFault::Off, "Журнал обмена выключен"};
    JournalStatus status;
    if (!site_.location.error.empty()) {
        status = {JournalFault::CannotOpen, site_.location.error};
    } else {
        if (!journal_) journal_.emplace(site_.location.path);
        JournalRecord record;
        record.operation = operation;
        record.portName = site_.portName;
        record.device = site_.device;
        record.result = journalResult(outcome);
        record.message = outcome.message;
        record.file = site_.file;
        record.image = image;
        status = journal_->append(record, id);
    }
    // Only the first failure is kept; later ones do not replace its message.
    if (!status && fault_.empty()) fault_ = "Журнал обмена не записан: " + status.message;
    return status;
}

std::string ExchangeJournal::relateRead(const Image& read, JournalMemory memory, std::int64_t id) {
    // No keep has opened the journal yet, or it cannot be read: there is nothing to relate, so the
    // text is empty.
    if (!journal_ || !journal_->readable()) return {};
    ReadRelation relation;
    if (!r4::relateRead(*journal_, read, site_.device, memory, id, relation)) return {};
    return readRelationText(relation);
}

}  // namespace r4
