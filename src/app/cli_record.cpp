#include "app/cli_record.h"

#include <optional>
#include <ostream>

#include "journal/journal.h"

namespace r4 {

struct CliJournal::State {
    JournalLocation location;
    std::optional<Journal> journal;

    // The entry appended, or why not.
    JournalStatus append(const JournalRecord& record) {
        if (!location.error.empty()) return {JournalFault::CannotOpen, location.error};
        if (!journal) journal.emplace(location.path);
        return journal->append(record);
    }
};

CliJournal::CliJournal(const JournalLocation& location)
    : state_(std::make_unique<State>(State{location, std::nullopt})) {}
CliJournal::~CliJournal() = default;

bool CliJournal::on() const { return !state_->location.off; }

void CliJournal::record(const JournalRecord& record, std::ostream& err) {
    if (!on()) return;
    if (const JournalStatus status = state_->append(record); !status)
        err << "Журнал обмена не записан. " << status.message << '\n';
}

bool CliJournal::storeCopy(const JournalRecord& record, std::ostream& err) {
    if (!on()) return false;
    const JournalStatus status = state_->append(record);
    if (!status) err << "Копия прибора не сохранена в журнале обмена. " << status.message << '\n';
    return status.ok();
}

}  // namespace r4
